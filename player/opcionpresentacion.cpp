#include "player/opcionpresentacion.h"

#include "platform/screens/binder.h"

OpcionPresentacion::OpcionPresentacion(QWidget& boton) : platform::Component(boton) {}

void OpcionPresentacion::bind(platform::Binder& binder)
{
    binder.field("salida", salida);
    binder.field("opcion", opcion);
}

void OpcionPresentacion::Pone(const QString& texto, const QColor& color)
{
    if (opcion)
        opcion->setText(texto);
    if (salida)
        salida->set_colour(color);
}
