/*
 * Gives the display word of the statistics kind, and ends a list with a product-filter footer,
 * which is added only when a filter is set.
 */
#include "statistics/StatRow.h"

namespace korvel {

QString kindName(StatisticsKind kind)
{
    return kind == StatisticsKind::Ventas ? QStringLiteral("Ventas") : QStringLiteral("Compras");
}

ListRow filterFooter(const ProductFilter& filter)
{
    return footerRow(filter.name, QStringLiteral("Filtro Aplicado por Producto"));
}

void appendFilterFooter(ListRows& rows, const ProductFilter& filter)
{
    if (!filter.isEmpty())
        rows.append(filterFooter(filter));
}

} // namespace korvel
