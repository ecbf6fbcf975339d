/*
 * Builds the product list's strings for one product. productEntryText joins the descriptive
 * fields. productEntryDetail picks its layout by search kind, using listedUnit to find the unit a
 * key search matched and the pricing functions for the amount. productStateIcon maps a state
 * number to an icon name.
 */
#include "products/ProductEntry.h"

#include "util/Formatting.h"

namespace korvel {

bool isKeySearch(ProductSearchKind kind)
{
    return kind == ProductSearchKind::ClaveAlpha || kind == ProductSearchKind::ClaveNum;
}

QString productEntryText(const TProducto& p)
{
    QString text = p.Descripcion;
    // A part of only blanks is skipped, but a kept part is appended as it is, untrimmed.
    for (const QString* part : {&p.Modelo, &p.Fabricante, &p.Detalle})
        if (!part->trimmed().isEmpty())
            text += QLatin1Char(' ') + *part;
    return text;
}

int listedUnit(const TProducto& p, const QString& uFiltro)
{
    // The barcodes are checked in the order 2, 3, 4, so when two are equal the lower unit wins; an
    // empty search text matches an empty barcode.
    if (uFiltro == p.Barcode2)
        return 2;
    if (uFiltro == p.Barcode3)
        return 3;
    if (uFiltro == p.Barcode4)
        return 4;
    return 1;
}

QString taxNote(bool withTaxes)
{
    return withTaxes ? QStringLiteral(" con impuestos") : QStringLiteral(" + IVA");
}

QString productEntryDetail(const TProducto& p, ProductSearchKind kind, const QString& uFiltro, const PricingContext& c)
{
    const QString price = QStringLiteral("  $ ");
    if (!isKeySearch(kind)) {
        // With FOLIOTRUPERLINEA at 1 or more and a non-blank Barcode1, the key shows as
        // ID/Barcode1, e.g. 1234/567.
        const QString key = c.tax.folioTruperLinea >= 1 && !p.Barcode1.trimmed().isEmpty()
            ? p.ID + QLatin1Char('/') + p.Barcode1
            : p.ID;
        return QLatin1Char('[') + key + QStringLiteral("]  ") + moneyText(p.Existencia) + QLatin1Char(' ') + p.Unidad
            + price + moneyText(GetPrecioCteImp(p, 1, c)) + taxNote(true) + QLatin1Char('\n') + p.Categoria;
    }
    const int unit = listedUnit(p, uFiltro);
    const QString* names[] = {&p.Unidad, &p.Unidad2, &p.Unidad3, &p.Unidad4};
    double stock = p.Existencia;
    double amount = GetPrecioCte(p, unit, c);
    // For units 2 to 4 the letter price is multiplied by the unit's factor, e.g. 2.50 with a UXC
    // of 12 shows 30.00, and the stock goes through safeRatio with that factor.
    if (unit > 1) {
        const double uxc = unitFactor(p, unit);
        stock = safeRatio(uxc, p.Existencia);
        amount *= uxc;
    }
    return moneyText(stock) + QLatin1Char(' ') + *names[unit - 1] + price + moneyText(amount)
        + taxNote(c.tax.ivaIncluido) + QStringLiteral(" - ") + p.Categoria;
}

QString productStateIcon(int state)
{
    switch (state) {
    case 0: return QStringLiteral("vigente");
    case 3: return QStringLiteral("nuevo");
    case 1:
    case 2: return QStringLiteral("baja");
    default: return {};
    }
}

} // namespace korvel
