#pragma once

#include "platform/component.h"

#include <QPointer>
#include <QWidget>

class Ayuda;

// The scene player: shows the editor's current scene, follows its exits and keeps the
// novel's variables. Its exit-help overlay, once closed, stays closed for the run.
class Novela : public platform::Component {
    Q_OBJECT
public:
    explicit Novela(QWidget& panel);
    void bind(platform::Binder& binder) override;

    void Limpia();

    QPointer<Ayuda> ayudaSalida;
    bool ayudaSalidaCerrada = false;
    // The play menu, shown over the last scene when a reading ends.
    QPointer<QWidget> reproduccion;
};
