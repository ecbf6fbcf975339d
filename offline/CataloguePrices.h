#pragma once
// Order lines priced from the local catalogue, and their check against the
// live prices before the order is sent: nothing leaves with a price the user
// did not see. A line keeps what its price was worked out from (unit level
// and, from the product file, the price letter) so the live price is worked
// out the same way.

#include "IkorvelRecords.h"

#include <QList>
#include <QString>

#include <functional>

namespace korvel {

class Ikorvel;

struct CataloguePrice {
    int nuDetalle = 0;
    int unitLevel = 1; // 1 to 5
    QString letter;    // the product file's price letter; empty for the client's default
    bool operator==(const CataloguePrice&) const = default;
};

// A line priced from the catalogue whose live price is another.
struct PriceChange {
    int nuDetalle = 0;
    QString producto;
    double oldPrice = 0; // unit price without taxes (`Precio`)
    double newPrice = 0;
};

struct PriceReview {
    QList<PriceChange> changes;
    TPedido order; // the order with the live prices (amounts and totals recomputed)
};

// The live prices of `lines` of `order`; throws ServiceError. Supplied by the
// application (it knows the signed-in user's price letters and the company's
// options); safe to call from any thread.
using PriceCheck = std::function<PriceReview(Ikorvel& service, const QString& user, const QString& pass,
                                             const TPedido& order, const QList<CataloguePrice>& lines)>;

// The marks without the line `nuDetalle` (removed, or priced again).
QList<CataloguePrice> withoutLine(const QList<CataloguePrice>& marks, int nuDetalle);

// The reason shown for lines whose price changed, one per line
// ("CLAVO 1\": $10.00 → $11.50").
QString priceChangesText(const QList<PriceChange>& changes);

// Stored form: "3:1:;5:2:A" (line, unit level, letter); items that do not
// read are skipped.
QString cataloguePricesText(const QList<CataloguePrice>& marks);
QList<CataloguePrice> cataloguePricesFromText(const QString& text);

} // namespace korvel
