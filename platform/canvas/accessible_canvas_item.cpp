/*
 * Answers a screen reader's questions about one painted object by asking the object afresh each
 * time. Once the object is gone, or if it is no AccessibleItem, named() gives null, which makes
 * the interface invalid and its name empty. The parent and the rectangle also need the object to
 * be in a scene that has a view.
 */
#include "platform/canvas/accessible_canvas_item.h"

#include "platform/canvas/accessible_item.h"

#include <QGraphicsScene>
#include <QGraphicsView>

namespace platform {

namespace {

QGraphicsView* view_of(const QGraphicsItem& item)
{
    // With several views on one scene, the parent and the rectangle both refer to the first.
    const QGraphicsScene* scene = item.scene();
    return scene && !scene->views().isEmpty() ? scene->views().first() : nullptr;
}

} // namespace

AccessibleCanvasItem::AccessibleCanvasItem(QGraphicsObject& item) : m_item(&item) {}

const AccessibleItem* AccessibleCanvasItem::named() const
{
    return m_item ? dynamic_cast<const AccessibleItem*>(m_item.data()) : nullptr;
}

bool AccessibleCanvasItem::isValid() const
{
    return named() != nullptr;
}

QObject* AccessibleCanvasItem::object() const
{
    return m_item;
}

QAccessibleInterface* AccessibleCanvasItem::parent() const
{
    QGraphicsView* view = m_item ? view_of(*m_item) : nullptr;
    return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
}

QString AccessibleCanvasItem::text(QAccessible::Text kind) const
{
    const AccessibleItem* item = named();
    return item && kind == QAccessible::Name ? item->accessible_name() : QString();
}

QRect AccessibleCanvasItem::rect() const
{
    QGraphicsView* view = m_item ? view_of(*m_item) : nullptr;
    if (!view)
        return {};
    // Scene box to viewport pixels, then to the desktop; the mapping gives a polygon, hence the
    // second bounding box.
    const QRect on_view = view->mapFromScene(m_item->sceneBoundingRect()).boundingRect();
    return QRect(view->viewport()->mapToGlobal(on_view.topLeft()), on_view.size());
}

QAccessible::State AccessibleCanvasItem::state() const
{
    QAccessible::State state;
    state.invisible = !m_item || !m_item->isVisible();
    return state;
}

} // namespace platform
