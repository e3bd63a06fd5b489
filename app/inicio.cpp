/*
 * Binds the start panel's widgets and shows its restore button only when a restoration is offered.
 */
#include "app/inicio.h"

#include "platform/binder.h"

Inicio::Inicio(QWidget& panel) : platform::Component(panel) {}

void Inicio::bind(platform::Binder& binder)
{
    binder.field("version", version);
    binder.field("restaurar", restaurar);
    // Must follow the binding, which supplies the button to hide.
    MuestraRestauracion(false);
}

void Inicio::MuestraRestauracion(bool ofrecida)
{
    if (restaurar)
        restaurar->setVisible(ofrecida);
}
