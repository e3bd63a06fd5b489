#pragma once

// moc cannot read the standard library's C++20 headers; it needs no types from here.
#ifndef Q_MOC_RUN
#include "platform/engine/waker.h"
#endif

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace platform {

class Component;

// The frame loop. One frame, in order: pending events, wake and start of components
// that have not yet, update of every active component in creation order, routine
// resumption, then destruction of what was destroyed during the frame.
class Engine : public QObject {
    Q_OBJECT
public:
    static Engine& instance();

    // Application time in seconds: the sum of every frame time so far.
    double time() const { return m_time; }
    // Scaled duration of the current frame.
    double frame_time() const { return m_frame_time; }
    double unscaled_frame_time() const { return m_unscaled_frame_time; }
    double time_scale() const { return m_time_scale; }
    void set_time_scale(double scale) { m_time_scale = scale; }
    long long frame_count() const { return m_frame_count; }

    // Runs exactly one frame lasting `seconds`, after processing pending Qt events.
    void step(double seconds);
    // Drives frames: from the window's frame callback (its update requests, which the system
    // paces by the display refresh) when vertical synchronisation is asked of the screen
    // service and there is a window, every `count` refreshes; from a precise timer at about
    // `frames_per_second` otherwise.
    void run(int frames_per_second = 60);
    void stop();

    // Wakes every active component that has not woken; the screen loader calls it
    // once the components' fields are bound, so that `_` fields are set at once.
    void wake_components();
    // Wakes one component now if it is active and has not woken: what is shown during a
    // frame can then be changed in that same frame without its waking undoing the change.
    void wake(Component& component);

    // Detaches the widget at once (hidden, out of its parent) and deletes it at the
    // end of the frame; its components hear `on_destroyed` first.
    void destroy(QWidget& widget);
    // Whether `widget` itself waits for destruction at the end of this frame.
    bool is_detached(const QWidget& widget) const;

    // Forgets every component, routine and time; for tests that start afresh.
    void reset();

    // Called by Component; both cost the same at any count.
    void add_component(Component& component);
    void remove_component(Component& component);
    // Called by Waker: the woken routine goes back to its host's routine step.
    void hand_back(const Waker& waker);

signals:
    void frame_finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Engine() = default;
    // One frame lasting the time since the last one.
    void step_timed();
    void wake_and_start();
    void update_components();
    void resume_routines();
    // Resumes those of a host's routines that are due; gives back those still waiting.
    std::vector<Routine::Handle> resume(QPointer<Component>& component,
                                        std::vector<Routine::Handle> routines);
    // Puts the routines woken since the last routine step among their hosts' routines.
    void take_woken();
    // Resumes the routines woken during this routine step that slept since an earlier frame.
    void resume_woken();
    // The host of a woken routine that it kept asleep, having taken it out; null when none.
    Component* take_from_sleep(const Waker& waker);
    void destroy_pending();
    // Closes the gaps that removed components left, keeping creation order.
    void compact_components();

    double m_time = 0;
    double m_frame_time = 0;
    double m_unscaled_frame_time = 0;
    double m_time_scale = 1;
    long long m_frame_count = 0;
    // In creation order; a removed component leaves a gap (null) until the end of the frame,
    // so that a walk over the list in progress keeps its places.
    std::vector<Component*> m_components;
    size_t m_gaps = 0;
    // Set while components are woken outside a frame, which may make components.
    bool m_waking = false;
    // Woken routines that their hosts kept asleep, in waking order.
    std::vector<Waker> m_woken;
    std::vector<QPointer<QWidget>> m_pending_destruction;
    // The widgets being destroyed at the end of this frame.
    std::vector<QPointer<QWidget>> m_destroying;
    QTimer m_timer;
    QElapsedTimer m_clock;
    // The window whose frame callback drives the frames, while it does.
    QPointer<QWindow> m_frame_window;
    int m_refreshes_per_frame = 1;
    int m_refreshes = 0;
    bool m_in_frame = false;
};

} // namespace platform
