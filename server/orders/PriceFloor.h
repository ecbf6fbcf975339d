#pragma once
// The company server's own price rule for order lines: a seller may give a
// line any price he could pick by hand on the product file (a column of one
// of his four letters, of his `NivelPrecios` or of the order client's letter,
// for the unit sold, in the order's currency, before taxes); a line priced
// more than a cent below the lowest of them needs a manager's authorization,
// whatever the client marked on it.

#include "server/orders/OrderMath.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvel::sandbox {

struct ProductInfo;
struct SessionUser;

// Every letter the user may price a line with: his four, those of his
// `NivelPrecios` and the client's own letter (trimmed), each once.
QStringList manualPriceLetters(const SessionUser& user, const QString& clientLetter);

struct PriceFloorContext {
    QStringList letters;
    int orderCurrency = 1; // 1 pesos, 2 dollars
    double tcVenta = 0;    // pesos per dollar
    TaxOptions taxes;
};

// The lowest price before taxes of those letters for `factor` base units of
// the product, or nothing when no letter has a price (the price is then
// typed and no column bounds it).
std::optional<double> lowestManualPrice(const ProductInfo& product, double factor, const PriceFloorContext& context);

// A price more than 0.01 below the floor (a cent of rounding is allowed).
bool belowPriceFloor(double precio, std::optional<double> floor);

} // namespace korvel::sandbox
