#include "offline/OutboxRules.h"

#include "service/ServiceError.h"

namespace korvel {

OutboxStep nextStep(const OutboxEntry& e, bool fiscal, qint64 nowMs, int settleMs)
{
    if (e.state != OutboxState::Pending && e.state != OutboxState::Unknown)
        return OutboxStep::Wait;
    // Changing a stored order to what it has now can be repeated safely.
    if (e.modifyStored && e.nuPedido > 0)
        return OutboxStep::SendChanges;
    if (!e.attempts.isEmpty() || e.state == OutboxState::Unknown) {
        // A request cut on this side may still be on its way to the server's
        // store: it is given a moment before the lookup.
        if (nowMs - e.lastAttemptMs < settleMs)
            return OutboxStep::Wait;
        return e.attempts.isEmpty() ? (e.cancelled ? OutboxStep::Drop : OutboxStep::Send) : OutboxStep::LookUp;
    }
    if (e.cancelled)
        return OutboxStep::Drop;
    return fiscal ? OutboxStep::Park : OutboxStep::Send;
}

Reconciliation reconcile(const SavedOrderKey& current, const std::optional<StoredOrder>& found)
{
    if (!found || found->nuPedido <= 0)
        return Reconciliation::NotStored;
    return found->key.sameContent(current) ? Reconciliation::Stored : Reconciliation::StoredWithoutLaterChanges;
}

FailureOutcome classifyFailure(const ServiceError& e)
{
    switch (e.kind()) {
    case ServiceError::Kind::Transport: return e.requestNotSent() ? FailureOutcome::NotSent : FailureOutcome::MaybeSent;
    case ServiceError::Kind::Description: return FailureOutcome::NotSent;
    case ServiceError::Kind::Fault:
    case ServiceError::Kind::Usage: return FailureOutcome::Refused;
    case ServiceError::Kind::Malformed:
    case ServiceError::Kind::Cancelled: return FailureOutcome::MaybeSent;
    }
    return FailureOutcome::MaybeSent;
}

} // namespace korvel
