/*
 * Reads sale or purchase lines for a date range from the store as MovementLine values, and
 * category names by number. The two column sets share the same aliases, so movementLines reads
 * either query the same way. It appends the date bounds and the optional company, warehouse and
 * product conditions with positional parameters in the same order as the placeholders. Amounts
 * become whole cents as each row is read, so later sums are exact integer additions.
 */
#include "server/statistics/Movements.h"

#include "server/RecordRows.h"
#include "server/Store.h"
#include "server/TextHelpers.h"

#include <QSqlQuery>

#include <cmath>

namespace korvel::sandbox {
namespace {

// Sales and purchase lines with the same names, amounts in pesos.
const RowColumns kSalesLines{
    "Movements/ventas_mov",
    "ventas_mov m JOIN ventas v ON v.FolioVenta = m.FolioVenta LEFT JOIN productos p ON p.ID = m.ID",
    {"v.NuEmpresa", "v.NuAlmacen", "v.Fecha", "IFNULL(p.NuCategoria, 0) AS NuCategoria", "m.ID",
     "IFNULL(p.Descripcion, m.Descripcion) AS Descripcion",
     "(m.Importe - m.Descuento) * (CASE WHEN v.NuMoneda = 1 THEN 1 ELSE v.TipoCambio END) AS Neto",
     "m.Total * (CASE WHEN v.NuMoneda = 1 THEN 1 ELSE v.TipoCambio END) AS Bruto", "v.Credito",
     "m.Cantidad * m.VUnidades AS Piezas", "v.FormaPago", "v.FolioVenta AS Documento"}};
// The upper bound is exclusive, and rows with a nonzero Cancelada are never read.
const char* const kSalesWhere = " WHERE v.Cancelada = 0 AND v.Fecha >= ? AND v.Fecha < ?";

const RowColumns kPurchaseLines{
    "Movements/compras_mov",
    "compras_mov m JOIN compras v ON v.NuCompra = m.NuCompra LEFT JOIN productos p ON p.ID = m.ID",
    {"v.NuEmpresa", "v.NuAlmacen", "v.Fecha", "IFNULL(p.NuCategoria, 0) AS NuCategoria", "m.ID",
     "IFNULL(p.Descripcion, m.ID) AS Descripcion",
     "m.SubTotal * (CASE WHEN v.NuMoneda = 1 THEN 1 ELSE v.TC END) AS Neto",
     "m.Total * (CASE WHEN v.NuMoneda = 1 THEN 1 ELSE v.TC END) AS Bruto", "v.Credito",
     "m.Cant * m.VUnidades AS Piezas", "'' AS FormaPago", "v.NuCompra AS Documento"}};
// Purchases are filtered by date only; no cancellation column is tested.
const char* const kPurchaseWhere = " WHERE v.Fecha >= ? AND v.Fecha < ?";

// Rounds to the nearest cent with halves away from zero: 0.125 gives 13 and -0.125 gives -13. NaN
// or infinite amounts become 0, because llround has no defined result for them.
qint64 cents(double amount)
{
    return std::isfinite(amount) ? qint64(std::llround(amount * 100.0)) : 0;
}

} // namespace

QList<MovementLine> movementLines(Store& store, Flow flow, const MovementFilter& f)
{
    const RowColumns& columns = flow == Flow::Sales ? kSalesLines : kPurchaseLines;
    QString sql = columns.select() + QLatin1String(flow == Flow::Sales ? kSalesWhere : kPurchaseWhere);
    // These two values match the first two placeholders, which come before any added condition.
    // to.addDays(1) turns the inclusive last day into the exclusive bound, so a one-day filter on
    // day D reads Fecha >= D and < D+1 and keeps every time during D.
    QVariantList values{storeDate(f.from), storeDate(f.to.addDays(1))};
    // 0 is a real company here; only negative values mean every company.
    if (f.company >= 0) {
        sql += QStringLiteral(" AND v.NuEmpresa = ?");
        values.append(f.company);
    }
    // Both -1 and 0 mean every warehouse, since only positive numbers add the condition.
    if (f.almacen > 0) {
        sql += QStringLiteral(" AND v.NuAlmacen = ?");
        values.append(f.almacen);
    }
    // The trimmed text is both tested and bound, so a blank product means every product and
    // padding around an ID is ignored.
    if (!f.product.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND m.ID = ?");
        values.append(f.product.trimmed());
    }
    QList<MovementLine> out;
    QSqlQuery q = store.exec(sql, values);
    const Row row(q, columns);
    while (q.next()) {
        MovementLine l;
        l.company = row[u"NuEmpresa"].toInt();
        l.almacen = row[u"NuAlmacen"].toInt();
        // Fecha is parsed once and split into date and time, so the views can group by day and
        // keep the latest hour.
        const QDateTime when = dateTimeFromStore(row[u"Fecha"].toString());
        l.date = when.date();
        l.time = when.time();
        l.category = row[u"NuCategoria"].toInt();
        l.product = row[u"ID"].toString();
        l.descripcion = row[u"Descripcion"].toString();
        l.netCents = cents(row[u"Neto"].toDouble());
        l.grossCents = cents(row[u"Bruto"].toDouble());
        l.credit = row[u"Credito"].toInt() != 0;
        l.baseUnits = row[u"Piezas"].toDouble();
        l.formaPago = row[u"FormaPago"].toString();
        l.document = row[u"Documento"].toInt();
        // Rows whose Fecha does not parse to a valid date are dropped, so they are never counted
        // in a default period.
        if (l.date.isValid())
            out.append(l);
    }
    return out;
}

const RowColumns kCategoriasColumns{"Movements/categorias", "categorias", {"NuCategoria", "Descripcion"}};

QHash<int, QString> categoryNames(Store& store)
{
    QHash<int, QString> names;
    QSqlQuery q = store.exec(kCategoriasColumns.select());
    const Row row(q, kCategoriasColumns);
    while (q.next())
        names.insert(row[u"NuCategoria"].toInt(), row[u"Descripcion"].toString());
    return names;
}

QString categoryName(const QHash<int, QString>& names, int category)
{
    const auto it = names.constFind(category);
    // Category 0, which the line queries give to products missing from productos, reads "Sin
    // categoría" unless the table names it.
    return it == names.constEnd() ? QStringLiteral("Sin categoría") : it.value();
}

} // namespace korvel::sandbox
