#include "player/actividadpresentacion.h"

#include "platform/screens/binder.h"

ActividadPresentacion::ActividadPresentacion(QWidget& panel) : platform::Component(panel) {}

void ActividadPresentacion::bind(platform::Binder& binder)
{
    binder.field("nombre", nombre);
    binder.field("dialogo", dialogo);
}

void ActividadPresentacion::Pone(const QString& textoNombre, const QString& textoDialogo)
{
    if (nombre)
        nombre->setText(textoNombre);
    if (dialogo)
        dialogo->setText(textoDialogo);
}
