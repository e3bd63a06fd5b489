#pragma once

#include "platform/engine/component.h"

namespace Quelt {

// On phones and tablets: frames follow the display refresh, the render resolution is
// fixed and pixel-perfect interface rendering is off, to spare the battery. It decides in
// its first frame, from its window's orientation then.
class OptimizacionEnergia : public platform::Component {
    Q_OBJECT
public:
    explicit OptimizacionEnergia(QWidget& widget);

    void bind(platform::Binder& binder) override;
    void start() override;

    qint32 resolucionX = 1280;
    qint32 resolucionY = 720;
};

} // namespace Quelt
