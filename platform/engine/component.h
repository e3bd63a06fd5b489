#pragma once

// moc cannot read the standard library's C++20 headers; it needs no types from here.
#ifndef Q_MOC_RUN
#include "platform/engine/component_list.h"
#include "platform/engine/routine.h"
#endif

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

class Binder;

// Behaviour bound to a widget of the screen: woken once, started before its first
// update, updated once per frame while active, told when it is destroyed. The widget
// owns it (Qt parent ownership), so destroying the widget destroys the component.
class Component : public QObject {
    Q_OBJECT
public:
    // Whether the component has anything to do in `update`: the engine asks nothing of one
    // that has not, which matters where thousands of them are active (the scene nodes).
    enum class Updates { each_frame, never };

    explicit Component(QWidget& widget, Updates updates = Updates::each_frame);
    ~Component() override;

    QWidget& widget() const { return *m_widget; }

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    // Enabled, and neither its widget nor any parent below the window is hidden.
    bool is_active() const;

    // Lists the component's fields once: objects of the screen, values given with the
    // screen description and settings, bound by name when the screen is loaded.
    virtual void bind(Binder& binder) {}

    virtual void wake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void on_destroyed() {}
    // Told when set_enabled changes the flag, so that a component can undo what it shows.
    virtual void on_enabled_changed(bool enabled) {}

    // Takes over a routine whose first step has run; it is resumed once per frame, or
    // when woken while it sleeps, and ends when this component is hidden or destroyed.
    void start_routine(Routine routine);
    void stop_routines();
    // Those resumed each frame and those asleep.
    qsizetype running_routines() const;

private:
    friend class Engine;
    friend class ComponentList;

    static constexpr size_t unregistered = size_t(-1);

    QWidget* m_widget = nullptr;
    // Its place in each of the engine's lists, and the order of its making among all components.
    std::array<size_t, component_walk_count> m_slots = filled(unregistered);
    std::uint64_t m_serial = 0;
    // While parked: the widget, itself or a parent, that keeps it from waking.
    const QWidget* m_blocker = nullptr;
    Updates m_updates = Updates::each_frame;
    bool m_enabled = true;
    bool m_woken = false;
    bool m_started = false;
    // Keeps a routine that went to sleep, or resumes it from the next frame if it was woken.
    void keep(Routine::Handle routine);
    // Takes a sleeping routine out of those kept asleep.
    void take_from_sleep(Routine::Handle routine);

    static constexpr std::array<size_t, component_walk_count> filled(size_t value)
    {
        std::array<size_t, component_walk_count> places{};
        places.fill(value);
        return places;
    }

    std::vector<Routine::Handle> m_routines;
    // Asleep until woken: the frame passes them over.
    std::vector<Routine::Handle> m_sleeping;
};

// Whether a widget and every parent below its window are shown.
bool is_active_in_hierarchy(const QWidget& widget);
// The widget, `widget` itself or a parent below its window, that is hidden or detached; null
// when every one is shown.
const QWidget* inactive_at(const QWidget& widget);

} // namespace platform
