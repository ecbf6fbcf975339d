/*
 * Builds the chart content each statistics list asks for: a title, a subtitle and series of
 * labelled points from the list's rows or year table. Year charts place points at a fixed x: the
 * period, the category's place or the branch's position. Series of different branches therefore
 * line up in the same columns. Year amounts come in cents and are drawn only when isPlotted
 * accepts them, while the day charts keep every row. periodPicker's item index is the period
 * number that the all-branches charts read, with 0 standing for the whole year.
 */
#include "statistics/ChartRules.h"

#include "statistics/Amounts.h"
#include "statistics/BranchLists.h"
#include "statistics/DayLists.h"
#include "statistics/Palette.h"
#include "statistics/YearLists.h"

#include "service/RecordHelpers.h"
#include "util/Formatting.h"

#include <QHash>

namespace korvel {
namespace {

// One text, built once, for the subtitle of the charts that cover every branch.
const QString& allBranchesText()
{
    static const QString text = QStringLiteral("Todas las Sucursales");
    return text;
}

bool weekly(Span span)
{
    return span == Span::Weekly;
}

QString periodName(Span span, int period)
{
    // Shared texts: a chart of 60 branches names 3,180 points.
    static const QStringList weeks = [] {
        QStringList names;
        for (int n = 1; n <= 53; ++n)
            names.append(QStringLiteral("Semana ") + QString::number(n));
        return names;
    }();
    static const QStringList months = [] {
        QStringList names;
        for (int m = 1; m <= 12; ++m)
            names.append(monthName(m));
        return names;
    }();
    const QStringList& names = weekly(span) ? weeks : months;
    // Periods run from 1; 0, negatives or a number past the last week or month give an empty name.
    return period >= 1 && period <= names.size() ? names[period - 1] : QString();
}

ChartContent titled(const QString& title, const QString& subtitle)
{
    ChartContent chart;
    chart.title = title;
    chart.subtitle = subtitle;
    return chart;
}

// Points of the periods of a year whose amount is plotted.
QList<ChartPoint> periodPoints(const YearTable& table, auto amountOf)
{
    QList<ChartPoint> points;
    for (int p = 1; p <= table.periodCount(); ++p) {
        // amountOf chooses which sum of period p is drawn. x is the period number, so a period
        // left out of one branch keeps the other branches aligned.
        const qint64 cents = amountOf(p);
        if (isPlotted(cents))
            points.append({periodName(table.span, p), fromCents(cents), p});
    }
    return points;
}

// Categories of every branch, in order of first appearance.
QHash<QString, int> categoryPlaces(const QList<BranchYear>& branches)
{
    QHash<QString, int> places;
    for (const BranchYear& b : branches)
        if (b.table)
            for (const YearCategory& c : b.table->categories)
                if (!places.contains(c.categoria))
                    places.insert(c.categoria, int(places.size()));
    return places;
}

// The series of a branch: named after it, coloured by its place among the
// series drawn, so up to twelve branches never share a colour.
ChartSeries branchSeries(const BranchYear& branch, int place)
{
    ChartSeries s;
    s.title = branch.name;
    // place is the series' index among those appended, not the branch's position in the list.
    s.color = seriesColor(place);
    return s;
}

// " de 2026", or nothing for a year not known.
QString ofYear(int year)
{
    return year > 0 ? QStringLiteral(" de ") + QString::number(year) : QString();
}

QString yearTitle(Span span, int year)
{
    // A year of 0 or less drops the number, leaving "Ejercicio por Mes" or "Ejercicio por Semana".
    return QStringLiteral("Ejercicio") + (year > 0 ? QLatin1Char(' ') + QString::number(year) : QString())
        + (weekly(span) ? QStringLiteral(" por Semana") : QStringLiteral(" por Mes"));
}

// "la Semana 7 de 2026", "Marzo de 2026".
QString periodPhrase(Span span, int period, int year)
{
    return (weekly(span) ? QStringLiteral("la Semana ") + QString::number(period) : monthName(period)) + ofYear(year);
}

int firstYear(const QList<BranchYear>& branches)
{
    // The year of the first branch with a table stands for all of them; with none, 0 removes the
    // year from the titles.
    for (const BranchYear& b : branches)
        if (b.table)
            return b.table->year;
    return 0;
}

} // namespace

bool isPlotted(qint64 cents)
{
    // Amounts of 1000 cents or less are left out of the year charts.
    return cents > 1000;
}

ChartContent dayBranchChart(const TListaInfo1& day, const TListaDBS& branches)
{
    // Every row is plotted with no isPlotted filter, at x equal to its row index, so rows keep
    // their list order.
    ChartContent chart = titled(QStringLiteral("Ventas por Sucursal"), QString());
    ChartSeries series{QStringLiteral("Sucursal"), std::nullopt, {}};
    const int count = rowCount(day);
    for (int i = 0; i < count; ++i) {
        const TInfo1& r = day.ArrayInfo1[std::size_t(i)];
        // Named as its list row: the warehouses of one branch stay apart.
        series.points.append({dayRowText(r, branches), r.Total, i});
    }
    chart.series.append(series);
    return chart;
}

ChartContent dayCategoryChart(const TListaInfo2& categories, const ListRow& dayRow)
{
    // The sum row stands for every branch, so the subtitle is the all-branches text instead of the
    // row's own.
    ChartContent chart =
        titled(QStringLiteral("Ventas por Categoría"), isSumRow(dayRow) ? allBranchesText() : dayRow.text);
    ChartSeries series{QStringLiteral("Categoría"), std::nullopt, {}};
    const int count = rowCount(categories);
    for (int i = 0; i < count; ++i) {
        const TInfo2& r = categories.ArrayInfo2[std::size_t(i)];
        series.points.append({r.Categoria, r.Total, i});
    }
    chart.series.append(series);
    return chart;
}

ChartContent periodChart(const YearTable& table, int, const ListRow& branchRow)
{
    // Every period of the year is drawn, whichever row was chosen: the title says so.
    ChartContent chart = titled(yearTitle(table.span, table.year), chooserBranchName(branchRow));
    chart.series.append({weekly(table.span) ? QStringLiteral("Semana") : QStringLiteral("Mes"), std::nullopt,
                         periodPoints(table, [&](int p) { return table.periodSum(p); })});
    return chart;
}

ChartContent periodCategoryChart(const YearTable& table, int period, const ListRow& branchRow)
{
    // Period -1 names the whole year's categories; any other value is a week or month number.
    const QString title = period == -1
        ? QStringLiteral("Categorías del Ejercicio")
            + (table.year > 0 ? QLatin1Char(' ') + QString::number(table.year) : QString())
        : QStringLiteral("Categorías de ") + periodPhrase(table.span, period, table.year);
    ChartContent chart = titled(title, chooserBranchName(branchRow));
    ChartSeries series{QStringLiteral("Categoría"), std::nullopt, {}};
    int x = 0;
    for (const YearCategory& c : table.categories) {
        const qint64 cents = table.amount(c, period);
        if (isPlotted(cents))
            series.points.append({c.categoria, fromCents(cents), x});
        // x advances for every category, plotted or not, so each category keeps its column
        // whatever is skipped.
        ++x;
    }
    chart.series.append(series);
    return chart;
}

PeriodPicker periodPicker(Span span)
{
    PeriodPicker picker;
    if (weekly(span)) {
        picker.label = QStringLiteral("Semana a graficar:");
        // Item 0 is the whole year, so item n is week or month n, the number the all-branches
        // charts read as the period.
        picker.items.append(QStringLiteral("Todos las Semanas"));
        for (int n = 1; n <= 53; ++n)
            picker.items.append(QStringLiteral("Semana ") + QString::number(n));
    } else {
        picker.label = QStringLiteral("Mes a graficar:");
        picker.items.append(QStringLiteral("Todos los Meses"));
        for (int m = 1; m <= 12; ++m)
            picker.items.append(monthName(m));
    }
    return picker;
}

ChartContent allBranchesChart(const QList<BranchYear>& branches, Span span, int pickerItem)
{
    const bool w = weekly(span);
    ChartContent chart;
    chart.subtitle = allBranchesText();
    chart.bottomAxisTitle = w ? QStringLiteral("Semana") : QStringLiteral("Mes");
    const int year = firstYear(branches);
    // The whole-year item gives one series per branch that has a table, with marks hidden and the
    // legend naming the branches.
    if (pickerItem <= 0) {
        chart.title = yearTitle(span, year);
        chart.marksVisible = false;
        chart.legendListsSeries = true;
        for (const BranchYear& b : branches) {
            if (!b.table)
                continue;
            // Colours follow the count of series, so branches without a table leave no gap in the
            // colours.
            ChartSeries s = branchSeries(b, int(chart.series.size()));
            s.points = periodPoints(*b.table, [&](int p) { return b.table->periodSum(p); });
            chart.series.append(s);
        }
        return chart;
    }
    chart.title = QStringLiteral("Sucursales en ") + periodPhrase(span, pickerItem, year);
    chart.bottomAxisTitle = QStringLiteral("Sucursal"); // the axis holds the branches
    // A single period gives one series whose points are the branches, at their positions, each
    // kept only when its sum is plotted.
    ChartSeries series{periodName(span, pickerItem), std::nullopt, {}};
    for (const BranchYear& b : branches) {
        if (!b.table)
            continue;
        const qint64 cents = b.table->periodSum(pickerItem);
        if (isPlotted(cents))
            series.points.append({b.name, fromCents(cents), b.position});
    }
    chart.series.append(series);
    return chart;
}

std::optional<ChartContent> allBranchesCategoryChart(const QList<BranchYear>& branches, Span span, int pickerItem)
{
    // The whole-year item has no category chart across all branches.
    if (pickerItem <= 0)
        return std::nullopt;
    ChartContent chart;
    chart.title = QStringLiteral("Categorías de ") + periodPhrase(span, pickerItem, firstYear(branches))
        + QStringLiteral(" por Sucursal");
    chart.subtitle = allBranchesText();
    chart.bottomAxisTitle = QStringLiteral("Categoría"); // the axis holds the categories
    chart.marksVisible = false;
    chart.legendListsSeries = true;
    // Shared places put the same category in the same column for every branch.
    const QHash<QString, int> places = categoryPlaces(branches);
    for (const BranchYear& b : branches) {
        if (!b.table)
            continue;
        ChartSeries s = branchSeries(b, int(chart.series.size()));
        for (const YearCategory& c : b.table->categories) {
            const qint64 cents = b.table->amount(c, pickerItem);
            if (isPlotted(cents))
                s.points.append({c.categoria, fromCents(cents), places.value(c.categoria)});
        }
        chart.series.append(s);
    }
    return chart;
}

} // namespace korvel
