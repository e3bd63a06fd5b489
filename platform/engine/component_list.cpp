#include "platform/engine/component_list.h"

#include "platform/engine/component.h"

#include <algorithm>

namespace platform {

size_t& ComponentList::slot_of(Component& component) const
{
    return component.m_slots[size_t(m_walk)];
}

bool ComponentList::contains(const Component& component) const
{
    return component.m_slots[size_t(m_walk)] != Component::unregistered;
}

void ComponentList::add(Component& component)
{
    if (contains(component))
        return;
    if (!m_entries.empty() && m_entries.back() && m_entries.back()->m_serial > component.m_serial)
        m_unordered = true;
    slot_of(component) = m_entries.size();
    m_entries.push_back(&component);
}

void ComponentList::remove(Component& component)
{
    size_t& slot = slot_of(component);
    if (slot == Component::unregistered)
        return;
    m_entries[slot] = nullptr;
    slot = Component::unregistered;
    ++m_gaps;
}

void ComponentList::tidy()
{
    if (m_walks > 0 || (m_gaps == 0 && !m_unordered))
        return;
    std::erase(m_entries, nullptr);
    m_gaps = 0;
    if (m_unordered)
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Component* a, const Component* b) { return a->m_serial < b->m_serial; });
    m_unordered = false;
    for (size_t index = 0; index < m_entries.size(); ++index)
        slot_of(*m_entries[index]) = index;
}

std::vector<Component*> ComponentList::take_all()
{
    tidy();
    std::vector<Component*> taken;
    taken.reserve(m_entries.size());
    for (Component* component : m_entries)
        if (component) {
            slot_of(*component) = Component::unregistered;
            taken.push_back(component);
        }
    m_entries.clear();
    m_gaps = 0;
    m_unordered = false;
    return taken;
}

void ComponentList::clear()
{
    for (Component* component : m_entries)
        if (component)
            slot_of(*component) = Component::unregistered;
    m_entries.clear();
    m_gaps = 0;
    m_unordered = false;
}

} // namespace platform
