#pragma once
// The order outbox: new orders that could not be confirmed on the server,
// kept in the local database (`outbox_orders`) until they are, through
// restarts and kills. Each order has a state:
//   pending    waits to be sent; the server certainly does not have it;
//   sending    a request is on its way (written before it leaves);
//   unknown    a request may have reached the server: it is looked up before
//              anything is sent again;
//   sent       on the server, with its number;
//   attention  waits for the user, with the reason (a refusal, changes made
//              after an earlier send got through, prices that changed, an
//              operation that needs a connection).
// Each content that was sent without a known outcome is kept as an attempt
// (total and line count under the order's fixed capture date and time), so
// that a lookup finds the order whatever the user changed afterwards.
//
// Every method is one short transaction on the calling thread's connection;
// a database failure throws OutboxError.

#include "IkorvelRecords.h"
#include "offline/CataloguePrices.h"
#include "offline/LocalDatabase.h"
#include "offline/ServerOrders.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace korvel {

enum class OutboxState { Pending = 0, Sending = 1, Unknown = 2, Sent = 3, Attention = 4 };

enum class OutboxAttention {
    None = 0,
    Refused = 1,         // the server said no (credit, authorization, validation)
    Differs = 2,         // stored as `nuPedido` without the changes made afterwards
    NeedsConnection = 3, // an invoice, ticket or delivery: never done without the server
    PricesChanged = 4,   // lines priced offline whose live price is another
};

// The state's text on the outbox page.
QString outboxStateText(OutboxState state);

struct OutboxEntry {
    qint64 id = 0;
    QString owner;  // the user name as signed in
    QString server; // the service address it is sent to
    int nuUser = 0;
    TPedido order;     // what the user has now; Fecha and Hora are the capture key
    int operation = 0; // the send panel's operation
    QDate fechaEntrega;
    bool needsAuthorization = false;
    OutboxState state = OutboxState::Pending;
    OutboxAttention attention = OutboxAttention::None;
    QString reason;
    int nuPedido = 0;          // sent: its number; Differs: the number it is stored under
    bool modifyStored = false; // the user chose to send the later changes to `nuPedido`
    bool cancelled = false;    // dropped by the user: deleted unless the server has it
    QList<SavedOrderKey> attempts;
    QList<CataloguePrice> pricedOffline; // the lines priced from the local catalogue, not yet checked
    qint64 lastAttemptMs = 0;            // since the epoch
    int tries = 0;
    QDateTime updated;

    SavedOrderKey key() const { return savedOrderKey(order, nuUser); }
    bool waiting() const { return state != OutboxState::Sent; }
};

class OutboxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Outbox {
public:
    explicit Outbox(LocalDatabase database);

    // Creates the tables when missing (safe to call from every thread).
    void ensureSchema();
    // At start: a request that was on its way when the program ended may
    // have arrived. Turns `sending` into `unknown`; returns how many.
    int recoverInterrupted();

    // A new order, in `entry.state` (usually sending); returns its id.
    qint64 add(const OutboxEntry& entry);
    // The user changed the order (its capture key stays).
    void replaceOrder(qint64 id, const TPedido& order, int operation, const QDate& fechaEntrega,
                      bool needsAuthorization);
    // The lines still priced only from the local catalogue.
    void setPricedOffline(qint64 id, const QList<CataloguePrice>& lines);
    // The live prices replace those of the catalogue: the order as it is now
    // waits for the user, who saw them in `reason`.
    void markPricesChanged(qint64 id, const TPedido& repriced, const QString& reason);

    // A request with this content is about to leave.
    void markSending(qint64 id, const SavedOrderKey& sent, qint64 nowMs);
    // Its outcome is not known.
    void markUnknown(qint64 id);
    // Nothing reached the server, or it refused: that content is not stored.
    void markNotStored(qint64 id, const SavedOrderKey& sent, OutboxState next);
    // No earlier content is on the server.
    void clearAttempts(qint64 id);
    void markSent(qint64 id, int nuPedido, const QString& note = {});
    void markAttention(qint64 id, OutboxAttention kind, const QString& reason, int nuPedido = 0);

    // The user's choices on the outbox page.
    void sendChanges(qint64 id); // Differs: change the stored order to what it has now
    void retry(qint64 id);       // Refused / PricesChanged: send again as it is
    // Deleted when the server cannot have it; else deleted unless the
    // lookup finds it.
    void cancel(qint64 id);
    void remove(qint64 id);

    std::optional<OutboxEntry> entry(qint64 id) const;
    // The user's orders on that server, oldest first; sent ones of `sentSince` and later only.
    QList<OutboxEntry> entries(const QString& owner, const QString& server, const QDate& sentSince) const;
    // Every order of every user, oldest first (tests and tools).
    QList<OutboxEntry> all() const;
    // Sent orders updated before `day` are forgotten.
    int purgeSentBefore(const QDate& day);

private:
    QSqlDatabase db() const;
    LocalDatabase m_database;
};

} // namespace korvel
