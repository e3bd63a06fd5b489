#pragma once

#include "platform/engine/component.h"

#include <QPointer>
#include <QString>

#include <vector>

class Idioma;

namespace platform {
class ScreenLoader;
}

// The language panel: one row per language of the translation sheet, copied from the
// hidden template row before the panel is first on screen, and kept. The row of the
// current language is marked; a press outside the panel's card closes it.
class Traductor : public platform::Component {
    Q_OBJECT
public:
    explicit Traductor(QWidget& panel);
    void bind(platform::Binder& binder) override;
    void wake() override;
    void start() override;

    // Shows the panel with the current language's row marked.
    void Muestra();
    void Cierra();

    // The rows copied from the template, in the sheet's order.
    const std::vector<QPointer<Idioma>>& Idiomas() const { return m_idiomas; }

    QPointer<Idioma> idioma;

protected:
    // A press on the veil around the panel's card closes the panel.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ConstruyeIdiomas();
    // Copies the template row for one language; false, and logged, when no row is made.
    bool ConstruyeIdioma(const QString& nombre);

    std::vector<QPointer<Idioma>> m_idiomas;
    platform::ScreenLoader* m_cargador = nullptr;
    // Set once every language has its row.
    bool m_construidos = false;
};
