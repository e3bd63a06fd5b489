#include "platform/engine/engine.h"

#include "platform/engine/component.h"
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
    const bool waking = std::exchange(m_waking, true);
    for (size_t index = 0; index < m_components.size(); ++index)
        if (Component* component = m_components[index])
            wake(*component);
    m_waking = waking;
}

void Engine::wake(Component& component)
{
    if (component.m_woken || !is_active_in_hierarchy(component.widget()))
        return;
    component.m_woken = true;
    component.wake();
}

void Engine::wake_and_start()
{
    wake_components();
    for (size_t index = 0; index < m_components.size(); ++index) {
        Component* component = m_components[index];
        if (component && component->m_woken && !component->m_started && component->is_active()) {
            component->m_started = true;
            component->start();
        }
    }
}

void Engine::update_components()
{
    // Components made during this frame wait for the next one, as do their starts.
    const size_t count = m_components.size();
    for (size_t index = 0; index < count && index < m_components.size(); ++index) {
        Component* component = m_components[index];
        if (component && component->m_updates == Component::Updates::each_frame && component->m_started &&
            component->is_active())
            component->update();
    }
}

void Engine::resume_routines()
{
    take_woken();
    const size_t count = m_components.size();
    for (size_t index = 0; index < count && index < m_components.size(); ++index) {
        // Most components run no routine: they are passed over without taking a guard.
        Component* entry = m_components[index];
        if (!entry || (entry->m_routines.empty() && entry->m_sleeping.empty()))
            continue;
        QPointer<Component> component = entry;
        if (!component->is_active()) {
            component->stop_routines();
            continue;
        }
        if (component->m_routines.empty())
            continue;
        // Routines started while resuming wait for the next frame.
        auto routines = std::move(component->m_routines);
        component->m_routines.clear();
        auto still_waiting = resume(component, std::move(routines));
        if (!component)
            continue;
        still_waiting.insert(still_waiting.end(), component->m_routines.begin(), component->m_routines.end());
        component->m_routines = std::move(still_waiting);
        if (!component->is_active())
            component->stop_routines();
    }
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
    widget.hide();
    widget.setParent(nullptr);
    m_pending_destruction.emplace_back(&widget);
}

bool Engine::is_detached(const QWidget& widget) const
{
    // Asked of every active component's widgets each frame: the lists are nearly always empty.
    const auto holds = [&widget](const std::vector<QPointer<QWidget>>& widgets) {
        return std::any_of(widgets.begin(), widgets.end(),
                           [&widget](const QPointer<QWidget>& pending) { return pending == &widget; });
    };
    return holds(m_pending_destruction) || holds(m_destroying);
}

void Engine::destroy_pending()
{
    // What is destroyed while these go waits for the next frame; these stay detached to the end.
    m_destroying = std::move(m_pending_destruction);
    m_pending_destruction.clear();
    for (auto& widget : m_destroying) {
        if (!widget)
            continue;
        for (auto* component : widget->findChildren<Component*>())
            component->on_destroyed();
        delete widget.data();
    }
    m_destroying.clear();
    compact_components();
}

void Engine::compact_components()
{
    if (m_gaps == 0)
        return;
    size_t kept = 0;
    for (Component* component : m_components) {
        if (!component)
            continue;
        component->m_index = kept;
        m_components[kept++] = component;
    }
    m_components.resize(kept);
    m_gaps = 0;
}

void Engine::reset()
{
    for (Component* component : m_components)
        if (component)
            component->stop_routines();
    m_woken.clear();
    for (auto& widget : m_pending_destruction)
        delete widget.data();
    m_pending_destruction.clear();
    // Components that outlive the reset are no longer the engine's.
    for (Component* component : m_components)
        if (component)
            component->m_index = Component::unregistered;
    m_components.clear();
    m_gaps = 0;
    m_time = 0;
    m_frame_time = 0;
    m_unscaled_frame_time = 0;
    m_time_scale = 1;
    m_frame_count = 0;
    stop();
}

void Engine::add_component(Component& component)
{
    // Outside a frame nothing walks the list: a list of mostly gaps (made and removed between
    // frames, as a test or a tool does) is closed up here, which costs once per half list.
    if (!m_in_frame && !m_waking && m_gaps > m_components.size() / 2)
        compact_components();
    component.m_index = m_components.size();
    m_components.push_back(&component);
}

void Engine::remove_component(Component& component)
{
    if (component.m_index == Component::unregistered)
        return;
    m_components[component.m_index] = nullptr;
    component.m_index = Component::unregistered;
    ++m_gaps;
}

} // namespace platform
