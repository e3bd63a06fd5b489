#pragma once

#include "platform/engine/component.h"

#include <QWidget>

#include <vector>

// A help panel whose indicators light one after another while it is shown.
class Ayuda : public platform::Component {
    Q_OBJECT
public:
    explicit Ayuda(QWidget& panel);
    void bind(platform::Binder& binder) override;

    void Muestra();

    // Seconds each indicator stays lit.
    static constexpr double segundosIndicador = 0.7;

private:
    std::vector<QWidget*> indicadores;

    platform::Routine Ciclo();
};
