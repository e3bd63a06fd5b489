#pragma once

#include "platform/widgets/image_element.h"
#include "platform/widgets/text_field.h"

#include <QAbstractButton>
#include <QGraphicsProxyWidget>
#include <QPointer>
#include <QWidget>

// The widgets of the node being edited: a copy of the template made as its editing begins and
// given back as it ends. Only that node holds them; every other keeps one empty pointer.
struct PartesEdicion {
    QPointer<QWidget> widgets;
    // The widgets shown over the node's item.
    QPointer<QGraphicsProxyWidget> edicion;
    QPointer<platform::TextField> titulo;
    QPointer<platform::TextField> nombre;
    QPointer<platform::TextField> dialogo;
    QPointer<platform::ImageElement> fondo;
    QPointer<QAbstractButton> botonReproducir;
    QPointer<QAbstractButton> botonActividad;
    QPointer<QAbstractButton> botonInicio;
    QPointer<QWidget> iconoInicio;
};
