/*
 * Stores handlers by name and runs each call through the guarded callable that `bound` builds.
 */
#include "platform/engine/handler_table.h"

namespace platform {

void HandlerTable::add(const QString& name, Handler handler, const QObject* owner)
{
    // Adding a known name replaces its entry but keeps its first place in the order.
    if (!m_entries.contains(name))
        m_order.append(name);
    m_entries.insert(name, Entry{std::move(handler), owner, owner != nullptr});
}

bool HandlerTable::call(const QString& name, int argument) const
{
    const auto handler = bound(name);
    if (!handler)
        return false;
    handler(argument);
    return true;
}

std::function<void(int)> HandlerTable::bound(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd())
        return {};
    Entry entry = *found;
    return [entry](int argument) {
        // `owner` is also null for a handler added without one, so `owned` tells that case from an
        // owner since deleted.
        if (entry.owned && !entry.owner)
            return;
        entry.handler(argument);
    };
}

QStringList HandlerTable::names() const
{
    return m_order;
}

} // namespace platform
