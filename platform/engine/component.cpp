#include "platform/engine/component.h"

#include "platform/engine/engine.h"

namespace platform {

const QWidget* inactive_at(const QWidget& widget)
{
    const Engine& engine = Engine::instance();
    for (const QWidget* current = &widget; current; current = current->parentWidget()) {
        if (engine.is_detached(*current))
            return current;
        // The window itself may not be shown (tests, or before the first frame).
        if (current->isWindow())
            return nullptr;
        if (current->isHidden())
            return current;
    }
    return nullptr;
}

bool is_active_in_hierarchy(const QWidget& widget)
{
    return inactive_at(widget) == nullptr;
}

Component::Component(QWidget& widget, Updates updates)
    : QObject(&widget), m_widget(&widget), m_updates(updates)
{
    Engine::instance().add_component(*this);
}

Component::~Component()
{
    stop_routines();
    Engine::instance().remove_component(*this);
}

void Component::set_enabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    on_enabled_changed(enabled);
}

bool Component::is_active() const
{
    return m_enabled && is_active_in_hierarchy(*m_widget);
}

void Component::start_routine(Routine routine)
{
    if (routine.is_done())
        return;
    Routine::Handle handle = routine.release();
    handle.promise().host = this;
    keep(handle);
}

void Component::keep(Routine::Handle routine)
{
    Engine::instance().hosts_routines(*this);
    auto& promise = routine.promise();
    if (!promise.sleeping) {
        m_routines.push_back(routine);
        return;
    }
    promise.sleeping_at = static_cast<std::ptrdiff_t>(m_sleeping.size());
    m_sleeping.push_back(routine);
}

void Component::take_from_sleep(Routine::Handle routine)
{
    auto& promise = routine.promise();
    const auto at = static_cast<size_t>(promise.sleeping_at);
    if (at + 1 != m_sleeping.size()) {
        m_sleeping[at] = m_sleeping.back();
        m_sleeping[at].promise().sleeping_at = promise.sleeping_at;
    }
    m_sleeping.pop_back();
    promise.sleeping_at = -1;
}

void Component::stop_routines()
{
    // Ending a routine may wake another (a slot it gives back): those of this host end too.
    while (!m_routines.empty() || !m_sleeping.empty()) {
        auto routines = std::move(m_routines);
        m_routines.clear();
        auto sleeping = std::move(m_sleeping);
        m_sleeping.clear();
        for (auto handle : sleeping)
            handle.promise().sleeping_at = -1;
        for (auto handle : routines)
            handle.destroy();
        for (auto handle : sleeping)
            handle.destroy();
    }
}

qsizetype Component::running_routines() const
{
    return static_cast<qsizetype>(m_routines.size() + m_sleeping.size());
}

} // namespace platform
