#include "editor/ajustevista.h"

#include "editor/pinchzoom.h"

#include <QGraphicsItem>

#include <algorithm>

QRectF AjusteVista::Contorno(platform::Canvas& lienzo)
{
    QRectF contorno;
    // Unsorted: the stacking order says nothing of where the items lie, and thousands cost.
    const QList<QGraphicsItem*> elementos = lienzo.graphics().items(Qt::SortOrder(-1));
    for (const QGraphicsItem* elemento : elementos)
        if (!elemento->parentItem() && elemento->isVisible())
            contorno |= elemento->sceneBoundingRect();
    return contorno;
}

void AjusteVista::Ajusta(platform::Canvas& lienzo, const QRectF& contorno)
{
    if (contorno.isEmpty())
        return;
    const std::optional<double> escala = lienzo.scale_to_fit(contorno.size(), PinchZoom::margenAjuste);
    if (!escala)
        return;
    lienzo.set_scale_factor(std::min(*escala, escalaMaxima));
    Centra(lienzo, contorno.center());
}

void AjusteVista::Centra(platform::Canvas& lienzo, const QPointF& centro)
{
    // The view's middle is the scene point the pan undoes.
    lienzo.set_pan(-centro);
}
