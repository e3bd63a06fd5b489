#pragma once

#include "platform/engine/routine.h"

#include <memory>

namespace platform {

// Wakes one sleeping routine (see WaitWoken): kept by whatever brings the news the routine
// waits for, it may outlive the routine or its sleep, and then waking does nothing.
class Waker {
public:
    Waker() = default;

    // Marks the routine, which is suspending, asleep from this frame and gives the waker of
    // this sleep; for awaitables.
    static Waker put_to_sleep(Routine::Handle handle);

    // Hands the routine back to its host's routine step; once per sleep.
    void wake() const;
    // Whether the routine still sleeps the sleep this waker was given for.
    bool is_sleeping() const;

private:
    friend class Engine;

    Waker(std::weak_ptr<char> alive, Routine::Handle handle, unsigned sleep)
        : m_alive(std::move(alive)), m_handle(handle), m_sleep(sleep)
    {
    }

    std::weak_ptr<char> m_alive;
    Routine::Handle m_handle;
    unsigned m_sleep = 0;
};

} // namespace platform
