#pragma once
// A cancel flag shared between whoever may abandon a call (the user interface)
// and the call itself (a worker and the network thread). Copies share one
// state; every member is safe from any thread.

#include "service/ServiceError.h"

#include <QString>

#include <functional>
#include <memory>

namespace korvel {

class CancelToken {
public:
    CancelToken();

    // Sets the flag and runs the registered handler once; later calls do nothing.
    void cancel() const;
    bool isCancelled() const;

    // While a request is in flight, `handler` is what cancelling it means
    // (waking the waiting worker, aborting the request). Returns false, and
    // keeps nothing, when the token is already cancelled. The handler runs on
    // the cancelling thread, never under the caller's locks.
    bool setHandler(std::function<void()> handler) const;
    void clearHandler() const;

    bool operator==(const CancelToken& other) const { return m_state == other.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// What a caller receives for an abandoned call.
inline QString cancelledText()
{
    return QStringLiteral("Operación cancelada");
}

inline ServiceError cancelledError()
{
    return ServiceError(ServiceError::Kind::Cancelled, cancelledText());
}

} // namespace korvel
