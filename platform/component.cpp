/*
 * Ties a component to the engine and its widget: construction registers it, destruction stops its
 * routines and unregisters it. Activity is worked out afresh at each question from the enabled
 * flag and the chain of parents, so hiding a parent needs no notice to the components below.
 */
#include "platform/component.h"

#include "platform/engine.h"

namespace platform {

bool is_active_in_hierarchy(const QWidget& widget)
{
    const Engine& engine = Engine::instance();
    for (const QWidget* current = &widget; current; current = current->parentWidget()) {
        // Tested before isWindow, so a detached window counts as inactive too.
        if (engine.is_detached(*current))
            return false;
        // The window itself may not be shown (tests, or before the first frame).
        if (current->isWindow())
            return true;
        if (current->isHidden())
            return false;
    }
    return true;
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
    m_routines.push_back(routine.release());
}

void Component::stop_routines()
{
    // The list is emptied before a handle is destroyed, because destroying a routine runs its
    // locals' destructors, which may call back into this component.
    auto routines = std::move(m_routines);
    m_routines.clear();
    for (auto handle : routines)
        handle.destroy();
}

qsizetype Component::running_routines() const
{
    return static_cast<qsizetype>(m_routines.size());
}

} // namespace platform
