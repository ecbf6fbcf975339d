/*
 * Carries out one pass of the outbox for a single entry against the service. nextStep chooses the
 * work, and a lookup may first settle earlier attempts and then choose again. Each result is
 * written back through the Outbox mark methods, and an OutboxPass tells the caller how the pass
 * ended. Service errors become Unreachable, Lost, or a Refused attention through classifyFailure.
 * markSending is written before Guardar_Carro, so a run that ends mid-request leaves a sending row
 * for recoverInterrupted.
 */
#include "offline/OutboxSend.h"

#include "service/Ikorvel.h"
#include "util/Formatting.h"

#include <optional>

namespace korvel {

namespace {

QString fiscalNote()
{
    return QStringLiteral("Guardado como pedido, sin facturar: facture desde la lista de pedidos.");
}

// Compares the stored order, through the line count and total of its key, with what the order has
// now.
QString differsText(const OutboxEntry& e, const StoredOrder& stored)
{
    return QStringLiteral("El pedido quedó registrado con el número %1 con %2 línea(s) por %3; ahora tiene %4 "
                          "línea(s) por %5. Envíe los cambios o déjelo como quedó.")
        .arg(stored.nuPedido)
        .arg(stored.key.lineCount)
        .arg(moneyText(stored.key.total))
        .arg(e.order.ArrayDetalle.size())
        .arg(moneyText(e.order.Total));
}

} // namespace

// Operations numbered 3 and above count as fiscal: 2 is not, while 3 and 4 are.
bool isFiscalOperation(int operation)
{
    return operation >= 3;
}

// For example, three changes give the headline "Cambiaron los precios de 3 productos desde el
// catálogo local.", followed by the details.
QString pricesChangedReason(const QList<PriceChange>& changes)
{
    // The first line is what the outbox list shows of it.
    const QString headline = changes.size() == 1
        ? QStringLiteral("Cambió el precio de 1 producto desde el catálogo local.")
        : QStringLiteral("Cambiaron los precios de %1 productos desde el catálogo local.").arg(changes.size());
    return headline
        + QStringLiteral("\nEl pedido tiene ahora los precios del servidor: acéptelos para enviarlo, o ábralo "
                         "para revisarlo.\n")
        + priceChangesText(changes);
}

OutboxPass advanceOrder(Ikorvel& service, Outbox& store, const OutboxEntry& start, const OutboxCredentials& who,
                        const QDate& today, qint64 nowMs, int settleMs, const PriceCheck& priceCheck)
{
    // Works on a copy. After a NotStored lookup, the copy is reset by hand so that nextStep can be
    // asked again.
    OutboxEntry e = start;
    const bool fiscal = isFiscalOperation(e.operation);
    OutboxStep step = nextStep(e, fiscal, nowMs, settleMs);

    // Only a refusal writes to the row. Unreachable and Lost leave the row as it is, for a later
    // pass.
    auto failed = [&](const ServiceError& error) {
        switch (classifyFailure(error)) {
        case FailureOutcome::NotSent: return OutboxPass::Unreachable;
        case FailureOutcome::MaybeSent: return OutboxPass::Lost;
        case FailureOutcome::Refused: break;
        }
        store.markAttention(e.id, OutboxAttention::Refused, error.message());
        return OutboxPass::Done;
    };

    // Nothing is sent with a price the user did not see: the lines priced
    // from the catalogue are checked first; nothing when they hold.
    auto checkPrices = [&]() -> std::optional<OutboxPass> {
        if (e.pricedOffline.isEmpty())
            return std::nullopt;
        if (!priceCheck)
            return OutboxPass::Waiting; // not before the live prices can be asked for
        try {
            const PriceReview review = priceCheck(service, who.user, who.pass, e.order, e.pricedOffline);
            if (!review.changes.isEmpty()) {
                store.markPricesChanged(e.id, review.order, pricesChangedReason(review.changes));
                return OutboxPass::Done;
            }
            // The checked lines are cleared on disk, so the next pass does not ask for them again.
            store.setPricedOffline(e.id, {});
        } catch (const ServiceError& error) {
            return failed(error);
        }
        return std::nullopt;
    };

    if (step == OutboxStep::LookUp) {
        std::optional<StoredOrder> found;
        try {
            found = findStoredOrder(service, who.user, who.pass, e.attempts);
        } catch (const ServiceError& error) {
            // Any failure other than NotSent counts as Lost here, including a refusal, so the row
            // never goes to attention from a lookup.
            return classifyFailure(error) == FailureOutcome::NotSent ? OutboxPass::Unreachable : OutboxPass::Lost;
        }
        switch (reconcile(e.key(), found)) {
        case Reconciliation::Stored:
            store.markSent(e.id, found->nuPedido, fiscal ? fiscalNote() : QString());
            return OutboxPass::Done;
        case Reconciliation::StoredWithoutLaterChanges:
            // A cancelled order whose earlier content is on the server is kept as sent under that
            // number.
            if (e.cancelled)
                store.markSent(e.id, found->nuPedido, QStringLiteral("Registrado antes de cancelarse en el equipo"));
            else
                store.markAttention(e.id, OutboxAttention::Differs, differsText(e, *found), found->nuPedido);
            return OutboxPass::Done;
        case Reconciliation::NotStored: break;
        }
        // Nothing was found, so the local copy is set to pending with no attempts. nextStep then
        // gives Drop, SendChanges, Park or Send without waiting for the settle time again.
        store.clearAttempts(e.id);
        e.attempts.clear();
        e.state = OutboxState::Pending;
        step = nextStep(e, fiscal, nowMs, settleMs);
    }

    switch (step) {
    case OutboxStep::Wait:
    case OutboxStep::LookUp: return OutboxPass::Waiting;
    case OutboxStep::Drop: store.remove(e.id); return OutboxPass::Done;
    case OutboxStep::Park:
        store.markAttention(e.id, OutboxAttention::NeedsConnection,
                            QStringLiteral("Facturar, generar ticket o entregar necesita conexión con el servidor. "
                                           "Abra el pedido y envíelo de nuevo con conexión, o guárdelo como pedido."));
        return OutboxPass::Done;
    case OutboxStep::SendChanges: {
        if (const std::optional<OutboxPass> stopped = checkPrices())
            return *stopped;
        TPedido changed = e.order;
        changed.NuPedido = e.nuPedido;
        try {
            // Only an order still in capture or a quotation can be changed.
            const TListaPedido stored = service.Lista_CarroXID(who.user, who.pass, e.nuPedido);
            // A missing row gives -1, which is refused like any step other than 0, 8 and 9.
            const int paso = rowCount(stored) > 0 ? stored.ArrayPedido.front().NuPaso : -1;
            if (paso != 0 && paso != 8 && paso != 9) {
                store.markAttention(e.id, OutboxAttention::Differs,
                                    QStringLiteral("El pedido %1 ya está en proceso en el servidor y no puede "
                                                   "modificarse: capture lo agregado en un pedido nuevo.")
                                        .arg(e.nuPedido),
                                    e.nuPedido);
                return OutboxPass::Done;
            }
            changed.NuPaso = paso;
            const int code = service.Modificar_Carro(who.user, who.pass, changed);
            // Only code 5 counts as success; any other code becomes a refusal with its message.
            if (code == 5)
                store.markSent(e.id, e.nuPedido);
            else
                store.markAttention(e.id, OutboxAttention::Refused, modificarCarroMessage(code));
        } catch (const ServiceError& error) {
            return failed(error);
        }
        return OutboxPass::Done;
    }
    case OutboxStep::Send: break;
    }

    if (const std::optional<OutboxPass> stopped = checkPrices())
        return *stopped;
    // For PPD orders the client's credit is checked before sending; a refusal keeps the server's
    // reason.
    if (e.order.MetodoPago == u"PPD") {
        try {
            QString reason;
            if (!service.SelePuedeDarCredito(who.user, who.pass, e.order.Cliente.NuClienteKorvel, 1, reason)) {
                store.markAttention(e.id, OutboxAttention::Refused, reason);
                return OutboxPass::Done;
            }
        } catch (const ServiceError& error) {
            return failed(error);
        }
    }
    // A delivery date earlier than today is refused; an invalid or unset date skips this check.
    if (e.fechaEntrega.isValid() && today > e.fechaEntrega) {
        store.markAttention(e.id, OutboxAttention::Refused,
                            QStringLiteral("La fecha de entrega no puede ser menor a la fecha de hoy"));
        return OutboxPass::Done;
    }

    const SavedOrderKey key = e.key();
    // Written before the request, so a kill during Guardar_Carro leaves the row sending with this
    // attempt on disk.
    store.markSending(e.id, key, nowMs);
    int code = 0;
    int nuCarro = 0;
    try {
        code = service.Guardar_Carro(who.user, who.pass, e.order, nuCarro);
    } catch (const ServiceError& error) {
        switch (classifyFailure(error)) {
        case FailureOutcome::NotSent:
            // Only this content is removed. markNotStored turns the row unknown if earlier
            // attempts remain.
            store.markNotStored(e.id, key, OutboxState::Pending);
            return OutboxPass::Unreachable;
        case FailureOutcome::MaybeSent: store.markUnknown(e.id); return OutboxPass::Lost;
        case FailureOutcome::Refused:
            // Kept as an attempt: a resend looks it up first.
            store.markAttention(e.id, OutboxAttention::Refused, error.message());
            return OutboxPass::Done;
        }
    }
    // If the lookup finds nothing, control falls through: code 1 is not 2, so the row ends below
    // with guardarCarroMessage(1).
    if (code == 1) {
        // "Ya existe": an earlier send got through; found by its key it is this one.
        try {
            if (const std::optional<int> found = findStoredOrder(service, who.user, who.pass, key)) {
                store.markSent(e.id, *found);
                return OutboxPass::Done;
            }
        } catch (const ServiceError&) {
            store.markUnknown(e.id);
            return OutboxPass::Lost;
        }
    }
    if (code == 2) {
        if (nuCarro > 0) {
            store.markSent(e.id, nuCarro);
            return OutboxPass::Done;
        }
        store.markUnknown(e.id); // saved, says the server, without its number: looked up
        return OutboxPass::Lost;
    }
    // Any other code removes this attempt and sets state 4 in one statement, then a second
    // statement writes the reason.
    store.markNotStored(e.id, key, OutboxState::Attention);
    store.markAttention(e.id, OutboxAttention::Refused, guardarCarroMessage(code));
    return OutboxPass::Done;
}

} // namespace korvel
