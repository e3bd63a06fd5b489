#include "player/actividadpresentacion.h"

#include "platform/screens/binder.h"

ActividadPresentacion::ActividadPresentacion(QWidget& panel) : platform::Component(panel) {}

void ActividadPresentacion::bind(platform::Binder& binder)
{
    binder.field("nombre", nombre);
    binder.field("dialogo", dialogo);
    // A novel's texts and a reader's answers are shown as written, never read as markup.
    for (QLabel* etiqueta : {nombre.data(), dialogo.data()})
        if (etiqueta)
            etiqueta->setTextFormat(Qt::PlainText);
}

void ActividadPresentacion::PoneDialogo(const QString& textoDialogo)
{
    if (dialogo)
        dialogo->setText(textoDialogo);
}

void ActividadPresentacion::Pone(const QString& textoNombre, const QString& textoDialogo)
{
    if (nombre)
        nombre->setText(textoNombre);
    if (dialogo)
        dialogo->setText(textoDialogo);
}
