#include "quelt/aplicacion.h"

namespace Quelt {

Aplicacion::Aplicacion(QWidget& widget) : platform::Component(widget) {}

Aplicacion::~Aplicacion()
{
    if (_ == this)
        _ = nullptr;
}

void Aplicacion::wake() { _ = this; }

} // namespace Quelt
