#pragma once
// The live prices of order lines priced from the local catalogue: each line's
// product is asked of the server by its key and priced again exactly as the
// product screens priced it when the line was added (same unit level, same
// letter, the order's client letter and currency, the user's letters and the
// company's options).

#include "IkorvelRecords.h"
#include "offline/CataloguePrices.h"
#include "products/Pricing.h"

#include <QList>
#include <QString>

#include <array>

namespace korvel {

class Ikorvel;
class Session;

// What a price depends on besides the product and the order: copied from
// the session so it can be used on any thread.
struct UserPricing {
    std::array<QString, 4> letters; // `Npc1`..`Npc4`
    TaxOptions tax;
};
UserPricing userPricing(const Session& session);

// The context an order line of `order` is priced in.
PricingContext orderLineContext(const UserPricing& user, const TPedido& order);

// The lines whose live unit price differs from the one they have (by more
// than half a cent). A product the server no longer lists is left to the
// server's own refusal. Throws ServiceError.
QList<PriceChange> livePriceChanges(Ikorvel& service, const QString& user, const QString& pass, const TPedido& order,
                                    const QList<CataloguePrice>& lines, const UserPricing& pricing);

} // namespace korvel
