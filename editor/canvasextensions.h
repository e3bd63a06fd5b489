#pragma once

#include "platform/canvas/camera.h"
#include "platform/canvas/canvas.h"

#include <QPointF>
#include <QRectF>
#include <QVector3D>

// Conversions between screen points, points on a canvas plane and the screen rectangles
// of interface elements.
class CanvasExtensions {
public:
    // The point of the canvas plane (x and y of its world position) under screen point `pantalla`.
    static QPointF ScreenToCanvas(const platform::Canvas& lienzo, const QPointF& pantalla);
    // A world point in canvas units relative to the canvas centre, as `camara` shows it
    // (the main camera when none is given).
    static QPointF WorldToCanvas(const platform::Canvas& lienzo, const QVector3D& punto,
                                 const platform::Camera* camara = nullptr);
    // The element's rectangle on the screen: its corner with the smallest coordinates and its size.
    static QRectF ElementToScreen(const platform::ElementPlacement& elemento);
    static QRectF ElementToScreen(const platform::Canvas& lienzo, const QWidget& elemento);
};
