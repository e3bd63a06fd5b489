#include "platform/device/android_runtime.h"

#include "platform/device/desktop_android_runtime.h"
#include "platform/files/configuration.h"

namespace platform {

namespace {

std::unique_ptr<AndroidRuntime>& installed()
{
    static std::unique_ptr<AndroidRuntime> runtime;
    return runtime;
}

} // namespace

AndroidRuntime& AndroidRuntime::current()
{
    if (!installed())
        DesktopAndroidRuntime::install(Configuration::standard());
    return *installed();
}

void AndroidRuntime::install(std::unique_ptr<AndroidRuntime> runtime)
{
    installed() = std::move(runtime);
}

} // namespace platform
