#include "platform/device/advertising.h"

#include "platform/engine/log.h"

namespace platform {

namespace {

int& requests()
{
    static int count = 0;
    return count;
}

} // namespace

void Advertising::show_splash()
{
    ++requests();
    Log::info(QStringLiteral("Splash advertisement requested; no advertising network is configured"));
}

int Advertising::splash_requests()
{
    return requests();
}

} // namespace platform
