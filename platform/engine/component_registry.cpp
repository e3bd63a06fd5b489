/*
 * Keeps one factory per name: adding a name again replaces its factory, and creation runs it on
 * the given widget.
 */
#include "platform/engine/component_registry.h"

namespace platform {

void ComponentRegistry::add(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

Component* ComponentRegistry::create(const QString& name, QWidget& widget) const
{
    const auto found = m_factories.constFind(name);
    return found == m_factories.constEnd() ? nullptr : (*found)(widget);
}

} // namespace platform
