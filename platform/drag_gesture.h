#pragma once

#include <QPointF>

namespace platform {

// Tells a tap from a drag in one pointer's presses, moves and releases: a press that
// moves further than the platform's drag distance is a drag, one released before is a tap.
class DragGesture {
public:
    enum class Step { none, began, moved, ended, tapped };

    void press(const QPointF& position);
    // `began` comes once, with the drag starting at press_position(); `moved` after it.
    Step move(const QPointF& position);
    Step release();

    bool is_pressed() const { return m_pressed; }
    bool is_dragging() const { return m_dragging; }
    QPointF press_position() const { return m_press_position; }

private:
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_press_position;
};

} // namespace platform
