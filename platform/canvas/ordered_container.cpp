#include "platform/canvas/ordered_container.h"

#include <algorithm>

namespace platform {

OrderedContainer::OrderedContainer(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setFlag(ItemHasNoContents);
}

QGraphicsItem* OrderedContainer::child(int index) const
{
    return index >= 0 && index < child_count() ? m_children[size_t(index)] : nullptr;
}

int OrderedContainer::index_of(const QGraphicsItem& item) const
{
    const auto found = std::find(m_children.begin(), m_children.end(), &item);
    return found == m_children.end() ? -1 : int(found - m_children.begin());
}

void OrderedContainer::append(QGraphicsItem& item)
{
    erase(item);
    if (item.parentItem() != this)
        item.setParentItem(this);
    // Stacking by a rising value keeps a move constant time for the canvas.
    item.setZValue(++m_top);
    m_children.push_back(&item);
}

void OrderedContainer::move_to_last(QGraphicsItem& item)
{
    append(item);
}

void OrderedContainer::move_to_first(QGraphicsItem& item)
{
    erase(item);
    if (item.parentItem() != this)
        item.setParentItem(this);
    item.setZValue(--m_bottom);
    m_children.insert(m_children.begin(), &item);
}

void OrderedContainer::detach(QGraphicsItem& item)
{
    erase(item);
    item.hide();
    if (item.parentItem() == this)
        item.setParentItem(nullptr);
}

void OrderedContainer::erase(const QGraphicsItem& item)
{
    // The last child is the one most often moved or removed; look from the end.
    const auto found = std::find(m_children.rbegin(), m_children.rend(), &item);
    if (found != m_children.rend())
        m_children.erase(std::next(found).base());
}

} // namespace platform
