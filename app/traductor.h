#pragma once

#include "platform/component.h"

#include <QPointer>

#include <vector>

class Idioma;

namespace platform {
class ScreenLoader;
}

// The language panel: one row per language of the translation sheet, copied from the
// hidden template row before the panel is first on screen, and kept.
class Traductor : public platform::Component {
    Q_OBJECT
public:
    explicit Traductor(QWidget& panel);
    void bind(platform::Binder& binder) override;
    void wake() override;
    void start() override;

    void Muestra();

    QPointer<Idioma> idioma;
    // The copies, in the sheet's order.
    std::vector<QPointer<Idioma>> idiomas;

private:
    void ConstruyeIdiomas();

    platform::ScreenLoader* m_cargador = nullptr;
    bool m_construidos = false;
};
