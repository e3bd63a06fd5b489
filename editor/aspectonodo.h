#pragma once

#include "platform/widgets/image_element.h"
#include "platform/widgets/text_field.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <array>

// How every scene node looks, read once from the template's description: where its parts lie
// within the node, and the template's own parts, which paint the texts, the empty thumbnail and
// the start marker of every node not being edited.
struct AspectoNodo {
    static constexpr size_t anclas = 5;

    QSizeF tamanno;
    std::array<QRectF, anclas> entradas;
    std::array<QRectF, anclas> salidas;
    QPointer<platform::ImageElement> fondo;
    QPointer<platform::TextField> titulo;
    QPointer<platform::TextField> nombre;
    QPointer<platform::TextField> dialogo;
    // The start marker and the button beside it, which the start scene shows.
    QPointer<QWidget> iconoInicio;
    QPointer<QWidget> botonInicio;
};
