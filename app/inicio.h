#pragma once

#include "platform/engine/component.h"

#include <QLabel>
#include <QPointer>

class ListaCopiasDejadas;

// The start screen; it carries the version label, and the offer of each novel whose changes a
// run that has ended left unsaved.
class Inicio : public platform::Component {
    Q_OBJECT
public:
    explicit Inicio(QWidget& panel);
    void bind(platform::Binder& binder) override;

    QPointer<QLabel> version;
    QPointer<ListaCopiasDejadas> copiasDejadas;
};
