#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace platform {

// A routine that waits across frames: a C++20 coroutine whose first step runs inside
// the call that makes it, and which the engine resumes once per frame while it waits.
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

// Suspends until a condition holds, testing it once per frame.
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
