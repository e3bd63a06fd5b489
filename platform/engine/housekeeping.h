#pragma once

#include <functional>

namespace platform {

// The engine's housekeeping: releasing what nothing uses any more, flushing the
// preference store, and loading a numbered screen set.
class Housekeeping {
public:
    // Drops cached pixmaps, tells the resource caches to let go of what nobody holds,
    // and hands freed heap memory back to the system.
    static void release_unused_resources();
    // A full collection; with no collector, it returns free heap pages to the system.
    static void collect_memory();
    // Callbacks of caches that can drop what nothing references any more.
    static void add_release_hook(std::function<void()> hook);

    static void flush_preferences();

    // Loads screen set `index`; a negative index means the one shown now.
    static void load_screen(int index);
    static void set_screen_loader(std::function<void(int)> loader);

    // How often each request came, for whoever wants to check.
    static int releases();
    static int collections();
    static int screen_loads();
    static void reset_counts();
};

} // namespace platform
