#pragma once
// What the statistics lists say with their rows: the three values of an item
// say what it stands for ("1" the branch position or period, "2" and "3"
// what each list says; sum rows carry -1), the sales or purchases kind, and
// the footer of a list filtered by a product.

#include "shell/Handoffs.h"
#include "shell/ListRow.h"

#include <QString>

namespace korvel {

// A sum row (its values say -1 too, but so do the rows of an answer for
// every branch).
inline bool isSumRow(const ListRow& row)
{
    return row.kind == RowKind::Item && row.icon == RowIcon::Sum;
}

// Sales or purchases, as the type picker of the statistics menu says.
enum class StatisticsKind : quint8 { Ventas, Compras };
QString kindName(StatisticsKind kind); // "Ventas" or "Compras"

// The footer that ends a list with a sum row while a filter is set.
ListRow filterFooter(const ProductFilter& filter);
// Appends the filter footer when a filter is set.
void appendFilterFooter(ListRows& rows, const ProductFilter& filter);

} // namespace korvel
