#pragma once
// One request handed from the worker that waits for it to the network thread
// that runs it. The first outcome wins (the answer, an error, or a cancel) and
// wakes the worker; later ones are dropped, so a late answer never reaches a
// caller that has given up.

#include "service/Transport.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace korvel {

class PendingCall {
public:
    explicit PendingCall(HttpRequest request) : m_request(std::move(request)) {}

    const HttpRequest& request() const { return m_request; }

    // Each returns false when an outcome was already set.
    bool finish(HttpReply reply);
    bool fail(const ServiceError& error);
    bool isDone() const;

    // Abandons the call: `error` becomes its outcome unless it has one, and
    // the network thread is told to drop the request. Safe from any thread.
    void abandon(const ServiceError& error);
    // Set once by the network thread's owner before the call is submitted.
    void setAbort(std::function<void()> abort) { m_abort = std::move(abort); }

    // Blocks the worker until there is an outcome, at most `timeoutMs`;
    // false when that time ran out.
    bool wait(qint64 timeoutMs);
    // The answer, or throws the error.
    HttpReply take();

private:
    const HttpRequest m_request;
    std::function<void()> m_abort;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::optional<HttpReply> m_reply;
    std::optional<ServiceError> m_error;
};

} // namespace korvel
