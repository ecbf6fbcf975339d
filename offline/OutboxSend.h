#pragma once
// One order of the outbox taken one step further against the server: looked
// up, sent, changed or parked. Runs on the outbox worker's thread (or a test's).

#include "offline/Outbox.h"
#include "offline/OutboxRules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace korvel {

class Ikorvel;

struct OutboxCredentials {
    QString user;
    QString pass;
    int nuUser = 0;
};

// A line priced from the local catalogue whose live price is another.
struct PriceChange {
    int nuDetalle = 0;
    QString producto;
    double oldPrice = 0;
    double newPrice = 0;
};
// The live prices of the lines priced offline; throws ServiceError.
using PriceCheck = std::function<QList<PriceChange>(Ikorvel&, const OutboxCredentials&, const OutboxEntry&)>;

enum class OutboxPass {
    Done,        // the order moved on (sent, parked, dropped)
    Waiting,     // nothing to do for it now
    Unreachable, // the server could not be reached: stop, try again later
    Lost,        // an answer was lost: try again later
};

// Whether an operation of the send panel issues a fiscal document.
bool isFiscalOperation(int operation);

// The reason shown for lines whose price changed ("CLAVO 1\" $10.00 → $11.50").
QString priceChangesText(const QList<PriceChange>& changes);

OutboxPass advanceOrder(Ikorvel& service, Outbox& store, const OutboxEntry& entry, const OutboxCredentials& who,
                        const QDate& today, qint64 nowMs, int settleMs, const PriceCheck& priceCheck = {});

} // namespace korvel
