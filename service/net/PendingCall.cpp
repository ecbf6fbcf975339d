/*
 * Holds one outcome, a reply or an error, under a mutex; whichever of finish and fail comes first
 * wins and wakes every waiter, and the later one returns false. wait gives up after the timeout,
 * and take rethrows the error or hands over the reply.
 */
#include "service/net/PendingCall.h"

#include <chrono>

namespace korvel {

bool PendingCall::finish(HttpReply reply)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_reply || m_error)
            return false;
        m_reply = std::move(reply);
    }
    m_done.notify_all();
    return true;
}

bool PendingCall::fail(const ServiceError& error)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_reply || m_error)
            return false;
        m_error = error;
    }
    m_done.notify_all();
    return true;
}

bool PendingCall::isDone() const
{
    std::lock_guard lock(m_mutex);
    return m_reply || m_error;
}

void PendingCall::abandon(const ServiceError& error)
{
    fail(error);
    if (m_abort)
        m_abort();
}

bool PendingCall::wait(qint64 timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_reply || m_error; });
}

HttpReply PendingCall::take()
{
    std::lock_guard lock(m_mutex);
    if (m_error)
        throw *m_error;
    // Called before any outcome, take returns a default HttpReply.
    return m_reply ? std::move(*m_reply) : HttpReply{};
}

} // namespace korvel
