#pragma once

#include "platform/canvas/canvas.h"
#include "platform/engine/component.h"

#include <QPointer>

// Scales a canvas with a two-finger pinch (or Ctrl with the wheel on a desktop).
class PinchZoom : public platform::Component {
    Q_OBJECT
public:
    static constexpr double escalaMinima = 0.1;

    explicit PinchZoom(QWidget& widget);

    void update() override;

    QPointer<platform::Canvas> canvas;
    float zoomSpeed = 0.5f;
};
