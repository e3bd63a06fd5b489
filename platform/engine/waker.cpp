#include "platform/engine/waker.h"

#include "platform/engine/engine.h"

namespace platform {

Waker Waker::put_to_sleep(Routine::Handle handle)
{
    auto& promise = handle.promise();
    promise.ready = {};
    promise.suspended_in_frame = Engine::instance().frame_count();
    if (!promise.alive)
        promise.alive = std::make_shared<char>();
    promise.sleeping = true;
    ++promise.sleeps;
    return Waker(promise.alive, handle, promise.sleeps);
}

bool Waker::is_sleeping() const
{
    if (m_alive.expired())
        return false;
    const auto& promise = m_handle.promise();
    return promise.sleeping && promise.sleeps == m_sleep;
}

void Waker::wake() const
{
    if (!is_sleeping())
        return;
    auto& promise = m_handle.promise();
    promise.sleeping = false;
    // A routine that its host keeps asleep goes back by the engine; one that is not kept yet
    // (its first step, or the step it went to sleep in, has not ended) finds itself awake.
    if (promise.sleeping_at >= 0)
        Engine::instance().hand_back(*this);
}

} // namespace platform
