#include "editor/atajosseleccion.h"

#include "editor/atajoseditor.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// A field typed into, or a part of one: it keeps its own keys for its text.
bool EsCampoDeTexto(const QWidget& receptor)
{
    for (const QWidget* parte = &receptor; parte; parte = parte->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(parte) || qobject_cast<const QPlainTextEdit*>(parte) ||
            qobject_cast<const QTextEdit*>(parte) || qobject_cast<const QAbstractSpinBox*>(parte))
            return true;
        if (parte->isWindow())
            break;
    }
    return false;
}

// The widget a key typed on the canvas reaches: the focused part of the node being edited, whose
// widgets the canvas shows in an item of its own.
const QWidget* EnfocadoEnLienzo(const QWidget& receptor)
{
    const auto* vista = qobject_cast<const QGraphicsView*>(&receptor);
    if (!vista)
        vista = qobject_cast<const QGraphicsView*>(receptor.parentWidget());
    const QGraphicsScene* escena = vista ? vista->scene() : nullptr;
    QGraphicsItem* item = escena ? escena->focusItem() : nullptr;
    const auto* nodo = item && item->isWidget() ? qgraphicsitem_cast<QGraphicsProxyWidget*>(item) : nullptr;
    return nodo && nodo->widget() ? nodo->widget()->focusWidget() : nullptr;
}

// Whether the key belongs to a text field: sent to one, to the window one has the focus of, or to
// the canvas while one of the edited node's has it.
bool ParaCampoDeTexto(const QWidget& receptor)
{
    const QWidget* enfocado = receptor.window()->focusWidget();
    const QWidget* enLienzo = EnfocadoEnLienzo(receptor);
    return EsCampoDeTexto(receptor) || (enfocado && EsCampoDeTexto(*enfocado)) ||
           (enLienzo && EsCampoDeTexto(*enLienzo));
}

} // namespace

AtajosSeleccion::AtajosSeleccion(QWidget& panel, const AtajosEditor& atajos)
    : QObject(&panel), m_panel(&panel), m_atajos(&atajos)
{
    if (auto* aplicacion = QCoreApplication::instance())
        aplicacion->installEventFilter(this);
}

std::optional<AtajosSeleccion::Atajo> AtajosSeleccion::AtajoDe(const QKeyEvent& tecla)
{
    const Qt::KeyboardModifiers teclas = tecla.modifiers() & ~Qt::KeypadModifier;
    if (teclas == Qt::ControlModifier) {
        switch (tecla.key()) {
        case Qt::Key_A:
            return Atajo::seleccionaTodas;
        case Qt::Key_C:
            return Atajo::copia;
        case Qt::Key_X:
            return Atajo::corta;
        case Qt::Key_V:
            return Atajo::pega;
        case Qt::Key_D:
            return Atajo::duplica;
        default:
            return std::nullopt;
        }
    }
    if (teclas == Qt::NoModifier && tecla.key() == Qt::Key_Delete)
        return Atajo::quita;
    if (teclas == Qt::NoModifier && tecla.key() == Qt::Key_Escape)
        return Atajo::suelta;
    return std::nullopt;
}

bool AtajosSeleccion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* receptor = qobject_cast<QWidget*>(objeto);
    if (!receptor || !m_panel || !m_atajos || !m_panel->isVisible() || !m_atajos->EnPanel(*receptor) ||
        ParaCampoDeTexto(*receptor))
        return false;
    const std::optional<Atajo> atajo = AtajoDe(*static_cast<QKeyEvent*>(evento));
    if (!atajo || !acciona)
        return false;
    // Esc goes on to whatever else closes with it, a panel over the canvas.
    const bool hecho = acciona(*atajo);
    return hecho && *atajo != Atajo::suelta;
}
