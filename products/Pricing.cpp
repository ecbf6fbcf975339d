// The sandbox removes taxes from a price with code of its own
// (server/orders/OrderMath.cpp), on purpose: the tests catch a fault here by
// the server's disagreeing figures. Keep them apart; both are tested against
// tests/taxes/data/tax-examples.csv.

#include "products/Pricing.h"

#include "shell/Session.h"
#include "util/Formatting.h"
#include "util/LenientReaders.h"

#include <algorithm>

namespace korvel {

namespace {

constexpr int kPesos = 1;
constexpr int kDollars = 2;

// A small tolerance so that "lower by more than 0.01" is decided on the
// amounts as shown, not on binary noise (100 - 99.99 is 0.0100000000000051).
constexpr double kAuthorizationMargin = 0.01 + 1e-9;

bool isDollarOrder(const PricingContext& c)
{
    // Prices are in dollars only inside an active dollar order; outside an order, dollar products
    // are shown in pesos.
    return c.order.active && c.order.currency == Currency::Dollars;
}

// Converts a price of the product into the currency prices are shown in.
// Without an exchange rate nothing is converted (a division by 0 would
// show an infinite price).
double toOrderCurrency(const TProducto& p, double price, const PricingContext& c)
{
    const double tc = c.tax.tcVenta;
    if (tc <= 0)
        return price;
    // With tcVenta 20, a dollar product at 5 shows as 100 in pesos, and a peso product at 100
    // shows as 5 in a dollar order. Zero or negative prices are not divided.
    if (!isDollarOrder(c))
        return p.NuMoneda == kDollars ? price * tc : price;
    return p.NuMoneda == kPesos && price > 0 ? price / tc : price;
}

} // namespace

TaxOptions taxOptions(const TEmpresa& e)
{
    TaxOptions t;
    t.ivaIncluido = e.IVAIncluido;
    t.iepsSobreIva = e.OP_IEPS_SOBRE_IVA;
    t.tasa2IncBaseIva = e.TASA2_INC_BASEIVA;
    t.tcVenta = e.TC_VentaCredito;
    t.editablePrices = e.OP_AUTHPEDIDOPRECIO == u"T";
    t.agreedPrices = e.OP_AUTOGEN_PRECIOPACTO == u"T";
    t.folioTruperLinea = e.FOLIOTRUPERLINEA;
    return t;
}

PricingContext pricingContext(const Session& s, const OrderPricing& order)
{
    return pricingContext({s.np(1), s.np(2), s.np(3), s.np(4)}, order, taxOptions(s.empresa()));
}

PricingContext pricingContext(const std::array<QString, 4>& userLetters, const OrderPricing& order,
                              const TaxOptions& tax)
{
    PricingContext c;
    // A non-blank client letter replaces all four user letters, so every unit level is priced at
    // the client's letter.
    const bool clientLetter = !order.clientLetter.trimmed().isEmpty();
    c.letters = userLetters;
    if (clientLetter)
        c.letters.fill(order.clientLetter);
    c.order = order;
    c.tax = tax;
    return c;
}

Rates productRates(const TProducto& p)
{
    // Negative rates count as 0, so no tax formula ever subtracts.
    return {std::max(0.0, p.TasaIVA), std::max(0.0, p.TasaIEPS), std::max(0.0, p.Tasa2)};
}

double GetPrecioXLetra(const TProducto& p, const QString& letter)
{
    // Letters 'A' to 'T' pick Precio01 to Precio20 ('C' gives Precio03). Lowercase letters, any
    // other letter or a multi-character string give 0.
    if (letter.size() != 1)
        return 0;
    const double prices[20] = {p.Precio01, p.Precio02, p.Precio03, p.Precio04, p.Precio05, p.Precio06, p.Precio07,
                               p.Precio08, p.Precio09, p.Precio10, p.Precio11, p.Precio12, p.Precio13, p.Precio14,
                               p.Precio15, p.Precio16, p.Precio17, p.Precio18, p.Precio19, p.Precio20};
    const char16_t c = letter.at(0).unicode();
    return c >= u'A' && c <= u'T' ? prices[c - u'A'] : 0;
}

double unitFactor(const TProducto& p, int level)
{
    switch (level) {
    case 1: return 1;
    case 2: return p.UXC2;
    case 3: return p.UXC3;
    case 4: return p.UXC4;
    case 5: return p.UXC5;
    // Levels outside 1 to 5 give a factor of 0, which zeroes any price multiplied by it.
    default: return 0;
    }
}

double GetPrecioCte(const TProducto& p, int level, const PricingContext& c)
{
    // Only levels 1 to 4 have a letter; level 5 and anything else price at 0.
    if (level < 1 || level > 4)
        return 0;
    return GetPrecioXLetra(p, c.letters[std::size_t(level - 1)]);
}

double CalcularImpuestos(TaxDirection direction, double g, const Rates& r, bool tasa2Inc, int option)
{
    const double iva = r.iva, ieps = r.ieps, t2 = r.tasa2;
    // Adds taxes to the net price P. Example with IVA 16, IEPS 8, no Tasa2, Tasa2 not in the IVA
    // base: option 0 gives 100 × 1.24 = 124, and options 1 and 2 give 100 × 1.16 × 1.08 = 125.28.
    if (direction == TaxDirection::Add) {
        const double P = g, V = iva / 100, E = ieps / 100, T = t2 / 100;
        if (!tasa2Inc) {
            double G = P * (1 + V);
            if (ieps > 0) {
                if (option == 0)
                    G = P * (1 + V + E);
                else if (option == 1 || option == 2)
                    G = P * (1 + V) * (1 + E);
            }
            if (t2 > 0)
                G += P * T;
            return G;
        }
        // With Tasa2 in the IVA base, option 2 applies IVA on top of P plus IEPS and Tasa2, and
        // option 1 applies IEPS to P plus the IVA amount. Any other option charges IVA alone.
        switch (option) {
        case 0: return P * (1 + E + T) + V * P * (1 + T);
        case 1: {
            const double A = P * (1 + T);
            const double W = A * V;
            return A + W + E * (P + W);
        }
        case 2: return P * (1 + E + T) * (1 + V);
        default: return P * (1 + V);
        }
    }

    // Removes taxes from a gross price. The fallback strips IVA only: 116 with IVA 16 gives 100.
    const double start = g / (100 + iva) * 100;
    if (ieps > 0 && t2 == 0) {
        switch (option) {
        // These invert the Add example: option 0 gives 124 / 124 × 100 = 100; option 1 gives
        // 125.28 / 116 × 100 = 108, then 108 / 1.08 = 100.
        case 0: return g / (100 + iva + ieps) * 100;
        case 1: return g / (100 + iva) * 100 / ((100 + ieps) / 100);
        case 2: return g / (100 + ieps) * 100 / ((100 + iva) / 100);
        default: return start;
        }
    }
    if (ieps == 0 && t2 > 0)
        return tasa2Inc ? g / (100 + iva) * 100 / ((100 + t2) / 100) : g / (100 + iva + t2) * 100;
    if (ieps > 0 && t2 > 0) {
        switch (option) {
        case 0: return g / (100 + iva + ieps + t2) * 100;
        case 1:
            return tasa2Inc ? g / (100 + iva) * 100 / ((100 + ieps + t2) / 100)
                            : g / (100 + iva) * 100 / ((100 + ieps) / 100);
        case 2:
            return tasa2Inc ? g / (100 + iva) * 100 / ((100 + ieps + t2) / 100)
                            : g / (100 + ieps) * 100 / ((100 + iva) / 100);
        default: return start;
        }
    }
    return start;
}

double CalcPrecio(const TProducto& p, double price, const PricingContext& c)
{
    const double converted = toOrderCurrency(p, price, c);
    // When the company's prices include IVA, only the currency is converted; otherwise the
    // product's taxes are added.
    if (c.tax.ivaIncluido)
        return converted;
    return CalcularImpuestos(TaxDirection::Add, converted, productRates(p), c.tax.tasa2IncBaseIva, c.tax.iepsSobreIva);
}

QString priceInfoLine(const PricingContext& c)
{
    return (isDollarOrder(c) ? QStringLiteral("Precios en USD con Impuestos 1x")
                             : QStringLiteral("Precios en MXN con Impuestos 1x"))
        + moneyText(c.tax.tcVenta);
}

double GetPrecioCteImp(const TProducto& p, int level, const PricingContext& c)
{
    return CalcPrecio(p, GetPrecioCte(p, level, c), c);
}

LinePrice newLinePrice(const TProducto& p, const LinePriceInput& in, const PricingContext& c)
{
    const Rates rates = productRates(p);
    auto withoutTaxes = [&](double price) {
        return CalcularImpuestos(TaxDirection::Remove, price, rates, c.tax.tasa2IncBaseIva, c.tax.iepsSobreIva);
    };
    // The base is the level's user or client letter, unless the line came from the product file
    // with its own single letter.
    double base = GetPrecioCte(p, in.unitLevel, c);
    if (in.fromProductFile && in.letter.size() == 1)
        base = GetPrecioXLetra(p, in.letter);
    // The base is multiplied by the units per package of the level, which is 1 for level 1.
    base *= unitFactor(p, in.unitLevel);
    const double tc = c.tax.tcVenta;
    // This conversion follows c.order.currency alone, whether or not the order is active.
    const bool dollarOrder = c.order.currency == Currency::Dollars;
    if (tc > 0) {
        if (!dollarOrder && p.NuMoneda == kDollars)
            base *= tc;
        else if (dollarOrder && p.NuMoneda == kPesos && base > 0)
            base /= tc;
    }
    // The line price ends up net of taxes: when prices include IVA the taxes are removed, and
    // otherwise the base is already net.
    if (c.tax.ivaIncluido)
        base = withoutTaxes(base);

    LinePrice out;
    const double agreed = readAmount(in.agreedPrice);
    // An unreadable, zero or negative agreed price gives 0; any other is stored without taxes.
    out.precioPacto = agreed > 0 ? withoutTaxes(agreed) : 0;
    if (c.tax.editablePrices && in.fromProductFile) {
        // An emptied price field keeps the line's price and asks for nothing.
        const double typed = withoutTaxes(readAmount(in.typedPrice));
        if (typed > 0) {
            if (base - typed > kAuthorizationMargin)
                out.reqAuth = QStringLiteral("R");
            // A typed price replaces the base whether it is higher or lower; only one lower by
            // more than a cent needs authorization.
            base = typed;
            out.typed = true;
        }
    }
    out.precio = base;
    return out;
}

} // namespace korvel
