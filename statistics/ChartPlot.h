#pragma once
// How a chart's series become bars, lines or pies, the texts of the marks
// and the value axis. Series are aligned by category (the point's x), so a
// point left out of one series never shifts the others.

#include "statistics/ChartRules.h"

#include <QColor>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvel {

// The chart page's series type buttons, in the numbers the page records.
enum class ChartType : quint8 { Bar = 1, Pie = 2, Line = 3 };

// The colour of the point in column (or pie slice) `place`, from 0, when the
// series colours each point.
QColor pointColor(int place);

// Bar and line charts: the categories of the bottom axis and, per series,
// one value (or none) per category.
struct CategoryPlot {
    struct Set {
        QString title;
        QColor color;                              // the series colour, or the first point's
        std::vector<std::optional<double>> values; // one per category; none: not plotted
        std::vector<QColor> colors;                // one per category
    };
    QStringList categories;
    QList<Set> sets;
    double minValue = 0;
    double maxValue = 0;
};
CategoryPlot categoryPlot(const ChartContent& chart);

// Pie charts: one ring per series, from the centre out, slices of the
// positive points only (a pie cannot show a negative share).
struct PieRing {
    struct Slice {
        QString label;
        double value = 0;
        QColor color;
    };
    QString title;
    double holeSize = 0; // fractions of the chart, as Qt Charts takes them
    double pieSize = 0;
    QList<Slice> slices;
};
QList<PieRing> pieRings(const ChartContent& chart);

// The mark styles of the picker, in its order.
enum class MarkStyle : quint8 {
    Value,
    Percent,
    Label,
    LabelPercent,
    LabelValue,
    Legend,
    PercentTotal,
    LabelPercentTotal,
    XValue,
    XY
};
QStringList markStyleNames();
// The mark of `point` of a series whose positive points add up to `seriesTotal`.
QString markText(MarkStyle style, const ChartPoint& point, double seriesTotal);
double seriesTotal(const ChartSeries& series);

// A value axis over [min, max] with round steps that holds 0.
struct ValueAxis {
    double min = 0;
    double max = 0;
    int tickCount = 2;
};
ValueAxis valueAxis(double min, double max);

// The rotation the pie slider applies: only pies turn.
std::optional<int> pieRotation(ChartType type, int slider);

// A name without the legal form that ends it (", S.A. de C.V.", "S. de R.L.").
QString withoutLegalForm(const QString& name);
// Legend texts: each name without its legal form, its spacing tidied and, when longer than
// `maxChars`, cut in the middle ("Distribuido…Monterrey") so the start and
// the end of a branch name both show. Names that would then read the same
// keep more of their middle; names that are the same are numbered.
QStringList legendTexts(const QStringList& names, int maxChars);

struct LegendEntry {
    QString text;
    QColor color;
    bool operator==(const LegendEntry&) const = default;
};
// What the legend lists, in the colours drawn: the series (lines always, and
// bars of several series or coloured series), else the points of the single
// series (the bars of each category, the slices of a pie: never their amounts).
QList<LegendEntry> legendEntries(const ChartContent& chart, ChartType type, int maxChars = 24);

// Labels turned across a category axis take `labelExtent` pixels of it each:
// show one label every so many categories that none overlaps (1: all).
int axisLabelStep(int count, double axisLength, double labelExtent);
// The labels with only categories 0, step, 2 x step... named; the others get
// distinct invisible texts (an axis drops a repeated label).
QStringList thinnedLabels(const QStringList& labels, int step);

} // namespace korvel
