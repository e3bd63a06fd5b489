#pragma once

#include "platform/engine/component.h"
#include "platform/widgets/reveal_label.h"

#include <QLabel>
#include <QPointer>

// The box of a played scene that carries the narrator's name and the dialogue.
class ActividadPresentacion : public platform::Component {
    Q_OBJECT
public:
    explicit ActividadPresentacion(QWidget& panel);
    void bind(platform::Binder& binder) override;

    // The dialogue shows whole until told how much of it shows.
    void Pone(const QString& textoNombre, const QString& textoDialogo);
    // How much of the dialogue shows so far, in 16-bit units.
    void RevelaDialogo(qsizetype mostradas);

private:
    QPointer<QLabel> nombre;
    QPointer<platform::RevealLabel> dialogo;
};
