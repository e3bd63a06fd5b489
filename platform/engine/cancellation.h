#pragma once

#include <functional>
#include <memory>

namespace platform {

class CancellationSource;

// The listening side of a cancellation source: work that can be stopped holds one and asks
// to be told when its source is cancelled. A token made on its own never cancels.
class CancellationToken {
public:
    CancellationToken() = default;

    bool is_cancelled() const;
    // Called once, on the thread that cancels; at once when the source is already cancelled.
    // Returns an identity for `forget`.
    int on_cancel(std::function<void()> listener) const;
    void forget(int listener) const;

private:
    friend class CancellationSource;
    struct State;
    explicit CancellationToken(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    std::shared_ptr<State> m_state;
};

// Cancels the work that holds its tokens. One source serves one piece of work; it stays
// cancelled once cancelled.
class CancellationSource {
public:
    CancellationSource();

    CancellationToken token() const { return CancellationToken(m_state); }
    void cancel();
    bool is_cancelled() const;

private:
    std::shared_ptr<CancellationToken::State> m_state;
};

} // namespace platform
