/*
 * Builds the day's branch list and, for a chosen branch row, its category list. Each list is a
 * header, one item row per answer record and, with two or more records, a sum row in cents and the
 * filter footer. Branch rows carry DB, NuAlmacen and the name in their values, so a later pick can
 * ask for that branch's categories and name the category list.
 */
#include "statistics/DayLists.h"

#include "statistics/Amounts.h"
#include "statistics/BranchLists.h"
#include "statistics/DateTexts.h"

#include "service/RecordHelpers.h"
#include "util/Formatting.h"

namespace korvel {
namespace {

const QString& allBranches()
{
    static const QString text = QStringLiteral("Todas las Sucursales");
    return text;
}

// A sum row has the sum icon and -1 in its first two values, where a branch row keeps its DB and
// NuAlmacen.
ListRow sumRow(const QString& text, const QString& secondLine, qint64 cents)
{
    ListRow row = itemRow(text, secondLine, centsText(cents), RowIcon::Sum);
    row.values[0] = row.values[1] = QStringLiteral("-1");
    return row;
}

} // namespace

QString dayRowText(const TInfo1& r, const TListaDBS& branches)
{
    const QString name = branchNameAt(branches, r.DB).value_or(r.Sucursal);
    // Example: a branch named Centro, NuAlmacen 2 and Nombre Bodega give "Centro/Bodega";
    // NuAlmacen 0 or an empty Sucursal gives just the name.
    return (r.NuAlmacen != 0 && !r.Sucursal.isEmpty()) ? name + QLatin1Char('/') + r.Nombre : name;
}

ListRows dayBranchRows(const TListaInfo1& day, const TListaDBS& branches, const QDate& date,
                       const ProductFilter& filter)
{
    const int count = rowCount(day);
    ListRows rows;
    // Room for the header, every record, the sum row and the footer.
    rows.reserve(count + 3);
    rows.append(headerRow(QStringLiteral("SUCURSALES - ") + dayTitle(date)));

    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        const TInfo1& r = day.ArrayInfo1[std::size_t(i)];
        const QString name = branchNameAt(branches, r.DB).value_or(r.Sucursal);
        const QString text = dayRowText(r, branches);
        QString secondLine = QLatin1Char(' ') + moneyText(r.Credito) + QStringLiteral(" | ") + moneyText(r.Contado);
        if (!filter.isEmpty())
            secondLine += QStringLiteral(" | Cant: ") + quantityText(r.Cant) + QLatin1Char(' ') + filter.unit;
        ListRow row = itemRow(text, secondLine, amountText(r.Total), RowIcon::Branch);
        row.button = QStringLiteral("Mas");
        row.values[0] = QString::number(r.DB);
        row.values[1] = QString::number(r.NuAlmacen);
        row.values[2] = name;
        rows.append(row);
        // Totals are added as cents rather than doubles, so rounding noise does not build up in
        // the sum row.
        sum += toCents(r.Total);
    }

    if (count > 1) {
        const TInfo1& first = day.ArrayInfo1.front();
        // The sum row is dated by the first record when it carries a valid date, else by the day
        // asked for.
        const QDate firstDate = first.Fecha && first.Fecha->date.isValid() ? first.Fecha->date : date;
        ListRow row = sumRow(QStringLiteral("SUMA GLOBAL ") + shortDate(firstDate),
                             QStringLiteral("Suma Total de Sucursales"), sum);
        // The sum row also gets a Mas button, so all branches together can be picked for
        // categories.
        row.button = QStringLiteral("Mas");
        rows.append(row);
        appendFilterFooter(rows, filter);
    }
    return rows;
}

QString dayRowName(const ListRow& dayRow)
{
    return isSumRow(dayRow) ? allBranches() : dayRow.values[2];
}

ListRows dayCategoryRows(const TListaInfo2& categories, const ListRow& dayRow, const QDate& date,
                         const ProductFilter& filter)
{
    const QString name = dayRowName(dayRow);
    const int count = rowCount(categories);
    ListRows rows;
    rows.reserve(count + 3);
    rows.append(headerRow(name + QStringLiteral(" > ") + dayTitle(date) + QStringLiteral(" > Categoría")));

    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        const TInfo2& r = categories.ArrayInfo2[std::size_t(i)];
        // With a product filter, every row is labelled with the filter's name instead of its
        // category.
        ListRow row = itemRow(!filter.isEmpty() ? filter.name : r.Categoria,
                              QStringLiteral(" Crédito: ") + amountText(r.Credito) + QStringLiteral(" y Contado ")
                                  + amountText(r.Contado),
                              amountText(r.Total), RowIcon::Category);
        row.values[0] = QString::number(r.DB);
        row.values[1] = QString::number(r.NuAlmacen);
        rows.append(row);
        sum += toCents(r.Total);
    }

    // As in the branch list, a single category gets neither a sum row nor a footer.
    if (count > 1) {
        rows.append(sumRow(QStringLiteral("SUMA GLOBAL"),
                           QStringLiteral("Suma de Categorías \"") + name + QLatin1Char('"'), sum));
        appendFilterFooter(rows, filter);
    }
    return rows;
}

} // namespace korvel
