#pragma once

#include "platform/engine/component.h"
#include "platform/widgets/image_element.h"

#include <QLabel>
#include <QPointer>

// One button of a played scene: a marker in its exit's colour and its label. The screen
// wires the button to the exit it takes.
class OpcionPresentacion : public platform::Component {
    Q_OBJECT
public:
    explicit OpcionPresentacion(QWidget& boton);
    void bind(platform::Binder& binder) override;

    // Fills the label and the marker in one step, as every activity does.
    void Pone(const QString& texto, const QColor& color);
    // The marker alone, for a button that stays hidden.
    void PoneColor(const QColor& color);
    void Muestra();
    void Oculta();
    bool Mostrada() const;
    // Presses the button as a reader would; false when it is not on screen.
    bool Pulsa();

private:
    QPointer<platform::ImageElement> salida;
    QPointer<QLabel> opcion;
};
