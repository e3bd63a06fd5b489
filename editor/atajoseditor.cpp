/*
 * Turns key presses anywhere in the application into editor actions. The constructor installs the
 * filter on the application object, so a key passes through eventFilter before its widget sees it.
 * Keys outside the visible panel's window and its canvas nodes go on untouched; AtajoDe maps the
 * others, and acciona runs the action.
 */
#include "editor/atajoseditor.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>

AtajosEditor::AtajosEditor(QWidget& panel) : QObject(&panel), m_panel(&panel)
{
    if (auto* aplicacion = QCoreApplication::instance())
        aplicacion->installEventFilter(this);
}

std::optional<AtajosEditor::Atajo> AtajosEditor::AtajoDe(const QKeyEvent& tecla)
{
    // The comparisons below are exact, so without dropping the keypad flag Ctrl with the keypad's
    // 0 would match nothing.
    const Qt::KeyboardModifiers teclas = tecla.modifiers() & ~Qt::KeypadModifier;
    if (teclas == Qt::ControlModifier) {
        switch (tecla.key()) {
        case Qt::Key_F:
            return Atajo::busca;
        case Qt::Key_Z:
            return Atajo::deshace;
        case Qt::Key_Y:
            return Atajo::rehace;
        case Qt::Key_S:
            return Atajo::guarda;
        case Qt::Key_O:
            return Atajo::abre;
        case Qt::Key_N:
            return Atajo::nueva;
        case Qt::Key_0:
            return Atajo::ajusta;
        default:
            return std::nullopt;
        }
    }
    if (teclas == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (tecla.key() == Qt::Key_Z)
            return Atajo::rehace;
        if (tecla.key() == Qt::Key_S)
            return Atajo::guardaComo;
    }
    return std::nullopt;
}

bool AtajosEditor::EnPanel(const QWidget& receptor) const
{
    const QWidget* ventana = receptor.window();
    if (ventana == m_panel->window())
        return true;
    // A scene node's fields live in their own window, drawn on the canvas.
    const QGraphicsProxyWidget* nodo = ventana->graphicsProxyWidget();
    // A separate window that no proxy embeds, such as a dialog, has no scene and keeps its keys.
    const QGraphicsScene* escena = nodo ? nodo->scene() : nullptr;
    if (!escena)
        return false;
    for (const QGraphicsView* vista : escena->views())
        if (vista->window() == m_panel->window())
            return true;
    return false;
}

bool AtajosEditor::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::ShortcutOverride)
        return false;
    const auto* receptor = qobject_cast<QWidget*>(objeto);
    // The panel pointer turns null once the panel is destroyed, so it is tested before EnPanel
    // dereferences it.
    if (!receptor || !m_panel || !m_panel->isVisible() || !EnPanel(*receptor))
        return false;
    const std::optional<Atajo> atajo = AtajoDe(*static_cast<QKeyEvent*>(evento));
    if (!atajo)
        return false;
    // A field would take the key as its own shortcut: it is the editor's.
    if (tipo == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt send the key on as an ordinary press, and that press
        // runs the action; calling acciona here too would run it twice.
        evento->accept();
        return true;
    }
    // A key press reaches the filter once for the widget it is sent to.
    if (acciona)
        acciona(*atajo);
    return true;
}
