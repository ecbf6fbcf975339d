/*
 * Loads the catalogue fields the order code needs from productos into a ProductInfo, and answers
 * two questions about it: the unit level a line was sold in and the price behind a letter. One
 * list of column names serves both the select and the reads, so the numbering in
 * productInfoColumns and loadProduct must stay in step.
 */
#include "server/orders/ProductInfo.h"

#include "server/RecordRows.h"
#include "server/Store.h"

#include <cmath>

namespace korvel::sandbox {

int ProductInfo::levelOf(int nuMedida, double factor) const
{
    // First pass: the unit number and the factor must both match, and unit number 0 never matches.
    for (int k = 0; k < 5; ++k) {
        if (nuUnidad[k] == nuMedida && nuMedida != 0 && std::fabs(uxc[k] - factor) < 1e-9)
            return k + 1;
    }
    // Second pass, from level 2: the factor alone, skipping factor 1, because levels with no
    // stored UXC keep the default 1. With a box of 12 at level 2, unit number 0 and factor 12 give
    // 2.
    for (int k = 1; k < 5; ++k) {
        if (!unidad[k].isEmpty() && std::fabs(uxc[k] - factor) < 1e-9 && factor != 1)
            return k + 1;
    }
    return 1;
}

double ProductInfo::precioXLetra(const QString& letter) const
{
    if (letter.size() != 1)
        return 0;
    const char16_t c = letter.at(0).unicode();
    // 'A' reads precio[0] (Precio01) and 'T' reads precio[19]; lowercase letters and text longer
    // than one character give 0.
    if (c < u'A' || c > u'T')
        return 0;
    return precio[c - u'A'];
}

namespace {

QStringList productInfoColumns()
{
    QStringList columns{"ID",    "Descripcion", "ClaveProdServ", "NuEstado", "NuMoneda",
                        "Costo", "TasaIVA",     "TasaIEPS",      "Tasa2"};
    for (int k = 1; k <= 5; ++k)
        columns << numbered(u"NuUnidadMedida", k) << numbered(u"Unidad", k) << QStringLiteral("Barcode%1").arg(k);
    for (int k = 2; k <= 5; ++k)
        columns << numbered(u"UXC", k);
    for (int i = 1; i <= 20; ++i)
        columns << QStringLiteral("Precio%1").arg(i, 2, 10, QLatin1Char('0'));
    return columns;
}

const RowColumns kProductInfoColumns{"ProductInfo/productos", "productos", productInfoColumns()};

} // namespace

std::optional<ProductInfo> loadProduct(Store& store, const QString& id)
{
    // The id is trimmed before the lookup; no matching row gives nullopt.
    QSqlQuery q = store.exec(kProductInfoColumns.select() + QStringLiteral(" WHERE ID = ?"), {id.trimmed()});
    const Row row(q, kProductInfoColumns);
    if (!q.next())
        return std::nullopt;
    ProductInfo p;
    p.id = row.text(u"ID");
    p.descripcion = row.text(u"Descripcion");
    p.claveProdServ = row.text(u"ClaveProdServ");
    p.nuEstado = row.toInt(u"NuEstado");
    p.nuMoneda = row.toInt(u"NuMoneda");
    p.costo = row.toDouble(u"Costo");
    p.tasaIva = row.toDouble(u"TasaIVA");
    p.tasaIeps = row.toDouble(u"TasaIEPS");
    p.tasa2 = row.toDouble(u"Tasa2");
    for (int k = 1; k <= 5; ++k) {
        p.nuUnidad[k - 1] = row.toInt(numbered(u"NuUnidadMedida", k));
        p.unidad[k - 1] = row.text(numbered(u"Unidad", k));
        p.barcode[k - 1] = row.text(QStringLiteral("Barcode%1").arg(k));
    }
    // Only UXC2 to UXC5 exist, so uxc[0] keeps its default of 1.
    for (int k = 2; k <= 5; ++k)
        p.uxc[k - 1] = row.toDouble(numbered(u"UXC", k));
    for (int i = 0; i < 20; ++i)
        p.precio[i] = row.toDouble(QStringLiteral("Precio%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    return p;
}

QString claveUnidad(Store& store, int nuUnidadMedida)
{
    const QString key =
        store.scalar(QStringLiteral("SELECT ClaveUnidad FROM unidades WHERE NuUnidadMedida = ?"), {nuUnidadMedida})
            .toString();
    // An empty key falls back to "H87".
    return key.isEmpty() ? QStringLiteral("H87") : key;
}

} // namespace korvel::sandbox
