/*
 * Turns a two-finger touch into a zoom of the canvas about the point midway between the fingers.
 * Each update works from the current touches and the canvas's present scale, so no state is kept
 * between frames.
 */
#include "editor/pinchzoom.h"

#include "platform/engine/input.h"

#include <QLineF>

#include <algorithm>

PinchZoom::PinchZoom(QWidget& widget, platform::Canvas& lienzo, float velocidad)
    : platform::Component(widget), m_lienzo(&lienzo), m_velocidad(velocidad)
{
}

double PinchZoom::EscalaMinima() const
{
    if (!m_lienzo || !m_contenido)
        return escalaMinima;
    const std::optional<double> ajuste = m_lienzo->scale_to_fit(m_contenido(), margenAjuste);
    // A fit at 0.04 lowers the floor to 0.04; a fit at 0.3 leaves it at 0.1.
    return ajuste ? std::min(*ajuste, escalaMinima) : escalaMinima;
}

void PinchZoom::update()
{
    if (!m_lienzo)
        return;
    const std::vector<platform::Touch> toques = platform::Input::instance().touches();
    if (toques.size() != 2)
        return;
    // Taking away each finger's last movement gives its previous place. At speed 0.5, fingers
    // going from 100 to 101 pixels apart raise a scale of 1.0 to 1.5.
    const QPointF antes0 = toques[0].position - toques[0].delta;
    const QPointF antes1 = toques[1].position - toques[1].delta;
    const double antes = QLineF(antes0, antes1).length();
    const double ahora = QLineF(toques[0].position, toques[1].position).length();
    const double escala = m_lienzo->scale_factor() - (antes - ahora) * double(m_velocidad);
    // Only a pinch past the fixed floor needs the size of what the canvas holds.
    const double minima = escala < escalaMinima ? EscalaMinima() : escalaMinima;
    // What lies between the fingers stays between them.
    const QPointF centro = (toques[0].position + toques[1].position) * 0.5;
    m_lienzo->zoom_about(std::max(escala, minima), centro);
}
