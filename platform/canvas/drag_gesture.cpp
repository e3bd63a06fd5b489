/*
 * Follows one pointer from press to release, answering `none` to moves and releases that have no
 * press before them.
 */
#include "platform/canvas/drag_gesture.h"

#include <QApplication>

namespace platform {

void DragGesture::press(const QPointF& position)
{
    m_pressed = true;
    m_dragging = false;
    m_press_position = position;
}

DragGesture::Step DragGesture::move(const QPointF& position)
{
    if (!m_pressed)
        return Step::none;
    if (m_dragging)
        return Step::moved;
    // The distance is |dx| + |dy|: with a start distance of 10, a shift of (6, 4) already begins
    // the drag.
    if ((position - m_press_position).manhattanLength() < QApplication::startDragDistance())
        return Step::none;
    m_dragging = true;
    return Step::began;
}

DragGesture::Step DragGesture::release()
{
    if (!m_pressed)
        return Step::none;
    const bool dragged = m_dragging;
    m_pressed = false;
    m_dragging = false;
    return dragged ? Step::ended : Step::tapped;
}

} // namespace platform
