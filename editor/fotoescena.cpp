/*
 * Copies what a scene holds into a plain value and writes it back into a scene later. The copy
 * holds no pointer to a scene or widget, so it outlives the node it was taken from. Restoring is
 * split: PoneValores writes texts, activity and paths, PonePosicion moves the node, and the exits,
 * kept as identities, are left for the caller to resolve.
 */
#include "editor/fotoescena.h"

#include "editor/editornovela.h"
#include "editor/escena.h"

#include <QGraphicsProxyWidget>

namespace {

QString TextoDe(const platform::TextField* campo)
{
    return campo ? campo->text() : QString();
}

// Leaves a field that already shows the text untouched; QString compares null and empty as equal,
// so a null text does not rewrite an empty field.
void PoneTexto(platform::TextField* campo, const QString& texto)
{
    if (campo && campo->text() != texto)
        campo->setText(texto);
}

} // namespace

FotoEscena FotoEscena::De(const Escena& escena)
{
    FotoEscena foto;
    foto.identidad = escena.identidad;
    if (const QGraphicsProxyWidget* nodo = escena.Nodo())
        foto.posicion = nodo->mapToParent(QRectF(QPointF(), nodo->size()).center());
    foto.actividad = escena.actividad;
    foto.titulo = TextoDe(escena.titulo);
    foto.nombre = TextoDe(escena.nombre);
    foto.dialogo = TextoDe(escena.dialogo);
    foto.aleatorizandoSeleccion = escena.aleatorizandoSeleccion;
    foto.variablePregunta = escena.variablePregunta;
    foto.rutaImagen = escena.rutaImagen->texto;
    foto.rutaSonido = escena.rutaSonido->texto;
    foto.retrasoSonido = escena.retrasoSonido;
    foto.ciclandoSonido = escena.ciclandoSonido;
    foto.etiquetas = escena.etiquetas;
    for (size_t k = 0; k < foto.siguientes.size(); ++k)
        if (const Escena* siguiente = escena.siguientes[k].get())
            foto.siguientes[k] = siguiente->identidad;
    return foto;
}

void FotoEscena::PoneValores(Escena& escena) const
{
    escena.actividad = actividad;
    PoneTexto(escena.titulo, titulo);
    PoneTexto(escena.nombre, nombre);
    PoneTexto(escena.dialogo, dialogo);
    escena.aleatorizandoSeleccion = aleatorizandoSeleccion;
    escena.variablePregunta = variablePregunta;
    escena.rutaImagen->texto = rutaImagen;
    escena.rutaSonido->texto = rutaSonido;
    escena.retrasoSonido = retrasoSonido;
    escena.ciclandoSonido = ciclandoSonido;
    escena.etiquetas = etiquetas;
}

void FotoEscena::PonePosicion(Escena& escena) const
{
    // Shifts the node by the distance between the wanted centre and the present one: at (50, 40)
    // with its centre at (130, 80), a wanted centre of (100, 100) moves it to (20, 60).
    QGraphicsProxyWidget* nodo = escena.Nodo();
    if (!nodo)
        return;
    // The centre stays where it was whatever the node's scale.
    nodo->setPos(nodo->pos() + posicion - nodo->mapToParent(QRectF(QPointF(), nodo->size()).center()));
}
