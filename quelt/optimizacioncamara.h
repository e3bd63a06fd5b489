#pragma once

#include "platform/engine/component.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace Quelt {

// Guards the frame rate: when the measured rate stays below a minimum, the camera's
// post-processing effects are switched off for good. The camera is the guard's own
// widget; its effects are the components on it whose class name begins with the prefix.
class OptimizacionCamara : public platform::Component {
    Q_OBJECT
public:
    explicit OptimizacionCamara(QWidget& widget);

    void bind(platform::Binder& binder) override;
    void wake() override;
    void update() override;

    void ApagaEfectos();

    bool efectosApagados = false;
    float cuadrosPorSegundoMinimos = 20;
    float segundosPrueba = 1;
    QList<QPointer<platform::Component>> efectos;
    bool Probando = false;
    float SegundosPrueba = 0;

    // The class-name prefix of the effect components.
    QString prefijoEfectos = QStringLiteral("platform::PostProcessing");
};

} // namespace Quelt
