#pragma once
// A chart's content drawn with Qt Charts: the titles, the axes, the series as
// bars, lines or pies, the legend and the marks (value labels). Qt Charts
// labels a bar or a line point only with its value, so the marks of bars and
// lines are placed by the caller where `markPosition` says, over the plot.

#include "statistics/ChartPlot.h"
#include "statistics/ChartRules.h"

#include <QList>
#include <QPointF>
#include <QString>

QT_BEGIN_NAMESPACE
class QAbstractSeries;
class QChart;
QT_END_NAMESPACE

namespace korvel {

// What the display controls of the chart page set.
struct ChartDisplay {
    ChartType type = ChartType::Bar;
    bool legendVisible = true;
    bool marksVisible = true;
    MarkStyle markStyle = MarkStyle::Value;
    int zoom = 100;   // percent, 20 to 200
    int rotation = 0; // pie start angle, degrees

    bool operator==(const ChartDisplay&) const = default;
};

// A mark of a bar or a line point: its text and the value position of the
// point in its series (x on the category axis, y the value).
struct ChartMark {
    QAbstractSeries* series = nullptr;
    QPointF value;
    QString text;
};

// The chart colours: white texts on the toolbar's dark blue.
QColor chartBackground();

// Empties `chart` and draws `content` on it. Returns the marks of bars and
// lines to place (none for pies, whose slices carry their own labels, and
// none while marks are hidden).
QList<ChartMark> drawChart(QChart& chart, const ChartContent& content, const ChartDisplay& display);

// The 2-D zoom and the pie rotation, without drawing again.
void applyZoom(QChart& chart, int zoom);
void applyRotation(QChart& chart, ChartType type, int rotation);

} // namespace korvel
