// What makes a chart readable: legend names cut in the middle and kept
// distinct, the legend listing what is drawn (never bare amounts), colours
// told apart for up to twelve series, and category labels thinned so they
// never overlap at the chart's width.

#include "statistics/ChartPlot.h"
#include "statistics/ChartScene.h"
#include "statistics/Palette.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace korvel;

namespace {

// CIE L*a*b* of an sRGB colour (D65).
std::array<double, 3> lab(const QColor& c)
{
    // Linearises each sRGB channel, converts to XYZ scaled by the D65 white point, then applies
    // the L*a*b* curve, which is a cube root above 0.008856 and linear below it.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = linear(c.redF()), g = linear(c.greenF()), b = linear(c.blueF());
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Relative luminance as used in the WCAG contrast ratio, from 0 for black to 1 for white, with
// 0.03928 as the linear threshold.
double luminance(const QColor& c)
{
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Builds one series per name, coloured by its position, each with a single "Enero" point of 100 +
// j. legendListsSeries makes the legend name the series rather than their points.
ChartContent branches(const QStringList& names)
{
    ChartContent c;
    c.legendListsSeries = true;
    for (qsizetype j = 0; j < names.size(); ++j)
        c.series.append({names[j], seriesColor(int(j)), {{QStringLiteral("Enero"), 100.0 + double(j), 1}}});
    return c;
}

} // namespace

class TestChartLabels : public QObject {
    Q_OBJECT

private slots:
    void twelveColoursToldApart()
    {
        const QColor background = chartBackground();
        const double dark = luminance(background);
        for (int i = 0; i < 12; ++i) {
            const QColor a = seriesColor(i);
            // The ratio puts the background below the colour, so a colour darker than the
            // background always fails the 3:1 minimum.
            QVERIFY2((luminance(a) + 0.05) / (dark + 0.05) >= 3.0, qPrintable(a.name()));
            for (int j = i + 1; j < 12; ++j) {
                const auto p = lab(a), q = lab(seriesColor(j));
                // Euclidean distance in L*a*b*. Every pair among the twelve must be at least 25
                // apart, so neighbouring series are not confused.
                const double distance = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
                QVERIFY2(distance >= 25, qPrintable(QStringLiteral("%1 and %2: %3").arg(i).arg(j).arg(distance)));
            }
        }
    }

    void legendTextsAreCutInTheMiddleAndDistinct_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("short names stay whole") << QStringList{"Bajío", "Norte"} << 12 << QStringList{"Bajío", "Norte"};
        // 23 characters cut to 12: six from the start ("Distri"), the ellipsis, then five from the
        // end ("errey").
        QTest::newRow("start and end of a long name")
            << QStringList{"Distribuidora Monterrey"} << 12 << QStringList{"Distri…errey"};
        QTest::newRow("branches of one company differ at the end")
            << QStringList{"Distribuidora del Norte Centro", "Distribuidora del Norte Sur"} << 12
            << QStringList{"Distri…entro", "Distri…e Sur"};
        // The 12-character cuts would both be "Distri…tillo", so more of the middle is kept until
        // the texts differ. The expected results are 22 characters long, so distinctness wins over
        // maxChars.
        QTest::newRow("same cut: more of the middle until they differ")
            << QStringList{"Distribuidora A Saltillo", "Distribuidora B Saltillo"} << 12
            << QStringList{"Distribuido…A Saltillo", "Distribuido…B Saltillo"};
        // Exact duplicates keep the first name as it is and number the rest from (2).
        QTest::newRow("identical names are numbered")
            << QStringList{"Bajío", "Bajío", "Bajío"} << 12 << QStringList{"Bajío", "Bajío (2)", "Bajío (3)"};
        QTest::newRow("spacing tidied") << QStringList{"  Sucursal \n Norte  "} << 24 << QStringList{"Sucursal Norte"};
        // The legal form is dropped in each spelling, with or without dots or a comma. The first
        // name is still longer than 24 and is then cut: "Distribuidor" (12), the ellipsis, and "l
        // del Bajío" (11) make 24.
        QTest::newRow("legal forms left out")
            << QStringList{"Distribuidora Korvel del Bajío, S.A. de C.V.", "Abarrotes del Sur S. de R.L. de C.V.",
                           "Ferretera SAPI de CV", "Tlapalería SA"}
            << 24 << QStringList{"Distribuidor…l del Bajío", "Abarrotes del Sur", "Ferretera", "Tlapalería"};
        // When removing the legal form would leave nothing, the name is kept whole instead.
        QTest::newRow("a name that is only a legal form stays")
            << QStringList{"S.A. de C.V."} << 24 << QStringList{"S.A. de C.V."};
    }

    void legendTextsAreCutInTheMiddleAndDistinct()
    {
        QFETCH(QStringList, names);
        QFETCH(int, maxChars);
        QTEST(legendTexts(names, maxChars), "texts");
    }

    void legendListsWhatIsDrawn()
    {
        // Ten branches whose names start alike: each entry names its branch, in its colour.
        QStringList names;
        for (const char* place : {"Monterrey", "Saltillo", "Torreón", "Chihuahua", "Durango", "Zacatecas",
                                  "Aguascalientes", "León", "Querétaro", "Celaya"})
            names.append(QStringLiteral("Distribuidora del Norte ") + QString::fromUtf8(place));
        // All ten names start with "Distribuidora del Norte ", so the cut must keep enough of each
        // end to tell them apart.
        const QList<LegendEntry> entries = legendEntries(branches(names), ChartType::Bar, 24);
        QCOMPARE(entries.size(), 10);
        QSet<QString> texts;
        for (qsizetype j = 0; j < entries.size(); ++j) {
            texts.insert(entries[j].text);
            QCOMPARE(entries[j].color, seriesColor(int(j)));
            QVERIFY2(entries[j].text.size() <= 24, qPrintable(entries[j].text));
        }
        QCOMPARE(texts.size(), 10);
        // Index 6 is Aguascalientes: "Distribuidor" (12), the ellipsis and "ascalientes" (11) make
        // exactly 24.
        QCOMPARE(entries[6].text, QStringLiteral("Distribuidor…ascalientes"));

        // One series: its points by name (a pie's slices too), never their amounts.
        ChartContent day;
        day.series.append(
            {QStringLiteral("Sucursal"), std::nullopt, {{"Bajío", 1500, 0}, {"Norte", 0, 1}, {"Sur", 700, 2}}});
        // Without legendListsSeries and with a single series, the legend lists the points, and
        // each takes pointColor of its position.
        const QList<LegendEntry> bars = legendEntries(day, ChartType::Bar);
        QCOMPARE(bars.size(), 3);
        QCOMPARE(bars[2], (LegendEntry{QStringLiteral("Sur"), pointColor(2)}));
        const QList<LegendEntry> pie = legendEntries(day, ChartType::Pie);
        // The pie drops "Norte" with its 0 share, so "Sur" is the second slice drawn and takes
        // pointColor(1), not pointColor(2).
        QCOMPARE(pie.size(), 2); // a pie shows no zero share
        QCOMPARE(pie[1], (LegendEntry{QStringLiteral("Sur"), pointColor(1)}));
        // A line is one colour: the legend names the series.
        QCOMPARE(legendEntries(day, ChartType::Line).size(), 1);
        QCOMPARE(legendEntries(day, ChartType::Line).front().text, QStringLiteral("Sucursal"));
        // An empty chart gives no legend entries.
        QVERIFY(legendEntries(ChartContent(), ChartType::Bar).isEmpty());
    }

    void axisLabelsThinnedToFit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("extent");
        QTest::addColumn<int>("step");
        // Each label takes 14 units, and step is how many categories share one shown label. For 53
        // weeks at 391, step 2 shows 27 labels in 378; at 230, step 3 would need 18 × 14 = 252, so
        // the step is 4 (14 labels, 196).
        QTest::newRow("12 months on a desktop") << 12 << 1190.0 << 14.0 << 1;
        QTest::newRow("53 weeks on a desktop") << 53 << 1190.0 << 14.0 << 1;
        QTest::newRow("53 weeks on a phone") << 53 << 391.0 << 14.0 << 2;
        QTest::newRow("53 weeks on the narrowest window") << 53 << 230.0 << 14.0 << 4;
        QTest::newRow("60 branches on a phone") << 60 << 391.0 << 14.0 << 3;
        // A length shorter than one label still shows one label: step 53 leaves a single label,
        // and the check below allows the extent of one label as room.
        QTest::newRow("no room at all: one label") << 53 << 5.0 << 14.0 << 53;
        // A length of 0 means the size is not known yet. The step stays 1 and the fit check is
        // skipped.
        QTest::newRow("size not known yet") << 53 << 0.0 << 14.0 << 1;
        QTest::newRow("one category") << 1 << 10.0 << 14.0 << 1;
    }

    void axisLabelsThinnedToFit()
    {
        QFETCH(int, count);
        QFETCH(double, length);
        QFETCH(double, extent);
        const int step = axisLabelStep(count, length, extent);
        QTEST(step, "step");
        if (length > 0) // the labels shown fit
            QVERIFY((count + step - 1) / step * extent <= std::max(length, extent));
    }

    void thinnedLabelsStayDistinct()
    {
        const QStringList labels{"Semana 1", "Semana 2", "Semana 3", "Semana 4", "Semana 5"};
        QCOMPARE(thinnedLabels(labels, 1), labels);
        // Step 2 keeps labels 1, 3 and 5 readable and blanks the ones between, yet all five stay
        // different, so the axis still holds one category per week.
        const QStringList thinned = thinnedLabels(labels, 2);
        QCOMPARE(thinned.size(), 5);
        QCOMPARE(thinned[0], QStringLiteral("Semana 1"));
        QCOMPARE(thinned[2], QStringLiteral("Semana 3"));
        QCOMPARE(thinned[4], QStringLiteral("Semana 5"));
        QCOMPARE(QSet<QString>(thinned.begin(), thinned.end()).size(), 5);
        // After trimming and removing the character 0x200B, the blanked label has no text left.
        QCOMPARE(thinned[1].trimmed().remove(QChar(0x200B)), QString()); // nothing shows
    }

    void chartAtPhoneWidthShowsLabelsThatFit()
    {
        ChartContent weeks;
        ChartSeries s{QStringLiteral("Semana"), std::nullopt, {}};
        for (int w = 1; w <= 53; ++w)
            s.points.append({QStringLiteral("Semana %1").arg(w), 100.0 * w, w});
        weeks.series.append(s);
        // At width 481, between 14 and 27 of the 53 week labels must still be readable; at 1280,
        // all 53 must be.
        for (const auto& [width, shownAtLeast, shownAtMost] : {std::tuple{481.0, 14, 27}, std::tuple{1280.0, 53, 53}}) {
            QChart chart;
            chart.resize(width, 600);
            drawChart(chart, weeks, ChartDisplay());
            auto* axis = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
            QVERIFY(axis);
            // The axis keeps all 53 categories even when labels are thinned; only their text is
            // blanked.
            QCOMPARE(axis->count(), 53);
            int named = 0;
            for (const QString& label : axis->categories())
                named += label.startsWith(u"Semana");
            QVERIFY2(named >= shownAtLeast && named <= shownAtMost, qPrintable(QString::number(named)));
            // Truncation stays on only when no label was thinned; thinned labels are expected to
            // fit whole.
            QCOMPARE(axis->truncateLabels(), named == 53); // thinned labels are shown whole
            QVERIFY(!chart.legend()->isVisible());         // the page lists the legend itself
        }
    }
};

QTEST_MAIN(TestChartLabels)
#include "tst_chartlabels.moc"
