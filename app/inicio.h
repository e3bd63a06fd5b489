#pragma once

#include "platform/component.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

// The start screen; it carries the version label, and the offer of a novel whose changes a
// run that did not end cleanly left unsaved.
class Inicio : public platform::Component {
    Q_OBJECT
public:
    explicit Inicio(QWidget& panel);
    void bind(platform::Binder& binder) override;

    void MuestraRestauracion(bool ofrecida);

    QPointer<QLabel> version;
    QPointer<QAbstractButton> restaurar;
};
