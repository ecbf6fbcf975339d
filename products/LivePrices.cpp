/*
 * Rechecks the prices of order lines that were priced from the local catalogue. For each marked
 * line it asks the server for the product by its key, once per key. It reprices the line with
 * newLinePrice in the order's pricing context and reports the lines whose price moved. userPricing
 * takes a snapshot of the session's letters and tax options so that the repricing needs no
 * session.
 */
#include "products/LivePrices.h"

#include "service/Ikorvel.h"
#include "shell/Session.h"

#include <QHash>

#include <algorithm>
#include <optional>

#include <cmath>

namespace korvel {

UserPricing userPricing(const Session& session)
{
    // An empty OrderPricing has no client letter, so the resulting letters are the user's own
    // four.
    const PricingContext c = pricingContext(session, OrderPricing{});
    return {c.letters, c.tax};
}

PricingContext orderLineContext(const UserPricing& user, const TPedido& order)
{
    OrderPricing o;
    o.active = true;
    o.hasClient = true;
    o.currency = currencyFromNumber(order.NuMoneda);
    o.clientLetter = order.Cliente.NuPrecio;
    o.clientName = order.Cliente.Nombre;
    return pricingContext(user.letters, o, user.tax);
}

QList<PriceChange> livePriceChanges(Ikorvel& service, const QString& user, const QString& pass, const TPedido& order,
                                    const QList<CataloguePrice>& lines, const UserPricing& pricing)
{
    const PricingContext context = orderLineContext(pricing, order);
    // A key maps to nullopt when the server did not list it, so a missing product is also asked
    // only once.
    QHash<QString, std::optional<TProducto>> live; // by key, asked once each
    QList<PriceChange> changes;
    for (const CataloguePrice& mark : lines) {
        const auto line = std::find_if(order.ArrayDetalle.begin(), order.ArrayDetalle.end(),
                                       [&](const TDetalle& d) { return d.NuDetalle == mark.nuDetalle; });
        // Marks whose detail number is no longer in the order are skipped.
        if (line == order.ArrayDetalle.end())
            continue;
        const QString key = line->NuProducto.trimmed().toUpper();
        if (key.isEmpty())
            continue;
        auto known = live.find(key);
        if (known == live.end()) {
            std::optional<TProducto> found;
            const TListaProducto answer = service.ListaProducto_ConsultaXClave(user, pass, QStringLiteral("@") + key);
            // The answer may hold several products. Only an exact key match counts, after trimming
            // and ignoring case, and the last match wins.
            for (const TProducto& p : answer.ArrayProducto)
                if (p.ID.trimmed().toUpper() == key)
                    found = p;
            known = live.insert(key, found);
        }
        if (!known.value())
            continue;
        LinePriceInput in;
        in.unitLevel = mark.unitLevel;
        in.fromProductFile = !mark.letter.isEmpty();
        in.letter = mark.letter;
        const double now = newLinePrice(*known.value(), in, context).precio;
        // Example: 10.000 against 10.004 is not reported, while 10.00 against 10.01 is.
        if (std::abs(now - line->Precio) > 0.005)
            changes << PriceChange{line->NuDetalle, line->Producto, line->Precio, now};
    }
    return changes;
}

} // namespace korvel
