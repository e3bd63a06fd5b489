#include "quelt/liberacionmemoria.h"

#include "platform/engine/housekeeping.h"

namespace Quelt {

void LiberacionMemoria::Pide()
{
    m_estado = Estado::pedidaEnEsteCuadro;
}

void LiberacionMemoria::Cuadro()
{
    switch (m_estado) {
    case Estado::libre:
        return;
    case Estado::pedidaEnEsteCuadro:
        // What asked is still at work this frame (a scene being shown, pictures arriving).
        m_estado = Estado::pedida;
        return;
    case Estado::pedida:
        return Libera();
    }
}

void LiberacionMemoria::Libera()
{
    m_estado = Estado::libre;
    platform::Housekeeping::release_unused_resources();
    platform::Housekeeping::collect_memory();
}

} // namespace Quelt
