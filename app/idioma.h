#pragma once

#include "platform/engine/component.h"

#include <QLabel>
#include <QPointer>
#include <QString>

// One row of the language panel: the language's own name, and the name the
// translation sheet gives it.
class Idioma : public platform::Component {
    Q_OBJECT
public:
    explicit Idioma(QWidget& fila);
    void bind(platform::Binder& binder) override;

    void Elige();
    // Checks the row when its language is the current one, and clears it otherwise.
    void MarcaActual();

    // The language the row chooses, as the translation sheet names it.
    const QString& Lengua() const { return m_idioma; }
    void PoneLengua(QString idioma);

    QPointer<QLabel> texto;

signals:
    // The row's language became the interface language.
    void elegido();

private:
    QString m_idioma;
};
