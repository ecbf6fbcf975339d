#pragma once
// The sales or purchases of one day: by branch and warehouse (TListaInfo1)
// and, for the branch chosen there, by category (TListaInfo2).

#include "statistics/StatRow.h"

#include "IkorvelRecords.h"

#include <QDate>

namespace korvel {

// The text of a day row: the branch name (by position, else the row's own
// `Sucursal`) and, for a warehouse of a named branch, "/" and its name.
QString dayRowText(const TInfo1& row, const TListaDBS& branches);

// Header, one row per branch and warehouse with its "Mas" button (values:
// DB, NuAlmacen, name) and, with more than one row, the day's sum row and
// the filter footer.
ListRows dayBranchRows(const TListaInfo1& day, const TListaDBS& branches, const QDate& date,
                       const ProductFilter& filter);

// The name a day row stands for: its value "3", or "Todas las Sucursales"
// for the sum row.
QString dayRowName(const ListRow& dayRow);

// The categories of the day row chosen in the branch list.
ListRows dayCategoryRows(const TListaInfo2& categories, const ListRow& dayRow, const QDate& date,
                         const ProductFilter& filter);

} // namespace korvel
