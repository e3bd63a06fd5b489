/*
 * Fills the name and dialogue labels of a played scene, skipping either one that the panel lacks.
 */
#include "player/actividadpresentacion.h"

#include "platform/screens/binder.h"

ActividadPresentacion::ActividadPresentacion(QWidget& panel) : platform::Component(panel) {}

void ActividadPresentacion::bind(platform::Binder& binder)
{
    binder.field("nombre", nombre);
    binder.field("dialogo", dialogo);
    // A novel's texts and a reader's answers are shown as written, never read as markup.
    for (QLabel* etiqueta : {nombre.data(), static_cast<QLabel*>(dialogo.data())})
        if (etiqueta)
            etiqueta->setTextFormat(Qt::PlainText);
}

void ActividadPresentacion::RevelaDialogo(qsizetype mostradas)
{
    if (dialogo)
        dialogo->set_revealed(mostradas);
}

void ActividadPresentacion::Pone(const QString& textoNombre, const QString& textoDialogo)
{
    if (nombre)
        nombre->setText(textoNombre);
    if (dialogo) {
        dialogo->setText(textoDialogo);
        // Clears the partial count that RevelaDialogo left on the previous dialogue; to reveal a
        // new one step by step, call RevelaDialogo after this.
        dialogo->reveal_whole();
    }
}
