/*
 * Forwards what the graphics view asks of a canvas item (painting, left presses, hover, a spoken
 * name) to the scene behind it and, for hover, to that scene's editor. The item owns only its
 * size: the scene is held weakly, so each handler checks it first and does nothing once it is
 * gone.
 */
#include "editor/nodoescena.h"

#include "editor/editornovela.h"
#include "editor/escena.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

NodoEscena::NodoEscena(Escena& escena, const QSizeF& tamanno) : m_escena(&escena), m_tamanno(tamanno)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

// The top left corner is the item's origin, so press positions are measured from there. The size
// is fixed at construction; a way to change it would have to call prepareGeometryChange first.
QRectF NodoEscena::boundingRect() const
{
    return QRectF(QPointF(), m_tamanno);
}

void NodoEscena::paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_escena)
        m_escena->Pinta(*pintor);
}

// Title "Dawn", speaker "Ana" and identity 7 give "Dawn — Ana, #7".
QString NodoEscena::accessible_name() const
{
    if (!m_escena)
        return {};
    return NombreTextos() + QStringLiteral(", #%1").arg(m_escena->Valores().identidad);
}

// The caller must have checked m_escena, which is read here unguarded.
QString NodoEscena::NombreTextos() const
{
    const Documento::DatosEscena& datos = m_escena->Valores();
    if (!datos.titulo.isEmpty() && !datos.nombre.isEmpty())
        return datos.titulo + QStringLiteral(" \u2014 ") + datos.nombre;
    // At most one of the two is filled here, so joining them yields that one.
    if (!datos.titulo.isEmpty() || !datos.nombre.isEmpty())
        return datos.titulo + datos.nombre;
    // An untitled scene says so as its empty title field does.
    EditorNovela* editor = m_escena->Editor();
    const platform::TextField* campo = editor ? editor->Aspecto().titulo.data() : nullptr;
    return campo ? campo->placeholderText() : QString();
}

void NodoEscena::mousePressEvent(QGraphicsSceneMouseEvent* evento)
{
    if (!m_escena || evento->button() != Qt::LeftButton) {
        // An ignored press goes on to whatever lies beneath, and this item gets no moves or
        // release for it.
        evento->ignore();
        return;
    }
    m_escena->Pulsa(evento->pos(), evento->modifiers());
}

void NodoEscena::mouseMoveEvent(QGraphicsSceneMouseEvent*)
{
    if (m_escena)
        m_escena->MuevePulsacion();
}

void NodoEscena::mouseReleaseEvent(QGraphicsSceneMouseEvent* evento)
{
    if (m_escena && evento->button() == Qt::LeftButton)
        m_escena->SueltaPulsacion();
}

void NodoEscena::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    if (EditorNovela* editor = m_escena ? m_escena->Editor() : nullptr)
        editor->SobrevuelaEscena(m_escena);
}

void NodoEscena::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    EditorNovela* editor = m_escena ? m_escena->Editor() : nullptr;
    // Only the node the pointer left lets its links go; the pointer may be over another now.
    if (editor && editor->EscenaResaltada() == m_escena->Identidad())
        editor->SobrevuelaEscena(nullptr);
}
