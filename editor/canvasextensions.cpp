/*
 * Converts points and rectangles by arithmetic on what the canvas, camera and element placement
 * report, keeping no state.
 */
#include "editor/canvasextensions.h"

QPointF CanvasExtensions::ScreenToCanvas(const platform::Canvas& lienzo, const QPointF& pantalla)
{
    // The canvas is drawn directly over the screen, so every screen point has a local point.
    const QPointF local = lienzo.screen_to_local(pantalla);
    return lienzo.local_to_world(local);
}

QPointF CanvasExtensions::WorldToCanvas(const platform::Canvas& lienzo, const QVector3D& punto,
                                        const platform::Camera* camara)
{
    const platform::Camera& vista = camara ? *camara : platform::Camera::main();
    const QVector3D v = vista.world_to_viewport(punto);
    const QSizeF tamanno = lienzo.size_in_units();
    const double w = tamanno.width();
    const double h = tamanno.height();
    // The viewport point counts as a fraction of the canvas, and taking off half the size moves
    // the origin to the centre: with width 800, x 0.75 gives 600 - 400 = 200.
    return QPointF(v.x() * w - w * 0.5, v.y() * h - h * 0.5);
}

QRectF CanvasExtensions::ElementToScreen(const platform::ElementPlacement& elemento)
{
    const double w = elemento.size.width() * elemento.world_scale.x();
    const double h = elemento.size.height() * elemento.world_scale.y();
    QRectF rectangulo(elemento.world_position.x(), elemento.world_position.y(), w, h);
    // The position is that of the pivot, itself a fraction of the scaled size: at x 100, width 40
    // and pivot 0.25 put the left edge at 90.
    rectangulo.translate(-elemento.pivot.x() * w, -elemento.pivot.y() * h);
    return rectangulo;
}

QRectF CanvasExtensions::ElementToScreen(const platform::Canvas& lienzo, const QWidget& elemento)
{
    return ElementToScreen(lienzo.placement_of(elemento));
}
