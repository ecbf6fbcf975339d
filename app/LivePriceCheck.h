#pragma once
// The live price check of order lines priced from the local catalogue, for
// the signed-in user: the product side works out the live prices, the order
// side the amounts. Built at each sign-in from a copy of what pricing needs,
// so the outbox worker can use it on its own thread.

#include "offline/CataloguePrices.h"
#include "orders/OrderMath.h"
#include "products/LivePrices.h"

namespace korvel {

class Session;

PriceCheck livePriceCheck(const Session& session);
PriceCheck livePriceCheck(const UserPricing& pricing, const LineTaxOptions& tax);

} // namespace korvel
