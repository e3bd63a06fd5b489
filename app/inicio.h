#pragma once

#include "platform/component.h"

#include <QLabel>
#include <QPointer>

// The start screen; it carries the version label.
class Inicio : public platform::Component {
    Q_OBJECT
public:
    explicit Inicio(QWidget& panel);
    void bind(platform::Binder& binder) override;

    QPointer<QLabel> version;
};
