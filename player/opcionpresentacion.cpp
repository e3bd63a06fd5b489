/*
 * Keeps one choice button's label and marker in step, shows or hides the button, and presses it on
 * request; a label or marker that is not bound is skipped.
 */
#include "player/opcionpresentacion.h"

#include "platform/screens/binder.h"

#include <QAbstractButton>

OpcionPresentacion::OpcionPresentacion(QWidget& boton) : platform::Component(boton) {}

void OpcionPresentacion::bind(platform::Binder& binder)
{
    binder.field("salida", salida);
    binder.field("opcion", opcion);
    // An exit label is shown as the author wrote it, never read as markup.
    if (opcion)
        opcion->setTextFormat(Qt::PlainText);
}

void OpcionPresentacion::Pone(const QString& texto, const QColor& color)
{
    if (opcion)
        opcion->setText(texto);
    PoneColor(color);
}

void OpcionPresentacion::PoneColor(const QColor& color)
{
    if (salida)
        salida->set_colour(color);
}

void OpcionPresentacion::Muestra()
{
    widget().show();
}

void OpcionPresentacion::Oculta()
{
    widget().hide();
}

bool OpcionPresentacion::Mostrada() const
{
    return widget().isVisible();
}

bool OpcionPresentacion::Pulsa()
{
    // A widget that is no QAbstractButton, or one off screen, is refused. isVisible also needs
    // each parent shown, so a button inside a hidden box cannot be pressed from here.
    auto* boton = qobject_cast<QAbstractButton*>(&widget());
    if (!boton || !boton->isVisible())
        return false;
    boton->click();
    return true;
}
