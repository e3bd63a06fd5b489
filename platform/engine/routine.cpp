#include "platform/engine/routine.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/waker.h"

#include <exception>

namespace platform {

namespace {

// Application time is a sum of frame times; a little slack keeps a wait of 0.7 s
// from slipping a frame when seven steps of 0.1 s add up to 0.6999999.
constexpr double time_tolerance = 1e-9;

void suspend(Routine::Handle handle, std::function<bool()> ready)
{
    handle.promise().ready = std::move(ready);
    handle.promise().suspended_in_frame = Engine::instance().frame_count();
}

} // namespace

void Routine::promise_type::unhandled_exception() noexcept
{
    Log::error(QStringLiteral("A routine ended with an exception"));
    std::terminate();
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept
{
    suspend(handle, {});
}

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept
{
    const double end = Engine::instance().time() + m_seconds;
    suspend(handle, [end] { return Engine::instance().time() + time_tolerance >= end; });
}

void WaitUntil::await_suspend(Routine::Handle handle) const noexcept
{
    suspend(handle, m_condition);
}

void WaitWoken::await_suspend(Routine::Handle handle) const
{
    Waker waker = Waker::put_to_sleep(handle);
    if (m_arrange)
        m_arrange(std::move(waker));
}

} // namespace platform
