/*
 * Builds the product file's view as plain values. letterChoices lists the letters a user may pick.
 * LlenarExpedientePro computes every label and unit row from the product and a pricing context.
 * applyQuantity and applyAgreedPrice patch an existing view when only the quantity or the agreed
 * price changes. supplierSheetCode derives the number used for the supplier's sheet.
 */
#include "products/ProductFileView.h"

#include "catalog/ProductState.h"
#include "products/ProductEntry.h"
#include "util/Formatting.h"
#include "util/LenientReaders.h"

namespace korvel {

QStringList letterChoices(const TProducto& p, const QString& nivelPrecios)
{
    QStringList choices{QStringLiteral("Default")};
    // E.g. NivelPrecios "ACX" with Precio01 at 10 and Precio03 at 0 gives Default, A: C has no
    // price and X lies past T.
    for (char16_t c = u'A'; c <= u'T'; ++c) {
        const QString letter(QChar{c});
        if (nivelPrecios.contains(letter) && GetPrecioXLetra(p, letter) > 0)
            choices << letter;
    }
    return choices;
}

ProductFileView LlenarExpedientePro(const TProducto& p, const QString& letter, const PricingContext& c, bool capture,
                                    const QString& quantity)
{
    ProductFileView v;
    v.headline = p.ID + QStringLiteral(" | ") + p.Barcode1;
    v.descripcion = p.Descripcion;
    v.clave = p.ID;
    v.claveRemplazo = p.IDRem;
    v.categoria = p.Categoria;
    v.subcategoria = p.SubCategoria;
    v.existencia = moneyText(p.Existencia) + QLatin1Char(' ') + p.Unidad;
    v.fabricante = p.Fabricante;
    v.modelo = p.Modelo;
    v.detalle = p.Detalle;
    v.estado = productStateText(p.NuEstado, QString());
    v.captureVisible = capture;
    v.historyVisible = c.order.hasClient;
    v.fichaVisible = c.tax.folioTruperLinea > 0;
    v.agreedVisible = capture && c.tax.editablePrices && c.tax.agreedPrices;
    v.pricesEditable = c.tax.editablePrices;
    v.agreedLabel = p.Unidad + QLatin1Char(' ') + p.Modelo;

    const QString names[5] = {p.Unidad, p.Unidad2, p.Unidad3, p.Unidad4, p.Unidad5};
    const QString models[5] = {p.Modelo, p.Modelo2, p.Modelo3, p.Modelo4, p.Modelo5};
    // Only a one-character letter prices by letter. "Default" or empty uses each level's effective
    // letter through GetPrecioCte, so unit 5 then gets 0.
    const bool byLetter = letter.size() == 1;
    const int only = p.OP_UNIDADDEVENTA;
    bool anyShown = false;
    for (int k = 1; k <= 5; ++k) {
        UnitRow& row = v.units[std::size_t(k - 1)];
        const double factor = unitFactor(p, k);
        const double base = byLetter ? GetPrecioXLetra(p, letter) * factor : GetPrecioCte(p, k, c) * factor;
        row.price = moneyText(CalcPrecio(p, base, c));
        row.label = names[k - 1] + bracketedSuffix(models[k - 1]);
        row.addText = quantity + QLatin1Char(' ') + row.label;
        // Units 2 to 5 with a factor of exactly 1 are disabled and hidden. OP_UNIDADDEVENTA at 0
        // shows every other unit; a value of 1 to 5 shows only that unit, e.g. 3 shows unit 3
        // alone, and only if its factor is not 1.
        row.enabled = k == 1 || factor != 1.0;
        row.shown = k == 1 ? (only == 0 || only == 1) : (factor != 1.0 && (only == 0 || only == k));
        anyShown = anyShown || row.shown;
    }
    v.info = priceInfoLine(c);
    v.precioVenta = QStringLiteral("$ ") + v.units[0].price + QLatin1Char(' ')
        + (c.order.active && c.order.currency == Currency::Dollars ? QStringLiteral("USD") : QStringLiteral("MXN"))
        + taxNote(true);
    v.pricesVisible = c.order.hasClient && anyShown;
    return v;
}

void applyQuantity(ProductFileView& v, const QString& quantity)
{
    // Only units 1 to 4 are rewritten; unit 5's add text keeps the quantity it was built with.
    for (int k = 0; k < 4; ++k)
        v.units[std::size_t(k)].addText = quantity + QLatin1Char(' ') + v.units[std::size_t(k)].label;
}

void applyAgreedPrice(ProductFileView& v, const TProducto& p, const QString& agreedText)
{
    const double agreed = readAmount(agreedText);
    if (agreed <= 0)
        return;
    // E.g. an agreed price of 10 with a UXC2 of 12 shows 120.00 for unit 2.
    for (int k = 1; k <= 4; ++k)
        v.units[std::size_t(k - 1)].price = moneyText(agreed * unitFactor(p, k));
}

int supplierSheetCode(const TProducto& p)
{
    // E.g. key "AB-7" with Barcode1 " 12 345" gives 12345; a text that is not numeric or is out of
    // int range gives 0.
    QString code = (p.ID.contains(QLatin1Char('-')) ? p.Barcode1 : p.ID).trimmed();
    code.remove(QLatin1Char(' '));
    code.remove(QLatin1Char(','));
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok ? n : 0;
}

} // namespace korvel
