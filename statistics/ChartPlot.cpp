/*
 * Turns chart content into what the drawing needs. categoryPlot aligns every series on one sorted
 * list of x values, and pieRings nests one ring per series. markText and valueAxis build the marks
 * and the scale. legendEntries reuses categoryPlot or pieRings so the legend shows the colours
 * they assign, and legendTexts shortens and separates its names. axisLabelStep and thinnedLabels
 * choose which labels a crowded axis keeps. Non-finite values are read as 0, and only positive
 * values enter pies and series totals.
 */
#include "statistics/ChartPlot.h"

#include "statistics/Palette.h"

#include "util/Formatting.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace korvel {
namespace {

double finite(double value)
{
    // NaN or infinite amounts count as 0, so they never spread into totals, minima or maxima.
    return std::isfinite(value) ? value : 0.0;
}

QString percentText(double value, double total)
{
    // A zero or negative total gives a share of 0 rather than a division by zero.
    const double share = total > 0 ? finite(value) / total * 100.0 : 0.0;
    return moneyText(share) + QStringLiteral(" %");
}

// A round step (1, 2 or 5 times a power of ten) of at least `raw`.
double roundStep(double raw)
{
    // raw must be above 0 for log10, and valueAxis only passes a positive range. Worked: for 9.4
    // the magnitude is 1 and none of 1, 2 or 5 reaches it, so 10 is returned; 18 gives 20 and 0.3
    // gives 0.5.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0})
        if (f * magnitude >= raw)
            return f * magnitude;
    return 10.0 * magnitude;
}

} // namespace

QColor pointColor(int place)
{
    return seriesColor(place);
}

CategoryPlot categoryPlot(const ChartContent& chart)
{
    CategoryPlot plot;
    // Categories by place, each named after the first point seen there.
    std::map<int, QString> places;
    // std::map keeps places sorted by x, so categories run in ascending x whatever the series
    // order, and try_emplace leaves the first label seen.
    for (const ChartSeries& s : chart.series)
        for (const ChartPoint& p : s.points)
            places.try_emplace(p.x, p.label);
    // Maps each x to its category index, the slot its points fill in every set.
    std::unordered_map<int, std::size_t> column;
    std::vector<QColor> ownColors;
    for (const auto& [x, label] : places) {
        // Coloured by column, so the bars side by side never share a colour.
        ownColors.push_back(pointColor(int(plot.categories.size())));
        column.emplace(x, std::size_t(plot.categories.size()));
        plot.categories.append(label);
    }

    bool any = false;
    for (const ChartSeries& s : chart.series) {
        CategoryPlot::Set set;
        set.title = s.title;
        // Each category starts with no value, so a category that a series lacks is left out, not
        // drawn as 0.
        set.values.resize(std::size_t(plot.categories.size()));
        // A series with its own colour paints all its columns in that colour; otherwise each
        // column takes the colour of its place.
        set.colors = s.color ? std::vector<QColor>(ownColors.size(), *s.color) : ownColors;
        for (const ChartPoint& p : s.points) {
            const double v = finite(p.value);
            set.values[column.at(p.x)] = v;
            // any marks whether a value was seen, so the first value sets both bounds; with no
            // points both stay 0.
            plot.minValue = any ? std::min(plot.minValue, v) : v;
            plot.maxValue = any ? std::max(plot.maxValue, v) : v;
            any = true;
        }
        // The series colour, else the first column's colour, else place 0 when there are no
        // categories.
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
    // A single series is a full pie; several leave a centre hole of 0.25 and split the band up to
    // 0.85 equally. Worked: three series give width 0.2 and rings 0.25–0.45, 0.45–0.65 and
    // 0.65–0.85, with the first series innermost.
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
                ring.slices.append({p.label, p.value, pointColor(int(ring.slices.size()))});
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
    // Only positive finite values count, the same points a pie draws as slices.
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
    // Reached only for a value outside the enum.
    return value;
}

ValueAxis valueAxis(double min, double max)
{
    constexpr double kLimit = 1.0e15;
    // The range is stretched to include 0 and held within ±1e15, so bars always rise from the zero
    // line.
    min = std::clamp(std::min(finite(min), 0.0), -kLimit, 0.0);
    max = std::clamp(std::max(finite(max), 0.0), 0.0, kLimit);
    // Both ends 0, with no data or all zeros: a fixed axis from 0 to 10 with 3 ticks.
    if (max - min <= 0)
        return {0, 10, 3};
    constexpr int kTargetTicks = 6;
    // Worked: 3 to 47 becomes 0 to 47, the raw step 9.4 rounds to 10, and the axis runs from 0 to
    // 50 with 6 ticks.
    const double step = roundStep((max - min) / (kTargetTicks - 1));
    ValueAxis axis;
    axis.min = std::floor(min / step) * step;
    axis.max = std::ceil(max / step) * step;
    // lround keeps a quotient such as 4.9999 from dropping a tick.
    axis.tickCount = int(std::lround((axis.max - axis.min) / step)) + 1;
    return axis;
}

std::optional<int> pieRotation(ChartType type, int slider)
{
    if (type != ChartType::Pie)
        return std::nullopt;
    return std::clamp(slider, 0, 359);
}

namespace {

QString middleElided(const QString& text, int maxChars)
{
    // Below 3 characters there is no room for a head, the ellipsis and a tail, so the text stays
    // whole.
    if (text.size() <= maxChars || maxChars < 3)
        return text;
    const int kept = maxChars - 1; // one character for the ellipsis
    // The head takes the extra character of an odd split. Worked: maxChars 7 keeps 3 characters at
    // each end; 8 keeps 4 and 3. Trimming can leave the result shorter.
    const int head = (kept + 1) / 2;
    const int tail = kept - head;
    return text.left(head).trimmed() + QChar(0x2026) + text.right(tail).trimmed();
}

} // namespace

QString withoutLegalForm(const QString& name)
{
    // ", S.A. de C.V.", " S. de R.L. de C.V.", " SAPI de CV"...: the same on
    // every branch, it would take the room of the name.
    static const QRegularExpression legalForm(
        QStringLiteral("[,\\s]+(S\\.?\\s*A\\.?(\\s*P\\.?\\s*I\\.?)?|S\\.?\\s*(de\\s*)?R\\.?\\s*L\\.?)"
                       "(\\s*de\\s*C\\.?\\s*V\\.?)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = name.simplified();
    // remove edits text in place, so cut is the name without its trailing legal form.
    const QString cut = text.remove(legalForm).trimmed();
    // A name that is nothing but a legal form is kept, only tidied.
    return cut.isEmpty() ? name.simplified() : cut;
}

QStringList legendTexts(const QStringList& names, int maxChars)
{
    QStringList full;
    full.reserve(names.size());
    for (const QString& name : names)
        full.append(withoutLegalForm(name));
    // Each name has its own budget, never below 3, so middleElided always has room to cut.
    QList<int> budget(full.size(), std::max(maxChars, 3));
    QStringList out(full.size());
    for (qsizetype i = 0; i < full.size(); ++i)
        out[i] = middleElided(full[i], budget[i]);
    // Names cut to the same text keep more of their middle until they differ
    // (or are whole).
    for (bool changed = true; changed;) {
        changed = false;
        // Texts are grouped afresh each round, because lengthening one name can make it match
        // another.
        QHash<QString, QList<qsizetype>> byText;
        for (qsizetype i = 0; i < out.size(); ++i)
            byText[out[i]].append(i);
        for (const QList<qsizetype>& same : std::as_const(byText)) {
            if (same.size() < 2)
                continue;
            for (qsizetype i : same) {
                // A whole name cannot grow. Budgets only grow, so the loop ends once every clash
                // is between whole names.
                if (out[i] == full[i])
                    continue;
                // Two more characters give one more at each end, since the head takes half of the
                // kept count rounded up.
                budget[i] += 2;
                out[i] = middleElided(full[i], budget[i]);
                changed = true;
            }
        }
    }
    // Names that are the same: numbered from the second on.
    QHash<QString, int> seen;
    for (QString& text : out) {
        // Worked: three names that read "Centro" become "Centro", "Centro (2)" and "Centro (3)".
        const int n = ++seen[text];
        if (n > 1)
            text += QStringLiteral(" (%1)").arg(n);
    }
    return out;
}

QList<LegendEntry> legendEntries(const ChartContent& chart, ChartType type, int maxChars)
{
    QStringList names;
    QList<QColor> colors;
    // No series means no legend, and it lets the pie case rely on rings.front().
    if (chart.series.isEmpty())
        return {};
    if (type == ChartType::Pie) {
        const QList<PieRing> rings = pieRings(chart);
        // Only the innermost ring's slices are listed: on a pie, the first series names the
        // legend.
        for (const PieRing::Slice& slice : rings.front().slices) {
            names.append(slice.label);
            colors.append(slice.color);
        }
    } else {
        const CategoryPlot plot = categoryPlot(chart);
        // Lines, charts flagged to list series, several series and a series with its own colour
        // are listed by series; only a single uncoloured bar series lists its categories.
        const bool bySeries = type == ChartType::Line || chart.legendListsSeries || plot.sets.size() > 1
            || chart.series.front().color.has_value();
        if (bySeries) {
            for (const CategoryPlot::Set& set : plot.sets) {
                names.append(set.title);
                colors.append(set.color);
            }
        } else {
            const CategoryPlot::Set& set = plot.sets.front();
            for (qsizetype k = 0; k < plot.categories.size(); ++k) {
                // Tests presence, not amount: a category the series lacks is skipped, while a
                // value of 0 is still listed.
                if (!set.values[std::size_t(k)])
                    continue;
                names.append(plot.categories[k]);
                colors.append(set.colors[std::size_t(k)]);
            }
        }
    }
    const QStringList texts = legendTexts(names, maxChars);
    QList<LegendEntry> entries;
    entries.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        entries.append({texts[i], colors[i]});
    return entries;
}

int axisLabelStep(int count, double axisLength, double labelExtent)
{
    // A single label, or sizes that are not positive and finite, fall back to showing every label.
    if (count <= 1 || !(axisLength > 0) || !(labelExtent > 0) || !std::isfinite(axisLength + labelExtent))
        return 1;
    // Worked: 30 labels of 30 px on a 400 px axis: 13 fit, and the ceiling of 30 / 13 is 3, so
    // every third label shows.
    const double fits = std::max(1.0, std::floor(axisLength / labelExtent));
    return std::max(1, int(std::ceil(count / fits)));
}

QStringList thinnedLabels(const QStringList& labels, int step)
{
    if (step <= 1)
        return labels;
    QStringList out;
    out.reserve(labels.size());
    int hidden = 0;
    // Worked with step 3: labels 0, 3 and 6 are kept, and the others become one, two, three…
    // zero-width spaces in turn.
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i % step == 0)
            out.append(labels[i]);
        else // zero-width spaces: nothing shows, and each text differs
            out.append(QString(++hidden, QChar(0x200B)));
    }
    return out;
}

} // namespace korvel
