#pragma once

#include "platform/component.h"

#include <QLineEdit>
#include <QPointer>

#include <vector>

// The play menu shown over the last scene when a reading ends: the novel's password, the
// save slots with one key field each, and the other actions. The player only shows and
// hides it whole; the screen arranges its groups.
class Reproduccion : public platform::Component {
    Q_OBJECT
public:
    explicit Reproduccion(QWidget& panel);
    void bind(platform::Binder& binder) override;

    QPointer<QWidget> opcionClaveNovela;
    QPointer<QWidget> opcionGuardado;
    // Save slot n reads the key of field n - 1.
    std::vector<QLineEdit*> clavesGuardado;
    QPointer<QWidget> opcionOtras;
};
