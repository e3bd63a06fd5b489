#include "platform/engine/engine.h"

#include "platform/engine/component.h"
#include "platform/engine/detached_widgets.h"
#include "platform/engine/waker.h"
#include "platform/screens/screen_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace platform {

Engine& Engine::instance()
{
    static Engine engine;
    return engine;
}

void Engine::step(double seconds)
{
    m_in_frame = true;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    ++m_frame_count;
    m_unscaled_frame_time = seconds;
    m_frame_time = seconds * m_time_scale;
    m_time += m_frame_time;

    wake_and_start();
    update_components();
    resume_routines();
    destroy_pending();
    m_in_frame = false;
    emit frame_finished();
}

void Engine::step_timed()
{
    // A frame's own pending events can hold the next tick; it waits for the next one.
    if (m_in_frame)
        return;
    const double seconds = m_clock.isValid() ? m_clock.nsecsElapsed() / 1e9 : 0.0;
    m_clock.restart();
    // A long stall (a debugger, a dialog) must not turn into one giant frame.
    step(std::min(seconds, 0.25));
}

void Engine::run(int frames_per_second)
{
    stop();
    m_clock.start();
    QWidget* window = ScreenService::window();
    if (ScreenService::vertical_sync() > 0 && window && window->windowHandle()) {
        m_frame_window = window->windowHandle();
        m_refreshes_per_frame = ScreenService::vertical_sync();
        m_refreshes = 0;
        m_frame_window->installEventFilter(this);
        m_frame_window->requestUpdate();
        return;
    }
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(std::max(1, 1000 / std::max(1, frames_per_second)));
    disconnect(&m_timer, nullptr, this, nullptr);
    connect(&m_timer, &QTimer::timeout, this, &Engine::step_timed);
    m_timer.start();
}

void Engine::stop()
{
    m_timer.stop();
    if (m_frame_window)
        m_frame_window->removeEventFilter(this);
    m_frame_window = nullptr;
}

bool Engine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame_window && event->type() == QEvent::UpdateRequest) {
        if (++m_refreshes >= m_refreshes_per_frame) {
            m_refreshes = 0;
            step_timed();
        }
        // The window still paints what the request was for; the next refresh is asked for.
        if (m_frame_window)
            m_frame_window->requestUpdate();
    }
    return QObject::eventFilter(watched, event);
}

void Engine::wake_components()
{
    unpark();
    // Those made while others wake are asked in the same walk.
    m_to_wake.walk([this](Component& component) { wake_or_park(component); });
}

void Engine::wake_or_park(Component& component)
{
    m_to_wake.remove(component);
    if (const QWidget* blocker = inactive_at(component.widget())) {
        component.m_blocker = blocker;
        m_blockers.insert(blocker);
        m_parked.add(component);
        m_visibility.watch();
        return;
    }
    component.m_woken = true;
    m_to_start.add(component);
    component.wake();
}

void Engine::wake(Component& component)
{
    if (component.m_woken || !is_active_in_hierarchy(component.widget()))
        return;
    m_to_wake.remove(component);
    m_parked.remove(component);
    component.m_woken = true;
    m_to_start.add(component);
    component.wake();
}

void Engine::unpark()
{
    if (m_parked.empty() || (!m_reparented && m_shown_blockers.isEmpty()))
        return;
    // A change of parents may show any of them; a widget shown, only those it kept hidden.
    const bool every = std::exchange(m_reparented, false);
    const QSet<const QWidget*> shown = std::exchange(m_shown_blockers, {});
    m_parked.walk([&](Component& component) {
        if (!every && !shown.contains(component.m_blocker))
            return;
        m_parked.remove(component);
        m_to_wake.add(component);
    });
    if (every)
        m_blockers.clear();
    else
        for (const QWidget* widget : shown)
            m_blockers.remove(widget);
}

void Engine::wake_and_start()
{
    wake_components();
    m_to_start.walk([this](Component& component) {
        if (!component.is_active())
            return;
        m_to_start.remove(component);
        component.m_started = true;
        if (component.m_updates == Component::Updates::each_frame)
            m_updating.add(component);
        component.start();
    });
}

void Engine::update_components()
{
    // Components made during this frame wait for the next one, as do their starts.
    m_updating.walk(
        [](Component& component) {
            if (component.is_active())
                component.update();
        },
        ComponentList::Extent::as_begun);
}

void Engine::resume_routines()
{
    take_woken();
    m_routine_hosts.walk(
        [this](Component& entry) {
            if (entry.m_routines.empty() && entry.m_sleeping.empty()) {
                m_routine_hosts.remove(entry);
                return;
            }
            QPointer<Component> component = &entry;
            if (!component->is_active()) {
                component->stop_routines();
                return;
            }
            if (component->m_routines.empty())
                return;
            // Routines started while resuming wait for the next frame.
            auto routines = std::move(component->m_routines);
            component->m_routines.clear();
            auto still_waiting = resume(component, std::move(routines));
            if (!component)
                return;
            still_waiting.insert(still_waiting.end(), component->m_routines.begin(),
                                 component->m_routines.end());
            component->m_routines = std::move(still_waiting);
            if (!component->is_active())
                component->stop_routines();
        },
        ComponentList::Extent::as_begun);
    resume_woken();
}

std::vector<Routine::Handle> Engine::resume(QPointer<Component>& component,
                                            std::vector<Routine::Handle> routines)
{
    std::vector<Routine::Handle> still_waiting;
    for (size_t position = 0; position < routines.size(); ++position) {
        auto handle = routines[position];
        auto& promise = handle.promise();
        const bool due = promise.suspended_in_frame < m_frame_count && (!promise.ready || promise.ready());
        if (due)
            handle.resume();
        if (handle.done()) {
            handle.destroy();
            continue;
        }
        still_waiting.push_back(handle);
        // A routine may hide or destroy its own host.
        if (!component || !component->is_active()) {
            for (size_t rest = position + 1; rest < routines.size(); ++rest)
                still_waiting.push_back(routines[rest]);
            break;
        }
    }
    if (!component) {
        for (auto handle : still_waiting)
            handle.destroy();
        return {};
    }
    // Those that went to sleep are kept apart; one woken meanwhile stays with the others.
    std::erase_if(still_waiting, [&component](Routine::Handle handle) {
        if (!handle.promise().sleeping)
            return false;
        component->keep(handle);
        return true;
    });
    return still_waiting;
}

void Engine::hand_back(const Waker& waker)
{
    m_woken.push_back(waker);
}

Component* Engine::take_from_sleep(const Waker& waker)
{
    // A routine that ended, or that its host no longer keeps asleep, is someone else's now.
    if (waker.m_alive.expired())
        return nullptr;
    auto& promise = waker.m_handle.promise();
    if (promise.sleeping_at < 0 || !promise.host)
        return nullptr;
    promise.host->take_from_sleep(waker.m_handle);
    return promise.host;
}

void Engine::take_woken()
{
    auto woken = std::move(m_woken);
    m_woken.clear();
    for (const Waker& waker : woken)
        if (Component* host = take_from_sleep(waker))
            host->m_routines.push_back(waker.m_handle);
}

void Engine::resume_woken()
{
    // Woken during this step: resumed in it unless they went to sleep in this frame, and those
    // they wake in turn as well.
    std::vector<Waker> later;
    while (!m_woken.empty()) {
        auto woken = std::move(m_woken);
        m_woken.clear();
        for (const Waker& waker : woken) {
            if (!waker.m_alive.expired() && waker.m_handle.promise().suspended_in_frame >= m_frame_count) {
                later.push_back(waker);
                continue;
            }
            QPointer<Component> host = take_from_sleep(waker);
            if (!host)
                continue;
            if (!host->is_active()) {
                host->m_routines.push_back(waker.m_handle);
                host->stop_routines();
                continue;
            }
            auto still_waiting = resume(host, {waker.m_handle});
            if (!host)
                continue;
            host->m_routines.insert(host->m_routines.end(), still_waiting.begin(), still_waiting.end());
            if (!host->is_active())
                host->stop_routines();
        }
    }
    m_woken = std::move(later);
}

void Engine::destroy(QWidget& widget)
{
    if (is_detached(widget))
        return;
    widget.hide();
    if (widget.isWindow()) {
        m_detached_windows.emplace_back(&widget);
        m_detached_window_set.insert(&widget);
        // A window deleted by its owner before the frame ends must not stay listed.
        connect(&widget, &QObject::destroyed, this,
                [this](QObject* gone) { m_detached_window_set.remove(static_cast<QWidget*>(gone)); });
        return;
    }
    widget.setParent(&holder_in(*widget.window()));
}

DetachedWidgets& Engine::holder_in(QWidget& window)
{
    for (const QPointer<DetachedWidgets>& holder : m_holders)
        if (holder && holder->parentWidget() == &window)
            return *holder;
    m_holders.emplace_back(new DetachedWidgets(window));
    return *m_holders.back();
}

bool Engine::is_detached(const QWidget& widget) const
{
    // Asked of every parent of a component's widget whenever its activity is: nearly always
    // there is no holder, or one.
    if (widget.isWindow())
        return !m_detached_window_set.isEmpty() && m_detached_window_set.contains(&widget);
    const QWidget* parent = widget.parentWidget();
    return std::any_of(m_holders.begin(), m_holders.end(),
                       [parent](const QPointer<DetachedWidgets>& holder) { return holder == parent; });
}

void Engine::tell_destroyed(QWidget& holder)
{
    for (QObject* child : holder.children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            for (auto* component : widget->findChildren<Component*>())
                component->on_destroyed();
}

void Engine::holder_gone(DetachedWidgets& holder)
{
    std::erase_if(m_holders, [&holder](const QPointer<DetachedWidgets>& kept) { return kept == &holder; });
    tell_destroyed(holder);
}

void Engine::destroy_pending()
{
    // What is destroyed while these go waits for the next frame; these stay detached to the end.
    auto holders = std::move(m_holders);
    m_holders.clear();
    auto windows = std::move(m_detached_windows);
    m_detached_windows.clear();
    for (auto& holder : holders)
        if (holder)
            tell_destroyed(*holder);
    for (auto& window : windows)
        if (window)
            for (auto* component : window->findChildren<Component*>())
                component->on_destroyed();
    // Each holder goes whole: its widgets are unlinked one by one from the focus chain, and
    // none is looked for among its siblings.
    for (auto& holder : holders)
        if (holder) {
            holder->release();
            delete holder.data();
        }
    for (auto& window : windows) {
        if (!window)
            continue;
        m_detached_window_set.remove(window.data());
        delete window.data();
    }
}

void Engine::reset()
{
    m_components.walk([](Component& component) { component.stop_routines(); });
    m_woken.clear();
    for (auto& holder : m_holders)
        if (holder) {
            holder->release();
            delete holder.data();
        }
    m_holders.clear();
    for (auto& window : m_detached_windows)
        delete window.data();
    m_detached_windows.clear();
    m_detached_window_set.clear();
    // Components that outlive the reset are no longer the engine's.
    for (ComponentList* list :
         {&m_components, &m_to_wake, &m_parked, &m_to_start, &m_updating, &m_routine_hosts})
        list->clear();
    m_blockers.clear();
    m_shown_blockers.clear();
    m_reparented = false;
    m_time = 0;
    m_frame_time = 0;
    m_unscaled_frame_time = 0;
    m_time_scale = 1;
    m_frame_count = 0;
    stop();
}

void Engine::add_component(Component& component)
{
    component.m_serial = ++m_made;
    m_components.add(component);
    m_to_wake.add(component);
}

void Engine::remove_component(Component& component)
{
    for (ComponentList* list :
         {&m_components, &m_to_wake, &m_parked, &m_to_start, &m_updating, &m_routine_hosts})
        list->remove(component);
}

void Engine::hosts_routines(Component& component)
{
    if (m_components.contains(component))
        m_routine_hosts.add(component);
}

} // namespace platform
