#pragma once
// What each statistics chart shows: titles, series and points, from the
// answers the lists already hold or, for the all-branches charts, from the
// year answer of every branch. Drawing is the chart page's business.

#include "statistics/StatRow.h"
#include "statistics/YearTable.h"

#include "IkorvelRecords.h"

#include <QColor>
#include <QList>
#include <QStringList>

#include <optional>

namespace korvel {

struct ChartPoint {
    QString label;
    double value = 0;
    int x = 0; // place on the category axis: the same x is the same category in every series

    bool operator==(const ChartPoint&) const = default;
};

struct ChartSeries {
    QString title;
    std::optional<QColor> color; // none: each point gets its own colour
    QList<ChartPoint> points;

    bool operator==(const ChartSeries&) const = default;
};

struct ChartContent {
    QString title;
    QString subtitle;
    QString bottomAxisTitle;
    QList<ChartSeries> series;
    bool marksVisible = true;
    bool legendListsSeries = false; // otherwise the legend lists the points of the first series

    bool operator==(const ChartContent&) const = default;
};

// The weekly, monthly and all-branches charts leave out amounts of 10.00 or less.
bool isPlotted(qint64 cents);

// Day view, branches shown: one point per row, every row, named as the row.
ChartContent dayBranchChart(const TListaInfo1& day, const TListaDBS& branches);
// Day view, categories of the day row chosen: one point per category, every row.
ChartContent dayCategoryChart(const TListaInfo2& categories, const ListRow& dayRow);

// Weekly or monthly view, periods shown: one point per period of the year,
// each with its own period's amount, titled as the year ("Ejercicio 2026 por
// Mes") whichever period row (`period`, -1 the sum row) was chosen.
ChartContent periodChart(const YearTable& table, int period, const ListRow& branchRow);
// Weekly or monthly view, categories of `period` ("Categorías de Marzo de
// 2026"; -1: the whole year, "Categorías del Ejercicio 2026").
ChartContent periodCategoryChart(const YearTable& table, int period, const ListRow& branchRow);

// The period bar of the all-branches charts: its label and picker items
// (item 0 the whole year, item n period n).
struct PeriodPicker {
    QString label;
    QStringList items;
};
PeriodPicker periodPicker(Span span);

// The year of one branch for the all-branches charts; no table when its call failed.
struct BranchYear {
    int position = 0;
    QString name;
    std::optional<YearTable> table;
};

// "Por Mes": picker item 0 gives one series per branch over the periods of the
// year ("Ejercicio 2026 por Semana"); item p one series over the branches with
// their amount of period p ("Sucursales en la Semana 5 de 2026"). Series take
// the colours of their places, distinct for up to twelve branches.
ChartContent allBranchesChart(const QList<BranchYear>& branches, Span span, int pickerItem);
// "Categoría" for picker item p: one series per branch over the categories;
// nothing for item 0.
std::optional<ChartContent> allBranchesCategoryChart(const QList<BranchYear>& branches, Span span, int pickerItem);

} // namespace korvel
