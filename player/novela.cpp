#include "player/novela.h"

#include "platform/binder.h"
#include "player/ayuda.h"
#include "quelt/aplicacion.h"

Novela::Novela(QWidget& panel) : platform::Component(panel) {}

void Novela::bind(platform::Binder& binder)
{
    binder.field("ayudaSalida", ayudaSalida);
    binder.field("reproduccion", reproduccion);
}

void Novela::Limpia()
{
    // What the last reading showed is no longer needed.
    if (Quelt::Aplicacion::_)
        Quelt::Aplicacion::_->liberandoMemoria = true;
}
