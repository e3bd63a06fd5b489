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
    QPointF press_position() const { return m_press_position; }

private:
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_press_position;
};

// Moves whatever the gesture drags: `begin` once, with the press position, then `follow`
// with every position. True while the pointer drags.
template <typename Begin, typename Follow>
bool follow_drag(DragGesture& gesture, const QPointF& position, Begin begin, Follow follow)
{
    switch (gesture.move(position)) {
    case DragGesture::Step::began:
        begin(gesture.press_position());
        follow(position);
        return true;
    case DragGesture::Step::moved:
        follow(position);
        return true;
    default:
        return false;
    }
}

} // namespace platform
