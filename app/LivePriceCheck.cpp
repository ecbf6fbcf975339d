/*
 * Builds a price check as a closure holding copies of the user's pricing and tax options: asked
 * with a service, credentials, an order and its catalogue-priced lines, it fetches the live price
 * changes and applies them to a copy of the order, returning both.
 */
#include "app/LivePriceCheck.h"

#include "shell/Session.h"

namespace korvel {

PriceCheck livePriceCheck(const Session& session)
{
    return livePriceCheck(userPricing(session), lineTaxOptionsOf(session.empresa()));
}

PriceCheck livePriceCheck(const UserPricing& pricing, const LineTaxOptions& tax)
{
    return [pricing, tax](Ikorvel& service, const QString& user, const QString& pass, const TPedido& order,
                          const QList<CataloguePrice>& lines) {
        PriceReview review;
        review.changes = livePriceChanges(service, user, pass, order, lines, pricing);
        review.order = order;
        applyPrices(review.order, review.changes, tax);
        return review;
    };
}

} // namespace korvel
