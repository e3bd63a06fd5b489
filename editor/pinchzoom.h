#pragma once

#include "platform/canvas/canvas.h"
#include "platform/engine/component.h"

#include <QPointer>
#include <QSizeF>

#include <functional>

// Scales a canvas with a two-finger pinch (or Ctrl with the wheel on a desktop).
class PinchZoom : public platform::Component {
    Q_OBJECT
public:
    // The floor of the scale factor, unless what the canvas shows needs a smaller one to fit.
    static constexpr double escalaMinima = 0.1;
    // Pixels left free about what the canvas shows when it is zoomed to fit.
    static constexpr double margenAjuste = 40;

    // Scales `lienzo` by `velocidad` for each pixel the fingers move apart.
    PinchZoom(QWidget& widget, platform::Canvas& lienzo, float velocidad = 0.5f);

    void update() override;

    // The size, in the canvas's own units, of everything on the canvas; an empty size for none.
    void PoneContenido(std::function<QSizeF()> contenido) { m_contenido = std::move(contenido); }
    // The smallest scale factor: the one at which everything fits, or the floor when that is larger.
    double EscalaMinima() const;

private:
    QPointer<platform::Canvas> m_lienzo;
    float m_velocidad = 0.5f;
    std::function<QSizeF()> m_contenido;
};
