#pragma once
// The year of one branch (or of all) by week or by month: the period list
// with its sum row, and the categories of one period or of the whole year.

#include "statistics/StatRow.h"
#include "statistics/YearTable.h"

#include <optional>

namespace korvel {

// The branch a row of the weekly or monthly branch chooser stands for: its
// value "2", or "Todas las Sucursales" for the sum row.
QString chooserBranchName(const ListRow& branchRow);

// Header "SEMANAS 2021" or "MESES 2021", one row per week of the year or per
// month (value "1" and button caption: the period number) and, when the
// branch list has more than one branch, the sum row and the filter footer.
ListRows periodRows(const YearTable& table, int branchCount, const ProductFilter& filter);
// "Año de Consulta: 2021".
QString periodListLabel(int year);

// The categories of period `period` (-1: the whole year), whose row of the
// period list is `periodRow`.
ListRows periodCategoryRows(const YearTable& table, int period, const ListRow& periodRow, const QString& branchName,
                            StatisticsKind kind, const ProductFilter& filter);
// "Semana: 3", "Mes: 3", or "Todo" for the whole year.
QString categoryListLabel(Span span, int period);

// The period the previous (-1) or next (+1) button moves to from `period`,
// within the periods of the year; nothing at either end or for the whole year.
std::optional<int> steppedPeriod(const YearTable& table, int period, int step);

} // namespace korvel
