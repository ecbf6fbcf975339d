/*
 * Turns the service's purchase and sales records into list rows for the history screens, and
 * summarises costs. purchaseBlock frames one query's records between a branch header and product
 * row above, and a cost summary below that is fed by CostSummary. clientHistoryRows gives one
 * plain row per sale. branchRows builds the branch list, whose values[0] later selects the branch
 * for a query. Dates, amounts and currency codes come from shared formatting helpers.
 */
#include "history/PurchaseHistory.h"

#include "service/RecordHelpers.h"
#include "util/Formatting.h"

#include <cmath>

namespace korvel {
namespace {

RowIcon currencyIcon(int moneda)
{
    // Any currency other than 1 gets the dollar icon.
    return moneda == 1 ? RowIcon::Pesos : RowIcon::Dollars;
}

ListRow item(const QString& text, const QString& detail, RowIcon icon = RowIcon::None)
{
    ListRow row;
    row.text = text;
    row.detail = detail;
    row.icon = icon;
    return row;
}

ListRow marker(RowKind kind, const QString& text)
{
    ListRow row;
    row.kind = kind;
    row.text = text;
    return row;
}

// "Cant\nCost X Unidad".
QString quantityAndCost(const TCompras& r, double cost)
{
    return moneyText(r.Cant) + QLatin1Char('\n') + moneyText(cost) + QStringLiteral(" X ") + r.Unidad;
}

// "Fecha - Folio - MXN".
QString dateFolioCurrency(const TCompras& r)
{
    return historyDate(r.Fecha) + QStringLiteral(" - ") + r.Folio + QStringLiteral(" - ") + currencyCode(r.NuMoneda);
}

} // namespace

QString historyDate(const std::optional<XsDateTime>& date)
{
    // A missing or invalid date gives an empty string.
    if (!date || !date->date.isValid())
        return QString();
    const QDate d = date->date;
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(monthName(100 + d.month()))
        .arg(d.year());
}

ListRows branchRows(const TListaDBS& branches)
{
    ListRows rows{marker(RowKind::Header, QStringLiteral("Sucursales"))};
    const int count = rowCount(branches);
    for (int i = 0; i < count; ++i) {
        const TDBS& b = branches.ArrayDBS[std::size_t(i)];
        ListRow row = item(b.Nombre.toUpper(), QString());
        row.button = QStringLiteral("Historial");
        // values[0] is the branch's position in the service list, not its row index: the header
        // occupies row 0.
        row.values[0] = QString::number(i);
        row.values[1] = b.Nombre;
        row.values[2] = QString::number(b.Suc);
        rows.append(row);
    }
    return rows;
}

double CostSummary::costOf(const TCompras& record)
{
    // For example, a dollar record with Costo 10 and TC 20 costs 200. A non-finite result counts
    // as 0.
    const double cost = record.NuMoneda == 1 ? record.Costo : record.Costo * record.TC;
    return std::isfinite(cost) ? cost : 0.0;
}

void CostSummary::add(double cost)
{
    if (!std::isfinite(cost))
        cost = 0;
    // The first cost sets the maximum even when it is 0; later costs replace it only when larger.
    if (m_count == 0 || cost > m_max)
        m_max = cost;
    // A minimum of 0 means none has been seen yet, and zero costs never set it. Costs 0, 3 and 5
    // give minimum 3, maximum 5 and average 8/3 = 2.67; the zero still counts toward the average.
    if (cost != 0 && (m_min == 0 || cost < m_min))
        m_min = cost;
    m_sum += cost;
    ++m_count;
}

QString CostSummary::text() const
{
    return QStringLiteral("Minimo [") + moneyText(minimum()) + QStringLiteral("]    Maximo [") + moneyText(maximum())
        + QStringLiteral("]    Promedio [") + moneyText(average()) + QLatin1Char(']');
}

ListRows purchaseBlock(const TListaCompras& purchases, const QString& branchTitle, const HistoryProduct& product)
{
    const int count = rowCount(purchases);
    // An empty answer adds no rows at all, so no empty header is stacked.
    if (count == 0)
        return {};
    ListRows rows;
    // The four extra rows are the header, product, footer and summary.
    rows.reserve(count + 4);
    rows.append(marker(RowKind::Header, branchTitle));
    rows.append(item(product.name, product.key));

    CostSummary summary;
    for (int i = 0; i < count; ++i) {
        const TCompras& r = purchases.ArrayCompras[std::size_t(i)];
        // Each row shows Costo as recorded; only the summary converts it to pesos.
        rows.append(item(r.Proveedor + QLatin1Char('\n') + dateFolioCurrency(r), quantityAndCost(r, r.Costo),
                         currencyIcon(r.NuMoneda)));
        summary.add(CostSummary::costOf(r));
    }
    rows.append(marker(RowKind::Footer, QStringLiteral("Resumen de Costos")));
    rows.append(item(summary.text(), QString()));
    return rows;
}

ListRows clientHistoryRows(const TListaCompras& sales)
{
    const int count = rowCount(sales);
    ListRows rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const TCompras& r = sales.ArrayCompras[std::size_t(i)];
        // Sales rows show CostoImp, with supplier and date on a single line joined by " - ".
        rows.append(item(r.Proveedor + QStringLiteral(" - ") + dateFolioCurrency(r), quantityAndCost(r, r.CostoImp),
                         currencyIcon(r.NuMoneda)));
    }
    return rows;
}

} // namespace korvel
