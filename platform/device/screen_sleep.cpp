#include "platform/device/screen_sleep.h"

namespace platform {

namespace {

bool& sleep_allowed()
{
    static bool allowed = true;
    return allowed;
}

} // namespace

void ScreenSleep::set_allowed(bool allowed)
{
    sleep_allowed() = allowed;
}

bool ScreenSleep::allowed()
{
    return sleep_allowed();
}

void ScreenSleep::reset()
{
    sleep_allowed() = true;
}

} // namespace platform
