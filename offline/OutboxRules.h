#pragma once
// The outbox's rules, without any server or thread: what to do next with an
// order, what a lookup for it means, and what a failed request leaves.

#include "offline/Outbox.h"

#include <optional>

namespace korvel {

class ServiceError;

enum class OutboxStep {
    Wait,        // nothing now (sent, parked, in flight, or a lost answer still settling)
    LookUp,      // some content may be on the server: find out first
    SendChanges, // `Modificar_Carro` of the stored number with what the order has now
    Send,        // `Guardar_Carro`
    Park,        // an operation that needs a connection: the user decides
    Drop,        // cancelled, and the server cannot have it
};

// `fiscal`: the operation issues a fiscal document (never done from here).
OutboxStep nextStep(const OutboxEntry& entry, bool fiscal, qint64 nowMs, int settleMs);

enum class Reconciliation {
    Stored,                    // as it is now: sent
    StoredWithoutLaterChanges, // an earlier content: the user decides on the changes
    NotStored,                 // nothing of it: it may be sent
};
Reconciliation reconcile(const SavedOrderKey& current, const std::optional<StoredOrder>& found);

enum class FailureOutcome {
    NotSent,   // nothing reached the server: still pending, try later
    MaybeSent, // the request may have reached it: unknown, look up before anything else
    Refused,   // the server answered with a refusal
};
FailureOutcome classifyFailure(const ServiceError& e);

} // namespace korvel
