/*
 * Counts housekeeping requests and passes them on to Qt, the C library or callbacks registered by
 * other code. All calls share one process-wide state, which holds the hooks, the screen loader and
 * the counters.
 */
#include "platform/engine/housekeeping.h"

#include "platform/engine/log.h"

#include <QPixmapCache>
#include <QSettings>
#include <QString>

#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

struct HousekeepingState {
    std::vector<std::function<void()>> release_hooks;
    std::function<void(int)> screen_loader;
    int releases = 0;
    int collections = 0;
    int screen_loads = 0;
};

// Built on first use, so hooks can be registered even during static initialisation.
HousekeepingState& state()
{
    static HousekeepingState housekeeping;
    return housekeeping;
}

} // namespace

void Housekeeping::release_unused_resources()
{
    ++state().releases;
    QPixmapCache::clear();
    // Hooks run in the order they were added; one must not add another here, as growing the vector
    // would invalidate this loop.
    for (const auto& hook : state().release_hooks)
        hook();
}

void Housekeeping::collect_memory()
{
    ++state().collections;
#if defined(__GLIBC__)
    // Without glibc only the count changes.
    malloc_trim(0);
#endif
}

void Housekeeping::add_release_hook(std::function<void()> hook)
{
    state().release_hooks.push_back(std::move(hook));
}

void Housekeeping::flush_preferences()
{
    QSettings().sync();
}

void Housekeeping::load_screen(int index)
{
    // Counted before the loader is looked for, so a request with no loader set counts too.
    ++state().screen_loads;
    if (state().screen_loader) {
        state().screen_loader(index);
        return;
    }
    Log::info(QStringLiteral("No screen set to load for ") + QString::number(index));
}

void Housekeeping::set_screen_loader(std::function<void(int)> loader)
{
    state().screen_loader = std::move(loader);
}

int Housekeeping::releases()
{
    return state().releases;
}

int Housekeeping::collections()
{
    return state().collections;
}

int Housekeeping::screen_loads()
{
    return state().screen_loads;
}

// Hooks and the loader stay registered.
void Housekeeping::reset_counts()
{
    state().releases = 0;
    state().collections = 0;
    state().screen_loads = 0;
}

} // namespace platform
