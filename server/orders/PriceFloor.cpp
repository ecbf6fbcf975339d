/*
 * Computes the lowest price a seller may put on an order line without a manager's authorization.
 * manualPriceLetters gathers the usable price letters. lowestManualPrice turns each letter's
 * column into a before-tax price in the order's currency for the unit sold and keeps the minimum.
 * belowPriceFloor compares a line's price with that floor.
 */
#include "server/orders/PriceFloor.h"

#include "server/Access.h"
#include "server/orders/ProductInfo.h"

#include <algorithm>
#include <cmath>

namespace korvel::sandbox {

QStringList manualPriceLetters(const SessionUser& user, const QString& clientLetter)
{
    QStringList letters;
    // Skips empty text and any letter already added, so the first place a letter appears sets its
    // order.
    auto add = [&letters](const QString& letter) {
        if (!letter.isEmpty() && !letters.contains(letter))
            letters.append(letter);
    };
    for (const QString& letter : user.precio)
        add(letter.trimmed());
    // These characters are not trimmed; a space becomes a letter that prices at 0 and is skipped
    // later.
    for (QChar c : user.nivelPrecios)
        add(QString(c));
    add(clientLetter.trimmed());
    return letters;
}

std::optional<double> lowestManualPrice(const ProductInfo& product, double factor, const PriceFloorContext& context)
{
    std::optional<double> lowest;
    for (const QString& letter : context.letters) {
        double price = product.precioXLetra(letter) * factor;
        // A dollar product on a pesos order is multiplied by the rate (10 × 17.5 = 175); a pesos
        // product on a dollar order is divided, or gives 0 when there is no rate.
        if (context.orderCurrency == 1 && product.nuMoneda == 2)
            price *= context.tcVenta;
        else if (context.orderCurrency == 2 && product.nuMoneda == 1)
            price = context.tcVenta > 0 ? price / context.tcVenta : 0;
        if (context.taxes.ivaIncluido)
            price = precioSinImpuestos(price, product.tasaIva, product.tasaIeps, product.tasa2, context.taxes);
        // Unpriced columns (0), negative or NaN prices are skipped, so they never set a floor of
        // zero.
        if (!std::isfinite(price) || price <= 0)
            continue;
        if (!lowest || price < *lowest)
            lowest = price;
    }
    return lowest;
}

// With a floor of 90 the limit is about 89.9899999; 89.99 passes and 89.98 is below.
bool belowPriceFloor(double precio, std::optional<double> floor)
{
    // The slack: 90 - 89.99 is 0.0100000000000051 in binary, and no more than a cent.
    return floor && precio < *floor - 0.01 - 1e-9 * std::max(1.0, *floor);
}

} // namespace korvel::sandbox
