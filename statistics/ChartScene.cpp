#include "statistics/ChartScene.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <QFontMetricsF>
#include <QSet>

#include <algorithm>

namespace korvel {
namespace {

constexpr double kBarWidth = 0.7; // share of a category the bars of one category take

QFont font(int pixelSize, bool bold = false)
{
    QFont f;
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Title over subtitle: white 18, yellow 16. Both come from server data, so
// they are escaped before they become rich text.
QString titleHtml(const ChartContent& c)
{
    QString html = QStringLiteral("<div style=\"color:#FFFFFF;font-size:18px;font-weight:bold\">")
        + c.title.toHtmlEscaped() + QStringLiteral("</div>");
    if (!c.subtitle.isEmpty())
        html += QStringLiteral("<div style=\"color:#FFFF00;font-size:16px\">") + c.subtitle.toHtmlEscaped()
            + QStringLiteral("</div>");
    return html;
}

void styleAxis(QAbstractAxis& axis)
{
    axis.setLabelsBrush(Qt::white);
    axis.setLabelsFont(font(10));
    axis.setTitleBrush(Qt::white);
    axis.setTitleFont(font(12, true));
    axis.setLinePenColor(QColor(255, 255, 255, 120));
    axis.setGridLineColor(QColor(255, 255, 255, 40));
}

// The page lists the legend under the chart (ChartController::legend): Qt
// Charts lays a bottom legend out in one row and cuts every name to fit, so
// ten branches read "Distribuido…" alike. Its own legend stays hidden.
void styleLegend(QLegend& legend)
{
    legend.setVisible(false);
    legend.setAlignment(Qt::AlignBottom);
    legend.setLabelColor(Qt::white);
    legend.setFont(font(12));
    legend.setBackgroundVisible(true);
    legend.setBrush(QColor(255, 255, 255, 28));
    legend.setPen(Qt::NoPen);
}

// A category axis drops a label it already holds, which would leave the
// bars after it without a place: repeated labels are numbered.
QStringList uniqueLabels(const QStringList& labels)
{
    QStringList out;
    QSet<QString> seen;
    out.reserve(labels.size());
    for (const QString& label : labels) {
        QString unique = label;
        for (int n = 2; seen.contains(unique); ++n)
            unique = label + QStringLiteral(" (%1)").arg(n);
        seen.insert(unique);
        out.append(unique);
    }
    return out;
}

// The category axis below and the value axis at the left, labels turned and
// thinned so they never overlap at the chart's width.
void addAxes(QChart& chart, const CategoryPlot& plot, const QString& bottomTitle, QList<QAbstractSeries*> series)
{
    // What the value axis and the margins leave of the width.
    constexpr double kOutsidePlot = 90;
    const double width = chart.size().width();
    const int step = width > 0
        ? axisLabelStep(int(plot.categories.size()), width - kOutsidePlot, QFontMetricsF(font(10)).height() + 2)
        : 1;
    auto* x = new QBarCategoryAxis;
    x->append(thinnedLabels(uniqueLabels(plot.categories), step));
    // Thinned, the labels shown have the room of several categories: Qt would
    // still cut each to one category's width ("…").
    if (step > 1)
        x->setTruncateLabels(false);
    x->setLabelsAngle(-90);
    x->setTitleText(bottomTitle);
    styleAxis(*x);
    const ValueAxis range = valueAxis(plot.minValue, plot.maxValue);
    auto* y = new QValueAxis;
    y->setRange(range.min, range.max);
    y->setTickCount(range.tickCount);
    y->setLabelFormat(QStringLiteral("%.0f"));
    styleAxis(*y);
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s : series) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

ChartPoint pointAt(const CategoryPlot& plot, int column, double value)
{
    return {plot.categories.value(column), value, column};
}

// A series that colours each point: one stacked set per point, so each bar
// has its own colour and the legend lists the points.
QList<ChartMark> drawPointBars(QChart& chart, const CategoryPlot& plot, const ChartContent& c, const ChartDisplay& d)
{
    const CategoryPlot::Set& set = plot.sets.front();
    auto* series = new QStackedBarSeries;
    series->setName(set.title);
    series->setBarWidth(kBarWidth);
    double total = 0;
    for (const auto& v : set.values)
        total += v && *v > 0 ? *v : 0;
    QList<ChartMark> marks;
    const int n = int(plot.categories.size());
    for (int k = 0; k < n; ++k) {
        const auto& value = set.values[std::size_t(k)];
        if (!value)
            continue;
        auto* bar = new QBarSet(plot.categories[k]);
        QList<qreal> values(n, 0.0);
        values[k] = *value;
        bar->append(values);
        bar->setColor(set.colors[std::size_t(k)]);
        bar->setBorderColor(Qt::transparent);
        series->append(bar);
        if (d.marksVisible)
            marks.append({series, QPointF(k, *value), markText(d.markStyle, pointAt(plot, k, *value), total)});
    }
    chart.addSeries(series);
    addAxes(chart, plot, c.bottomAxisTitle, {series});
    return marks;
}

QList<ChartMark> drawSeriesBars(QChart& chart, const CategoryPlot& plot, const ChartContent& c, const ChartDisplay& d)
{
    auto* series = new QBarSeries;
    series->setBarWidth(kBarWidth);
    QList<ChartMark> marks;
    const int sets = int(plot.sets.size());
    for (int j = 0; j < sets; ++j) {
        const CategoryPlot::Set& set = plot.sets[j];
        auto* bar = new QBarSet(set.title);
        double total = 0;
        for (const auto& v : set.values)
            total += v && *v > 0 ? *v : 0;
        QList<qreal> values;
        values.reserve(qsizetype(set.values.size()));
        for (std::size_t k = 0; k < set.values.size(); ++k) {
            const double v = set.values[k].value_or(0.0);
            values.append(v);
            if (d.marksVisible && set.values[k]) {
                // The centre of this set's bar within its category.
                const double x = double(k) - kBarWidth / 2 + (j + 0.5) * kBarWidth / sets;
                marks.append({series, QPointF(x, v), markText(d.markStyle, pointAt(plot, int(k), v), total)});
            }
        }
        bar->append(values); // in one go: a set signals every change
        bar->setColor(set.color);
        bar->setBorderColor(Qt::transparent);
        series->append(bar);
    }
    chart.addSeries(series);
    addAxes(chart, plot, c.bottomAxisTitle, {series});
    return marks;
}

QList<ChartMark> drawLines(QChart& chart, const CategoryPlot& plot, const ChartContent& c, const ChartDisplay& d)
{
    QList<ChartMark> marks;
    QList<QAbstractSeries*> all;
    for (const CategoryPlot::Set& set : plot.sets) {
        auto* line = new QLineSeries;
        line->setName(set.title);
        QPen pen(set.color);
        pen.setWidth(3);
        line->setPen(pen);
        line->setPointsVisible(true);
        double total = 0;
        for (const auto& v : set.values)
            total += v && *v > 0 ? *v : 0;
        for (std::size_t k = 0; k < set.values.size(); ++k) {
            if (!set.values[k])
                continue;
            line->append(double(k), *set.values[k]);
            if (d.marksVisible)
                marks.append({line, QPointF(double(k), *set.values[k]),
                              markText(d.markStyle, pointAt(plot, int(k), *set.values[k]), total)});
        }
        chart.addSeries(line);
        all.append(line);
    }
    addAxes(chart, plot, c.bottomAxisTitle, all);
    return marks;
}

void drawPies(QChart& chart, const ChartContent& c, const ChartDisplay& d)
{
    const QList<PieRing> rings = pieRings(c);
    for (qsizetype r = 0; r < rings.size(); ++r) {
        const PieRing& ring = rings[r];
        auto* pie = new QPieSeries;
        pie->setName(ring.title);
        pie->setHoleSize(ring.holeSize);
        pie->setPieSize(ring.pieSize);
        double total = 0;
        for (const PieRing::Slice& s : ring.slices)
            total += s.value;
        for (const PieRing::Slice& s : ring.slices) {
            const ChartPoint point{s.label, s.value, 0};
            QPieSlice* slice = pie->append(d.marksVisible ? markText(d.markStyle, point, total) : s.label, s.value);
            slice->setColor(s.color);
            slice->setBorderColor(chartBackground());
            slice->setLabelVisible(d.marksVisible);
            slice->setLabelColor(Qt::white);
            slice->setLabelFont(font(11));
        }
        chart.addSeries(pie);
    }
    applyRotation(chart, ChartType::Pie, d.rotation);
}

} // namespace

QColor chartBackground()
{
    return QColor(0x2B, 0x2A, 0x38);
}

QList<ChartMark> drawChart(QChart& chart, const ChartContent& content, const ChartDisplay& display)
{
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setAnimationOptions(QChart::NoAnimation);
    chart.setBackgroundBrush(chartBackground());
    chart.setBackgroundRoundness(0);
    chart.setTitle(titleHtml(content));
    styleLegend(*chart.legend());

    QList<ChartMark> marks;
    if (content.series.isEmpty())
        return marks;
    if (display.type == ChartType::Pie) {
        drawPies(chart, content, display);
    } else {
        const CategoryPlot plot = categoryPlot(content);
        if (display.type == ChartType::Line)
            marks = drawLines(chart, plot, content, display);
        else if (plot.sets.size() == 1 && !content.series.front().color)
            marks = drawPointBars(chart, plot, content, display);
        else
            marks = drawSeriesBars(chart, plot, content, display);
    }
    applyZoom(chart, display.zoom);
    return marks;
}

void applyZoom(QChart& chart, int zoom)
{
    chart.zoomReset();
    const int z = std::clamp(zoom, 20, 200);
    if (z != 100)
        chart.zoom(z / 100.0);
}

void applyRotation(QChart& chart, ChartType type, int rotation)
{
    const std::optional<int> angle = pieRotation(type, rotation);
    if (!angle)
        return;
    const QList<QAbstractSeries*> all = chart.series();
    if (all.isEmpty())
        return;
    // The first series turns, as the track bar says.
    if (auto* pie = qobject_cast<QPieSeries*>(all.front())) {
        pie->setPieStartAngle(*angle);
        pie->setPieEndAngle(*angle + 360);
    }
}

} // namespace korvel
