#pragma once

#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

class Component;
class Waker;

// A routine that waits across frames: a C++20 coroutine whose first step runs inside
// the call that makes it, and which the engine resumes once per frame while it waits, or,
// while it sleeps until woken (WaitWoken), not at all until it is woken.
//
//     platform::Routine blink(Indicator& indicator) {
//         platform::WaitSeconds wait{0.7};
//         for (;;) { indicator.toggle(); co_await wait; }
//     }
//     host.start_routine(blink(indicator));
//
// Arguments are taken by value: the routine outlives the call that starts it.
class Routine {
public:
    struct promise_type {
        // Empty: resume at the next frame; otherwise resume at the first frame it holds.
        std::function<bool()> ready;
        long long suspended_in_frame = -1;
        // The component that resumes it, once it has taken the routine over.
        Component* host = nullptr;
        // Asleep until woken: the engine does not look at it in any frame.
        bool sleeping = false;
        // Its place among its host's sleeping routines while it is kept there.
        std::ptrdiff_t sleeping_at = -1;
        // Which sleep a waker was given for, so that an old waker cannot wake a later sleep.
        unsigned sleeps = 0;
        // Held weakly by wakers, which outlive the routine in whatever brings the news.
        std::shared_ptr<char> alive;

        Routine get_return_object()
        {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool is_done() const { return !m_handle || m_handle.done(); }
    // Hands the coroutine over to whoever resumes it from now on.
    Handle release() { return std::exchange(m_handle, {}); }

private:
    void reset()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }

    Handle m_handle;
};

// Suspends until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends for a number of seconds of application time. One object can be made once
// and awaited again and again; each await measures from the moment it begins.
class WaitSeconds {
public:
    explicit WaitSeconds(double seconds) : m_seconds(seconds) {}
    double seconds() const { return m_seconds; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}

private:
    double m_seconds = 0;
};

// Suspends until a condition holds, testing it once per frame. Where the news it waits for
// comes by a signal (a reply's finish, a freed slot), WaitWoken costs nothing while it waits.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> condition) : m_condition(std::move(condition)) {}

    bool await_ready() const { return m_condition(); }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}

private:
    std::function<bool()> m_condition;
};

} // namespace platform

namespace platform {

// Suspends until woken, unless a condition already holds: `arrange` hands a waker to whatever
// brings the news (a reply's finish, a freed slot). The routine is not looked at in any frame
// while it sleeps; once woken, it resumes in the routine step of that frame, if the step has
// not passed and the routine went to sleep in an earlier frame, or else in the next frame's.
class WaitWoken {
public:
    WaitWoken(std::function<bool()> ready, std::function<void(Waker)> arrange)
        : m_ready(std::move(ready)), m_arrange(std::move(arrange))
    {
    }

    bool await_ready() const { return m_ready && m_ready(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}

private:
    std::function<bool()> m_ready;
    std::function<void(Waker)> m_arrange;
};

} // namespace platform
