#pragma once

#include "platform/engine/component.h"

#include <QLabel>
#include <QPointer>

// The box of a played scene that carries the narrator's name and the dialogue.
class ActividadPresentacion : public platform::Component {
    Q_OBJECT
public:
    explicit ActividadPresentacion(QWidget& panel);
    void bind(platform::Binder& binder) override;

    void Pone(const QString& textoNombre, const QString& textoDialogo);
    // The part of the dialogue shown so far.
    void PoneDialogo(const QString& textoDialogo);

private:
    QPointer<QLabel> nombre;
    QPointer<QLabel> dialogo;
};
