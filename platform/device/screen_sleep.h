#pragma once

namespace platform {

// Whether the screen may sleep while the system runs. Work that must not be broken by a
// dimmed, sleeping device (an upload) holds it awake; it needs no window to do so.
class ScreenSleep {
public:
    static void set_allowed(bool allowed);
    static bool allowed();
    // Back to the device's own setting; for tests.
    static void reset();
};

} // namespace platform
