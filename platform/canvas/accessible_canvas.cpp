/*
 * Builds the accessibility tree of a canvas: one interface for the view and one for each painted
 * object that also offers a name. Child indices run first through the visible named items and then
 * through the view's own child widgets, and childCount, child and indexOfChild must keep to the
 * same split. The list of items is gathered anew on each call, so an index holds only until the
 * scene changes.
 */
#include "platform/canvas/accessible_canvas.h"

#include "platform/canvas/accessible_canvas_item.h"
#include "platform/canvas/accessible_item.h"
#include "platform/canvas/canvas.h"

#include <QGraphicsObject>

namespace platform {

namespace {

QAccessibleInterface* make_interface(const QString&, QObject* object)
{
    if (auto* canvas = qobject_cast<Canvas*>(object))
        return new AccessibleCanvas(*canvas);
    if (auto* item = qobject_cast<QGraphicsObject*>(object); item && dynamic_cast<AccessibleItem*>(item))
        return new AccessibleCanvasItem(*item);
    // Null lets Qt go on to its other factories, so ordinary widgets keep their usual interfaces.
    return nullptr;
}

} // namespace

AccessibleCanvas::AccessibleCanvas(Canvas& canvas) : QAccessibleWidget(&canvas, QAccessible::Canvas) {}

void AccessibleCanvas::install()
{
    // A static local is initialised once, so every canvas may call this without adding the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(&make_interface);
        return true;
    }();
    (void)installed;
}

Canvas& AccessibleCanvas::canvas() const
{
    return *static_cast<Canvas*>(widget());
}

QList<QGraphicsItem*> AccessibleCanvas::named_items() const
{
    QList<QGraphicsItem*> named;
    const QList<QGraphicsItem*> items = canvas().graphics().items(Qt::AscendingOrder);
    for (QGraphicsItem* item : items)
        if (item->isVisible() && item->toGraphicsObject() && dynamic_cast<AccessibleItem*>(item))
            named.append(item);
    return named;
}

int AccessibleCanvas::childCount() const
{
    return int(named_items().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* AccessibleCanvas::child(int index) const
{
    const QList<QGraphicsItem*> named = named_items();
    if (index < 0)
        return nullptr;
    // With 3 named items, index 2 is the last item and index 4 is child widget 1.
    if (index < named.size())
        return QAccessible::queryAccessibleInterface(named[index]->toGraphicsObject());
    return QAccessibleWidget::child(index - int(named.size()));
}

int AccessibleCanvas::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    const QList<QGraphicsItem*> named = named_items();
    for (qsizetype index = 0; index < named.size(); ++index)
        if (named[index]->toGraphicsObject() == child->object())
            return int(index);
    // Widget indices are shifted past the items; a miss must stay -1 and not be shifted.
    const int own = QAccessibleWidget::indexOfChild(child);
    return own < 0 ? -1 : own + int(named.size());
}

QAccessibleInterface* AccessibleCanvas::childAt(int x, int y) const
{
    const QPoint local = canvas().viewport()->mapFromGlobal(QPoint(x, y));
    // The topmost item comes first. An unnamed part, such as a label inside a node, stands for its
    // nearest named ancestor.
    for (QGraphicsItem* item : canvas().items(local)) {
        QGraphicsItem* named = item;
        while (named && !(named->toGraphicsObject() && dynamic_cast<AccessibleItem*>(named)))
            named = named->parentItem();
        if (named && named->isVisible())
            return QAccessible::queryAccessibleInterface(named->toGraphicsObject());
    }
    return QAccessibleWidget::childAt(x, y);
}

} // namespace platform
