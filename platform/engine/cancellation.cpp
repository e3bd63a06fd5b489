#include "platform/engine/cancellation.h"

#include <map>
#include <utility>

namespace platform {

struct CancellationToken::State {
    bool cancelled = false;
    int next_listener = 1;
    std::map<int, std::function<void()>> listeners;
};

bool CancellationToken::is_cancelled() const
{
    return m_state && m_state->cancelled;
}

int CancellationToken::on_cancel(std::function<void()> listener) const
{
    if (!m_state)
        return 0;
    if (m_state->cancelled) {
        listener();
        return 0;
    }
    const int identity = m_state->next_listener++;
    m_state->listeners.emplace(identity, std::move(listener));
    return identity;
}

void CancellationToken::forget(int listener) const
{
    if (m_state)
        m_state->listeners.erase(listener);
}

CancellationSource::CancellationSource() : m_state(std::make_shared<CancellationToken::State>()) {}

void CancellationSource::cancel()
{
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    // A listener may forget others or itself while it runs, so they are taken out first.
    auto listeners = std::exchange(m_state->listeners, {});
    for (auto& [identity, listener] : listeners)
        listener();
}

bool CancellationSource::is_cancelled() const
{
    return m_state->cancelled;
}

} // namespace platform
