#include "statistics/ChartPlot.h"

#include "statistics/Palette.h"

#include "util/Formatting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace korvel {
namespace {

double finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

QString percentText(double value, double total)
{
    const double share = total > 0 ? finite(value) / total * 100.0 : 0.0;
    return moneyText(share) + QStringLiteral(" %");
}

// A round step (1, 2 or 5 times a power of ten) of at least `raw`.
double roundStep(double raw)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0})
        if (f * magnitude >= raw)
            return f * magnitude;
    return 10.0 * magnitude;
}

} // namespace

QColor pointColor(int x)
{
    return seriesColor(x < 0 ? 0 : x % 50 + 1);
}

CategoryPlot categoryPlot(const ChartContent& chart)
{
    CategoryPlot plot;
    // Categories by place, each named after the first point seen there.
    std::map<int, QString> places;
    for (const ChartSeries& s : chart.series)
        for (const ChartPoint& p : s.points)
            places.try_emplace(p.x, p.label);
    std::unordered_map<int, std::size_t> column;
    std::vector<QColor> ownColors;
    for (const auto& [x, label] : places) {
        column.emplace(x, std::size_t(plot.categories.size()));
        plot.categories.append(label);
        ownColors.push_back(pointColor(x));
    }

    bool any = false;
    for (const ChartSeries& s : chart.series) {
        CategoryPlot::Set set;
        set.title = s.title;
        set.values.resize(std::size_t(plot.categories.size()));
        set.colors = s.color ? std::vector<QColor>(ownColors.size(), *s.color) : ownColors;
        for (const ChartPoint& p : s.points) {
            const double v = finite(p.value);
            set.values[column.at(p.x)] = v;
            plot.minValue = any ? std::min(plot.minValue, v) : v;
            plot.maxValue = any ? std::max(plot.maxValue, v) : v;
            any = true;
        }
        set.color = s.color.value_or(set.colors.empty() ? pointColor(0) : set.colors.front());
        plot.sets.append(set);
    }
    return plot;
}

QList<PieRing> pieRings(const ChartContent& chart)
{
    QList<PieRing> rings;
    const int n = int(chart.series.size());
    if (n == 0)
        return rings;
    constexpr double kOuter = 0.85;
    const double inner = n > 1 ? 0.25 : 0.0;
    const double width = (kOuter - inner) / n;
    for (int k = 0; k < n; ++k) {
        const ChartSeries& s = chart.series[k];
        PieRing ring;
        ring.title = s.title;
        ring.holeSize = inner + k * width;
        ring.pieSize = inner + (k + 1) * width;
        for (const ChartPoint& p : s.points)
            if (finite(p.value) > 0)
                ring.slices.append({p.label, p.value, pointColor(p.x)});
        rings.append(ring);
    }
    return rings;
}

QStringList markStyleNames()
{
    return {QStringLiteral("Valor"),
            QStringLiteral("Porcentaje"),
            QStringLiteral("Etiqueta"),
            QStringLiteral("Etiqueta y Porcentaje"),
            QStringLiteral("Etiqueta y Valor"),
            QStringLiteral("Leyenda"),
            QStringLiteral("Total Porcentaje"),
            QStringLiteral("Etiqueta porcentaje total"),
            QStringLiteral("Valor X"),
            QStringLiteral("Valores X Y")};
}

double seriesTotal(const ChartSeries& series)
{
    double total = 0;
    for (const ChartPoint& p : series.points)
        if (finite(p.value) > 0)
            total += p.value;
    return total;
}

QString markText(MarkStyle style, const ChartPoint& point, double total)
{
    const QString value = moneyText(finite(point.value));
    const QString percent = percentText(point.value, total);
    const QString ofTotal = percent + QStringLiteral(" de ") + moneyText(total);
    switch (style) {
    case MarkStyle::Value: return value;
    case MarkStyle::Percent: return percent;
    case MarkStyle::Label: return point.label;
    case MarkStyle::LabelPercent: return point.label + QLatin1Char(' ') + percent;
    case MarkStyle::LabelValue: return point.label + QLatin1Char(' ') + value;
    case MarkStyle::Legend: return value + QLatin1Char(' ') + point.label;
    case MarkStyle::PercentTotal: return ofTotal;
    case MarkStyle::LabelPercentTotal: return point.label + QLatin1Char(' ') + ofTotal;
    case MarkStyle::XValue: return QString::number(point.x);
    case MarkStyle::XY: return QString::number(point.x) + QLatin1Char(' ') + value;
    }
    return value;
}

ValueAxis valueAxis(double min, double max)
{
    constexpr double kLimit = 1.0e15;
    min = std::clamp(std::min(finite(min), 0.0), -kLimit, 0.0);
    max = std::clamp(std::max(finite(max), 0.0), 0.0, kLimit);
    if (max - min <= 0)
        return {0, 10, 3};
    constexpr int kTargetTicks = 6;
    const double step = roundStep((max - min) / (kTargetTicks - 1));
    ValueAxis axis;
    axis.min = std::floor(min / step) * step;
    axis.max = std::ceil(max / step) * step;
    axis.tickCount = int(std::lround((axis.max - axis.min) / step)) + 1;
    return axis;
}

std::optional<int> pieRotation(ChartType type, int slider)
{
    if (type != ChartType::Pie)
        return std::nullopt;
    return std::clamp(slider, 0, 359);
}

} // namespace korvel
