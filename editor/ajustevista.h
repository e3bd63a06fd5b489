#pragma once

#include "platform/canvas/canvas.h"

#include <QRectF>

// Fits what the editing canvas holds in its view: the nodes' rectangle, and the zoom and pan
// that show all of it with a margin.
class AjusteVista {
public:
    // A fit never enlarges the nodes past their own size: a small graph stays readable.
    static constexpr double escalaMaxima = 1.0;

    // The rectangle of every item on the canvas, in the graphics scene's coordinates; empty
    // for an empty canvas.
    static QRectF Contorno(platform::Canvas& lienzo);
    // Zooms and pans so that `contorno` fills `libre`, a part of the view in its pixels; nothing
    // for an empty one.
    static void Ajusta(platform::Canvas& lienzo, const QRectF& contorno, const QRectF& libre);
    // Pans so that the scene point `centro` stands in the middle of the view.
    static void Centra(platform::Canvas& lienzo, const QPointF& centro);
};
