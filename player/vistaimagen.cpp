/*
 * Hides a text box and brings it back on the next key or mouse press in its window. Oculta
 * installs an event filter on the whole application; eventFilter ignores other windows, calls
 * Muestra on a press, and stays installed until a release has been swallowed too.
 */
#include "player/vistaimagen.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

void VistaImagen::Oculta(QWidget& caja)
{
    if (m_caja)
        return;
    m_caja = &caja;
    m_ventana = caja.window();
    m_resto = Resto::nada;
    caja.hide();
    // The press that shows the text again may land anywhere in the window, on any widget.
    qApp->installEventFilter(this);
}

void VistaImagen::Muestra()
{
    if (!m_caja)
        return;
    // The member is cleared before show and mostrada, so whoever asks EstadoActual from there gets
    // texto.
    QPointer<QWidget> caja = m_caja;
    m_caja = nullptr;
    // Shown from elsewhere (the reading left), no release is owed.
    if (m_resto == Resto::nada)
        qApp->removeEventFilter(this);
    caja->show();
    emit mostrada();
}

bool VistaImagen::EnLaVentana(const QObject* objeto) const
{
    if (!m_ventana)
        return false;
    if (const auto* widget = qobject_cast<const QWidget*>(objeto))
        return widget->window() == m_ventana;
    // Qt hands input to the native window before the widget in it, so both kinds of object are
    // matched.
    if (const auto* ventana = qobject_cast<const QWindow*>(objeto))
        return ventana == m_ventana->windowHandle();
    return false;
}

bool VistaImagen::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    const bool pulsacion =
        tipo == QEvent::KeyPress || tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick;
    const bool liberacion = tipo == QEvent::KeyRelease || tipo == QEvent::MouseButtonRelease;
    if ((!pulsacion && !liberacion) || !EnLaVentana(objeto))
        return false;
    if (m_caja && pulsacion) {
        // Set before Muestra, which would otherwise remove the filter and let the release through.
        m_resto = Resto::liberacion;
        Muestra();
        return true;
    }
    if (m_resto == Resto::liberacion && liberacion) {
        m_resto = Resto::nada;
        qApp->removeEventFilter(this);
        return true;
    }
    return false;
}
