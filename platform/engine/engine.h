#pragma once

// moc cannot read the standard library's C++20 headers; it needs no types from here.
#ifndef Q_MOC_RUN
#include "platform/engine/component_list.h"
#include "platform/engine/visibility_watch.h"
#include "platform/engine/waker.h"
#endif

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <vector>

namespace platform {

class Component;
class DetachedWidgets;

// The frame loop. One frame, in order: pending events, wake and start of components
// that have not yet, update of every active component in creation order, routine
// resumption, then destruction of what was destroyed during the frame. Each step visits only
// the components it has work for, so a frame costs the same however many components wait
// hidden or have nothing to do each frame.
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
    // end of the frame; its components hear `on_destroyed` first. A widget of a window is
    // held until then by a hidden holder in that window: the cost is the same at any count.
    void destroy(QWidget& widget);
    // Whether `widget` itself waits for destruction at the end of this frame.
    bool is_detached(const QWidget& widget) const;

    // Forgets every component, routine and time; for tests that start afresh.
    void reset();

    // Called by Component; both cost the same at any count.
    void add_component(Component& component);
    void remove_component(Component& component);
    // Called by Component: it runs or keeps a routine.
    void hosts_routines(Component& component);
    // Called by Waker: the woken routine goes back to its host's routine step.
    void hand_back(const Waker& waker);
    // Called by a holder of destroyed widgets whose window goes before the frame's end.
    void holder_gone(DetachedWidgets& holder);

signals:
    void frame_finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Engine() = default;
    // One frame lasting the time since the last one.
    void step_timed();
    void wake_and_start();
    // Wakes `component` if it is active; otherwise parks it until what hides it changes.
    void wake_or_park(Component& component);
    // Gives back to waking the parked components that a change since may have shown.
    void unpark();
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
    // The hidden holder inside `window` of its widgets destroyed during this frame.
    DetachedWidgets& holder_in(QWidget& window);
    // Tells the components of the widgets `holder` holds that they are destroyed.
    static void tell_destroyed(QWidget& holder);

    double m_time = 0;
    double m_frame_time = 0;
    double m_unscaled_frame_time = 0;
    double m_time_scale = 1;
    long long m_frame_count = 0;
    ComponentList m_components{ComponentWalk::every};
    ComponentList m_to_wake{ComponentWalk::waking};
    ComponentList m_parked{ComponentWalk::parked};
    ComponentList m_to_start{ComponentWalk::starting};
    ComponentList m_updating{ComponentWalk::updating};
    ComponentList m_routine_hosts{ComponentWalk::routines};
    std::uint64_t m_made = 0;
    // The widgets that keep parked components from waking, those of them shown since the
    // last waking, and whether any widget changed parents since then (which may show any).
    QSet<const QWidget*> m_blockers;
    QSet<const QWidget*> m_shown_blockers;
    bool m_reparented = false;
    VisibilityWatch m_visibility{[this](const QWidget& widget) {
                                     if (m_blockers.contains(&widget))
                                         m_shown_blockers.insert(&widget);
                                 },
                                 [this] {
                                     if (!m_parked.empty())
                                         m_reparented = true;
                                 }};
    // Woken routines that their hosts kept asleep, in waking order.
    std::vector<Waker> m_woken;
    // Widgets destroyed during this frame: those of windows in their window's holder, and
    // windows themselves (which a holder cannot take without leaving their own window) apart.
    std::vector<QPointer<DetachedWidgets>> m_holders;
    std::vector<QPointer<QWidget>> m_detached_windows;
    QSet<const QWidget*> m_detached_window_set;
    QTimer m_timer;
    QElapsedTimer m_clock;
    // The window whose frame callback drives the frames, while it does.
    QPointer<QWindow> m_frame_window;
    int m_refreshes_per_frame = 1;
    int m_refreshes = 0;
    bool m_in_frame = false;
};

} // namespace platform
