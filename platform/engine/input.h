#pragma once

#include <QObject>
#include <QPointF>

#include <vector>

namespace platform {

// One finger (or the pressed mouse) on the screen, in screen pixels.
struct Touch {
    int id = 0;
    QPointF position;
    // Movement since the last frame.
    QPointF delta;
};

// Touches, their movement since the last frame and the pointer position, gathered from
// the canvas's touch and mouse events and read once per frame. A pressed mouse counts
// as one touch; the wheel with Ctrl held pinches, as two fingers would.
class Input : public QObject {
    Q_OBJECT
public:
    static Input& instance();

    static constexpr int mouse_touch = -1;
    // Change of finger distance, in pixels, that one wheel notch stands for.
    static constexpr double pinch_pixels_per_notch = 20;

    std::vector<Touch> touches() const;
    QPointF pointer_position() const { return m_pointer; }

    void press(int id, const QPointF& position);
    void move(int id, const QPointF& position);
    void release(int id);
    // Lets go of every finger; the pressed mouse stays.
    void release_touches();
    void set_pointer(const QPointF& position) { m_pointer = position; }
    // `pixels` > 0 spreads the fingers apart, < 0 brings them together.
    void pinch(const QPointF& at, double pixels);

    // Closes the frame: movements start again from the current positions.
    void end_frame();
    // Forgets every touch and the pointer; for tests that start afresh.
    void reset();

private:
    Input();

    struct Held {
        int id = 0;
        QPointF position;
        QPointF previous;
    };
    std::vector<Held> m_held;
    QPointF m_pointer;
    QPointF m_pinch_at;
    double m_pinch_pixels = 0;
};

} // namespace platform
