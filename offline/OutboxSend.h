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

enum class OutboxPass {
    Done,        // the order moved on (sent, parked, dropped)
    Waiting,     // nothing to do for it now
    Unreachable, // the server could not be reached: stop, try again later
    Lost,        // an answer was lost: try again later
};

// Whether an operation of the send panel issues a fiscal document.
bool isFiscalOperation(int operation);

// The reason shown when live prices replaced those of the catalogue.
QString pricesChangedReason(const QList<PriceChange>& changes);

OutboxPass advanceOrder(Ikorvel& service, Outbox& store, const OutboxEntry& entry, const OutboxCredentials& who,
                        const QDate& today, qint64 nowMs, int settleMs, const PriceCheck& priceCheck = {});

} // namespace korvel
