#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Component;

// The engine's walks over components, each with a list of its own: a frame visits only the
// components that have something to do in it.
enum class ComponentWalk : size_t {
    every,    // every component, in creation order
    waking,   // not woken, to be asked whether they are active
    parked,   // not woken, inactive: asked again only when what hides them may have changed
    starting, // woken, not started
    updating, // started, updated each frame
    routines, // running or keeping routines
};
inline constexpr size_t component_walk_count = 6;

// Components in creation order for one walk. Adding and removing cost the same at any count:
// a removed component leaves a gap, and one added out of order is put back in its place, when
// the list is tidied, which waits until no walk over it is in progress.
class ComponentList {
public:
    explicit ComponentList(ComponentWalk walk) : m_walk(walk) {}

    bool contains(const Component& component) const;
    void add(Component& component);
    void remove(Component& component);
    bool empty() const { return m_entries.size() == m_gaps; }

    // Visits each component in creation order, passing over those removed meanwhile. With
    // `Extent::as_begun` those added during the walk wait for the next one.
    enum class Extent { growing, as_begun };
    template <typename Visit> void walk(Visit visit, Extent extent = Extent::growing)
    {
        tidy();
        ++m_walks;
        const size_t begun = m_entries.size();
        for (size_t index = 0; index < m_entries.size() && (extent == Extent::growing || index < begun);
             ++index)
            if (Component* component = m_entries[index])
                visit(*component);
        --m_walks;
        if (m_walks == 0 && m_gaps > m_entries.size() / 2)
            tidy();
    }

    // Takes every component out, in creation order.
    std::vector<Component*> take_all();
    // Forgets every component; for a reset.
    void clear();

private:
    void tidy();
    size_t& slot_of(Component& component) const;

    ComponentWalk m_walk;
    std::vector<Component*> m_entries;
    size_t m_gaps = 0;
    bool m_unordered = false;
    int m_walks = 0;
};

} // namespace platform
