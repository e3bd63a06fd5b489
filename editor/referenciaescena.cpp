#include "editor/referenciaescena.h"

#include "editor/escena.h"

Escena* ReferenciaEscena::get() const
{
    Escena* escena = m_escena.data();
    return escena && !escena->EstaQuitada() ? escena : nullptr;
}
