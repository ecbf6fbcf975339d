/*
 * Every copy of the token points to one mutex-guarded flag and handler. setHandler refuses once
 * the token is cancelled, so a handler is either stored before cancel runs it or never stored at
 * all.
 */
#include "service/net/CancelToken.h"

#include <mutex>

namespace korvel {

struct CancelToken::State {
    std::mutex mutex;
    bool cancelled = false;
    std::function<void()> handler;
};

CancelToken::CancelToken() : m_state(std::make_shared<State>())
{}

void CancelToken::cancel() const
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled)
            return;
        m_state->cancelled = true;
        handler = std::move(m_state->handler);
        m_state->handler = nullptr;
    }
    // The handler runs after the lock is released, so a handler that calls back into the token
    // cannot deadlock on its mutex.
    if (handler)
        handler();
}

bool CancelToken::isCancelled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

bool CancelToken::setHandler(std::function<void()> handler) const
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->cancelled)
        return false;
    m_state->handler = std::move(handler);
    return true;
}

void CancelToken::clearHandler() const
{
    std::lock_guard lock(m_state->mutex);
    m_state->handler = nullptr;
}

} // namespace korvel
