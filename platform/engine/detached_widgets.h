#pragma once

#include <QWidget>

namespace platform {

// The hidden holder, inside one window, of that window's widgets destroyed during a frame,
// until the frame ends and it goes with all it holds. Moving a widget out of its window makes
// the window walk its whole focus chain, every widget of the window, once per widget moved;
// a move within the window leaves the chain as it is, and deleting a widget unlinks it alone.
class DetachedWidgets : public QWidget {
    Q_OBJECT
public:
    explicit DetachedWidgets(QWidget& window);
    // When the window goes before the frame's end, what it holds goes with it, and its
    // components hear that they are destroyed first.
    ~DetachedWidgets() override;

    // Set by the engine as the frame's end deletes it: its components have heard already.
    void release() { m_released = true; }

private:
    bool m_released = false;
};

} // namespace platform
