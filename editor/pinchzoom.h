#pragma once

#include "platform/canvas/canvas.h"
#include "platform/engine/component.h"

#include <QPointer>

// Scales a canvas with a two-finger pinch (or Ctrl with the wheel on a desktop).
class PinchZoom : public platform::Component {
    Q_OBJECT
public:
    static constexpr double escalaMinima = 0.1;

    // Scales `lienzo` by `velocidad` for each pixel the fingers move apart.
    PinchZoom(QWidget& widget, platform::Canvas& lienzo, float velocidad = 0.5f);

    void update() override;

private:
    QPointer<platform::Canvas> m_lienzo;
    float m_velocidad = 0.5f;
};
