// The sandbox computes the same amounts with code of its own
// (server/orders/OrderMath.cpp), on purpose: the tests catch a fault here by
// the server's disagreeing figures. Keep them apart; both are tested against
// tests/taxes/data/tax-examples.csv.

#include "orders/OrderMath.h"

#include "util/Formatting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korvel {

namespace {

// A rate in percent as the factor of its amount: (rate + 100) / 100 - 1.
double factor(double rate)
{
    // In exact arithmetic this is rate / 100, so 16 gives a factor of 0.16 and 0 gives 0.
    return (rate + 100.0) / 100.0 - 1.0;
}

// Prints the value in exponent form with digits - 1 decimals and parses it back: 1234.567891234 at
// 9 digits prints as 1.23456789e+03 and returns 1234.56789. Zero and non-finite values come back
// unchanged.
double roundSignificant(double value, int digits)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    return std::strtod(buffer, nullptr);
}

} // namespace

LineTaxOptions lineTaxOptionsOf(const TEmpresa& empresa)
{
    return {empresa.OP_IEPS_SOBRE_IVA, empresa.TASA2_INC_BASEIVA};
}

void CalcularDetalle(TDetalle& d, const LineTaxOptions& o)
{
    const double iva = factor(d.TasaIVA);
    const double ieps = factor(d.TasaIEPS);
    d.SubTotal = d.Precio * d.Cantidad;
    d.Total_Tasa2 = factor(d.TasaTasa2) * d.SubTotal;
    // IVA is worked out before IEPS because option 1 takes IEPS over the IVA, while option 2 works
    // IVA out again over the IEPS.
    d.IVA = o.tasa2IncBaseIva ? iva * (d.SubTotal + d.Total_Tasa2) : iva * d.SubTotal;
    // With Precio 10, Cantidad 2, IVA 16, IEPS 8 and no Tasa2: option 0 gives IEPS 1.6 and IVA
    // 3.2, option 1 gives IEPS 0.08 × 23.2 = 1.856, and option 2 gives IEPS 1.6 and IVA 0.16 ×
    // 21.6 = 3.456.
    switch (o.iepsSobreIva) {
    case 0: d.IEPS = ieps * d.SubTotal; break;
    case 1: d.IEPS = ieps * (d.SubTotal + d.IVA); break;
    case 2:
        d.IEPS = ieps * d.SubTotal;
        d.IVA = o.tasa2IncBaseIva ? iva * (d.SubTotal + d.IEPS + d.Total_Tasa2) : iva * (d.SubTotal + d.IEPS);
        break;
    default: break; // any other option leaves IEPS as it was
    }
    d.Total = d.SubTotal + d.IVA + d.IEPS + d.Total_Tasa2;
}

OrderTotals sumLines(const TArrayDetalle& lines)
{
    OrderTotals t;
    for (const TDetalle& d : lines) {
        t.subTotal += d.SubTotal;
        t.iva += d.IVA;
        t.ieps += d.IEPS;
        t.total += d.Total;
        // Only "R" or an agreed price raises the flag; the "A" and "D" marks do not.
        if (d.REQ_AUTH == u"R" || d.PrecioPacto > 0)
            t.needsAuthorization = true;
    }
    return t;
}

void applyPrices(TPedido& order, const QList<PriceChange>& changes, const LineTaxOptions& options)
{
    // Changes are applied in order to every line with that number, so a later change for the same
    // line wins, and a number that no line has is skipped. The totals are summed again over all
    // lines even when nothing matched.
    for (const PriceChange& c : changes)
        for (TDetalle& d : order.ArrayDetalle)
            if (d.NuDetalle == c.nuDetalle) {
                d.Precio = c.newPrice;
                CalcularDetalle(d, options);
            }
    const OrderTotals t = sumLines(order.ArrayDetalle);
    order.SubTotal = t.subTotal;
    order.IVA = t.iva;
    order.IEPS = t.ieps;
    order.Total = t.total;
}

QString amount9Text(double value, const QLocale& locale)
{
    return moneyText(roundSignificant(value, 9), locale);
}

QString generalNumberText(double value, const QLocale& locale)
{
    QLocale plain = locale;
    // The locale is copied, so the caller's locale keeps its grouping. 1.5 prints as "1.5" and 2
    // prints as "2".
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', QLocale::FloatingPointShortest);
}

QString lineKey(const TDetalle& line, int folioTruperLinea)
{
    if (folioTruperLinea > 0 && !line.BarCode.isEmpty())
        return line.NuProducto + QLatin1Char('/') + line.BarCode;
    return line.NuProducto;
}

QString lineText(const TDetalle& line, int folioTruperLinea, const QLocale& locale)
{
    return line.Producto + QLatin1Char('\n') + generalNumberText(line.Cantidad, locale) + QLatin1Char(' ') + line.Unidad
        + QStringLiteral("  X  $ ") + amount9Text(line.Precio, locale) + QStringLiteral(" + IVA - ")
        + lineKey(line, folioTruperLinea);
}

QString lineDetail(const TDetalle& line, const QLocale& locale)
{
    QString text = amount9Text(line.Total, locale);
    // Any other mark, or none, leaves the total alone.
    if (line.REQ_AUTH == u"R")
        text += QStringLiteral(" - R*");
    else if (line.REQ_AUTH == u"A")
        text += QStringLiteral(" - A*");
    else if (line.REQ_AUTH == u"D")
        text += QStringLiteral(" - D*");
    return text;
}

} // namespace korvel
