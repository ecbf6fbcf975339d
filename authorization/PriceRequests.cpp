/*
 * Builds the Spanish texts shown for a special-price request: a title with time, salesperson,
 * client and product, a detail with the quantity and the price asked, and the question confirmed
 * before approval. compared puts the asked price and the list price in the same terms, per main
 * unit for an agreed price (Pacto) and per unit sold otherwise. gapText turns that pair into a
 * percent below or above the list. requestListPrice takes the list price from the order line that
 * is marked for authorization. A list price that is not finite and above zero is treated as
 * unknown throughout.
 */
#include "authorization/PriceRequests.h"

#include "util/Formatting.h"

#include <cmath>

namespace korvel {

namespace {

QString requestTime(const XsDateTime& when)
{
    // Without a valid date nothing is shown, so the title starts with "[]"; a valid date with no
    // valid time reads as 00:00.
    if (!when.date.isValid())
        return {};
    const QTime time = when.time.isValid() ? when.time : QTime(0, 0);
    // Day, hour and minute are zero-padded to two digits and the year to four.
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(when.date.day(), 2, 10, QLatin1Char('0'))
        .arg(monthName(100 + when.date.month()))
        .arg(when.date.year(), 4, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

} // namespace

QString priceText(double value)
{
    // Rounding to nine significant digits hides binary noise, so 12.499999999999 reads as 12.5;
    // zero, NaN and infinities reach moneyText unchanged.
    if (std::isfinite(value) && value != 0)
        value = QString::number(value, 'g', 9).toDouble();
    return moneyText(value);
}

QString priceRequestTitle(const TAutorizaPrecio& r)
{
    return QLatin1Char('[') + requestTime(r.Solicitud) + QStringLiteral("] Vendedor: ") + r.Vendedor + QLatin1Char('\n')
        + r.Cliente + QLatin1Char('\n') + r.Producto;
}

namespace {

// The price asked and the list price in the same terms: per main unit for an
// agreed price, per unit sold otherwise.
struct Compared {
    double asked = 0;
    double list = 0;
    QString per; // " X " + main unit, or empty
};

Compared compared(const TAutorizaPrecio& r, double listPrice)
{
    if (r.Pacto > 0) {
        // For an agreed price the list price is divided by VUnidades, so a list of 120 with
        // VUnidades 12 compares as 10; a non-finite or non-positive VUnidades leaves it undivided.
        const double factor = std::isfinite(r.VUnidades) && r.VUnidades > 0 ? r.VUnidades : 1.0;
        return {r.Pacto, listPrice / factor, QStringLiteral(" X ") + r.UnidadPpal};
    }
    return {r.Precio, listPrice, {}};
}

// "  (12.50 % abajo)", "  (3.00 % arriba)", or nothing when equal.
QString gapText(double asked, double list)
{
    // No gap is shown unless the list price is above zero, a test that also rejects NaN, and the
    // asked price is finite.
    if (!(list > 0) || !std::isfinite(asked))
        return {};
    // An asked price of 87.5 against a list of 100 gives -12.5, shown as "12.50 % abajo".
    const double percent = (asked - list) / list * 100.0;
    // Gaps under 0.005 % would print as 0.00, so they count as equal.
    if (std::abs(percent) < 0.005)
        return {};
    return QStringLiteral("  (") + moneyText(std::abs(percent))
        + (percent < 0 ? QStringLiteral(" % abajo)") : QStringLiteral(" % arriba)"));
}

bool validList(double listPrice)
{
    return std::isfinite(listPrice) && listPrice > 0;
}

} // namespace

QString priceRequestDetail(const TAutorizaPrecio& r, double listPrice)
{
    const QString quantity = QStringLiteral("Cant: ") + moneyText(r.Cantidad) + QLatin1Char(' ') + r.Unidad;
    // An agreed price above zero replaces the plain price in the text; 0 or less means there is
    // none.
    QString text = r.Pacto > 0
        ? quantity + QStringLiteral("   Pactado: ") + priceText(r.Pacto) + QStringLiteral(" X ") + r.UnidadPpal
            + QLatin1Char(' ') + r.Moneda
        : quantity + QStringLiteral("   Precio: ") + priceText(r.Precio) + QLatin1Char(' ') + r.Moneda;
    if (validList(listPrice)) {
        const Compared c = compared(r, listPrice);
        text += QStringLiteral("\nLista: ") + priceText(c.list) + c.per + QLatin1Char(' ') + r.Moneda
            + gapText(c.asked, c.list);
    }
    return text;
}

double requestListPrice(const TPedido& order, const TAutorizaPrecio& r)
{
    const TDetalle* chosen = nullptr;
    for (const TDetalle& d : order.ArrayDetalle) {
        // A line qualifies only with the same product code, compared trimmed and
        // case-insensitively, and a REQ_AUTH of exactly "R".
        if (d.NuProducto.trimmed().compare(r.N123.trimmed(), Qt::CaseInsensitive) != 0 || d.REQ_AUTH != u"R")
            continue;
        // Quantities match within 1e-6 to absorb floating error; units are compared trimmed but
        // case-sensitively.
        const bool same = std::abs(d.Cantidad - r.Cantidad) < 1e-6 && d.Unidad.trimmed() == r.Unidad.trimmed();
        // The first qualifying line is kept as a fallback; a later line with the same quantity and
        // unit replaces it and ends the search.
        if (same || !chosen)
            chosen = &d;
        if (same)
            break;
    }
    // A chosen line whose PreOri is not finite and positive still yields 0, the value read as
    // unknown.
    return chosen && validList(chosen->PreOri) ? chosen->PreOri : 0.0;
}

QString approvalQuestion(const TAutorizaPrecio& r, double listPrice)
{
    // The asked price is needed even when the list price is unknown, so the comparison is always
    // made.
    const Compared c = compared(r, listPrice);
    QString text = QStringLiteral("¿Autorizar este precio?\n\n") + r.Producto + QLatin1Char('\n') + r.Cliente
        + QStringLiteral("\nCant: ") + moneyText(r.Cantidad) + QLatin1Char(' ') + r.Unidad
        + (r.Pacto > 0 ? QStringLiteral("\n\nPrecio pactado: ") : QStringLiteral("\n\nPrecio pedido: "))
        + priceText(c.asked) + c.per + QLatin1Char(' ') + r.Moneda + QStringLiteral("\nPrecio de lista: ");
    if (!validList(listPrice))
        return text + QStringLiteral("no disponible");
    return text + priceText(c.list) + c.per + QLatin1Char(' ') + r.Moneda + gapText(c.asked, c.list);
}

} // namespace korvel
