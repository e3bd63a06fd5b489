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

    QPointer<QLabel> texto;
    QString idioma;

signals:
    // The row's language became the interface language.
    void elegido();
};
