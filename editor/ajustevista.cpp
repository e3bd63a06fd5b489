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

void AjusteVista::Ajusta(platform::Canvas& lienzo, const QRectF& contorno, const QRectF& libre)
{
    if (contorno.isEmpty())
        return;
    // A part narrower than twice the margin still fits what it can.
    const double ancho = std::max(1.0, libre.width() - 2 * PinchZoom::margenAjuste);
    const double alto = std::max(1.0, libre.height() - 2 * PinchZoom::margenAjuste);
    double escala = escalaMaxima;
    if (contorno.width() > 0)
        escala = std::min(escala, ancho / contorno.width());
    if (contorno.height() > 0)
        escala = std::min(escala, alto / contorno.height());
    lienzo.set_scale_factor(escala);
    // The view's middle shows the scene point the pan undoes; the graph's middle goes to the
    // middle of the free part instead, that far off in pixels.
    const QPointF desvio = libre.center() - QRectF(lienzo.viewport()->rect()).center();
    Centra(lienzo, contorno.center() - desvio / escala);
}

void AjusteVista::Centra(platform::Canvas& lienzo, const QPointF& centro)
{
    // The view's middle is the scene point the pan undoes.
    lienzo.set_pan(-centro);
}
