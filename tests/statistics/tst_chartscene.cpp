// A chart's content drawn with Qt Charts: which series each chart kind
// becomes, the colours of its points, the marks placed over bars and lines,
// the pie rings, the rotation that turns only pies, and titles from server
// data kept as text.

#include "statistics/ChartScene.h"
#include "statistics/Palette.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QTest>

using namespace korvel;

namespace {

// Builds content with one series that has no colour of its own (the nullopt). Its points are
// labelled P0, P1, … in order, with their index as the third field. The tests below rely on those
// labels and on the missing colour sending each point to pointColor.
ChartContent oneSeries(const QList<double>& values)
{
    ChartContent c;
    c.title = QStringLiteral("Ventas por Sucursal");
    ChartSeries s{QStringLiteral("Sucursal"), std::nullopt, {}};
    for (int i = 0; i < values.size(); ++i)
        s.points.append({QStringLiteral("P%1").arg(i), values[i], i});
    c.series.append(s);
    return c;
}

// Two branches with their own colours; the second lacks the middle point.
ChartContent twoBranches()
{
    ChartContent c;
    c.title = QStringLiteral("Ejercicio todas las Semanas");
    // These content flags do not decide the marks in the tests below: with these same flags, the
    // display passed to drawChart gives no marks when its flag is off and five when it is on.
    c.marksVisible = false;
    c.legendListsSeries = true;
    c.series.append(
        {QStringLiteral("NORTE"), seriesColor(0), {{"Semana 1", 100, 1}, {"Semana 2", 200, 2}, {"Semana 3", 300, 3}}});
    c.series.append({QStringLiteral("SUR"), seriesColor(1), {{"Semana 1", 50, 1}, {"Semana 3", 70, 3}}});
    return c;
}

// Builds the display settings a test draws with: marks on, showing the plain value, unless asked
// otherwise.
ChartDisplay shown(ChartType type, bool marks = true, MarkStyle style = MarkStyle::Value)
{
    ChartDisplay d;
    d.type = type;
    d.marksVisible = marks;
    d.markStyle = style;
    return d;
}

} // namespace

class TestChartScene : public QObject {
    Q_OBJECT

private slots:
    // Pins number formatting to English grouping so marks read like 1,234.50 and 75.00, whatever
    // the machine's locale is.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A series without its own colour draws as one stacked bar series holding one set per point.
    // Each set is coloured pointColor of its position, so each category shows one bar in its own
    // colour.
    void pointsOfOneSeriesTakeTheirOwnColours()
    {
        QChart chart;
        const QList<ChartMark> marks = drawChart(chart, oneSeries({1234.5, 10, 99}), shown(ChartType::Bar));
        QCOMPARE(chart.series().size(), 1);
        auto* bars = qobject_cast<QStackedBarSeries*>(chart.series().front());
        QVERIFY(bars);
        QCOMPARE(bars->count(), 3); // one set per point: the legend lists the points
        for (int k = 0; k < 3; ++k) {
            QBarSet* set = bars->barSets()[k];
            QCOMPARE(set->label(), QStringLiteral("P%1").arg(k));
            QCOMPARE(set->color(), pointColor(k));
            // Each set holds its point alone, so the bars of other points stay 0.
            for (int j = 0; j < 3; ++j)
                QCOMPARE(set->at(j) != 0, j == k);
        }
        // One mark per point: the value style shows two decimals, and the mark's value has the
        // category index as x and the amount as y.
        QCOMPARE(marks.size(), 3);
        QCOMPARE(marks[0].text, QStringLiteral("1,234.50"));
        QCOMPARE(marks[0].value, QPointF(0, 1234.5));
        // Exactly one axis is attached in each direction.
        QCOMPARE(chart.axes(Qt::Horizontal).size(), 1);
        QCOMPARE(chart.axes(Qt::Vertical).size(), 1);
    }

    // Series that bring their own colours draw side by side as a plain QBarSeries, one set per
    // series, keeping the series colours instead of the per-point ones.
    void branchSeriesKeepTheirColoursAndCategories()
    {
        QChart chart;
        const QList<ChartMark> marks = drawChart(chart, twoBranches(), shown(ChartType::Bar, false));
        auto* bars = qobject_cast<QBarSeries*>(chart.series().front());
        QVERIFY(bars);
        QCOMPARE(bars->count(), 2);
        QCOMPARE(bars->barSets()[0]->color(), seriesColor(0));
        QCOMPARE(bars->barSets()[1]->color(), seriesColor(1));
        // The missing point leaves its category at 0; the third stays the third.
        QCOMPARE(bars->barSets()[1]->count(), 3);
        QCOMPARE(bars->barSets()[1]->at(1), 0.0);
        QCOMPARE(bars->barSets()[1]->at(2), 70.0);
        // The display's marks flag is off, so no mark comes back.
        QVERIFY(marks.isEmpty());
    }

    void marksOfSideBySideBarsSitOverTheirOwnBar()
    {
        QChart chart;
        // Five marks for the five points that exist: NORTE's three, then SUR's two. So marks[3] is
        // SUR's first point of 50, and no mark stands for SUR's absent week.
        const QList<ChartMark> marks = drawChart(chart, twoBranches(), shown(ChartType::Bar, true));
        QCOMPARE(marks.size(), 5);
        // Category 0: the first branch's bar left of the centre, the second's right.
        QVERIFY(marks[0].value.x() < 0);
        QVERIFY(marks[3].value.x() > 0);
        QCOMPARE(marks[3].value.y(), 50.0);
    }

    // With values 75 and 25 the total is 100, so the first point is 75.00 %, and the
    // percent-of-total style appends that total.
    void markStylesSayWhatThePickerNames_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("text");
        QTest::newRow("value") << int(MarkStyle::Value) << "75.00";
        QTest::newRow("percent") << int(MarkStyle::Percent) << "75.00 %";
        QTest::newRow("label") << int(MarkStyle::Label) << "P0";
        QTest::newRow("label and value") << int(MarkStyle::LabelValue) << "P0 75.00";
        QTest::newRow("percent of total") << int(MarkStyle::PercentTotal) << "75.00 % de 100.00";
    }

    void markStylesSayWhatThePickerNames()
    {
        QFETCH(int, style);
        QFETCH(QString, text);
        QChart chart;
        const QList<ChartMark> marks =
            drawChart(chart, oneSeries({75, 25}), shown(ChartType::Bar, true, MarkStyle(style)));
        // marks.value(0) gives a default mark when none exists, so a style that yields no mark
        // fails on the text rather than crashing.
        QCOMPARE(marks.value(0).text, text);
    }

    // Each series becomes its own QLineSeries, and SUR keeps only its two points. Its 70 sits at x
    // 2, the position of Semana 3 among the categories, not at its third field 3.
    void linesDrawOnlyThePointsTheyHave()
    {
        QChart chart;
        drawChart(chart, twoBranches(), shown(ChartType::Line));
        QCOMPARE(chart.series().size(), 2);
        auto* second = qobject_cast<QLineSeries*>(chart.series()[1]);
        QVERIFY(second);
        QCOMPARE(second->count(), 2);
        QCOMPARE(second->at(1), QPointF(2, 70));
    }

    // Each series becomes a pie ring with the first series innermost; the inner pie's size stays
    // within the outer ring's hole, so the rings do not overlap.
    void piesAreRingsOfPositiveSlices()
    {
        ChartContent c = twoBranches();
        c.series[1].points.append({QStringLiteral("Semana 4"), -30, 4}); // a pie has no negative share
        QChart chart;
        const QList<ChartMark> marks = drawChart(chart, c, shown(ChartType::Pie, true, MarkStyle::Percent));
        QVERIFY(marks.isEmpty()); // slices carry their own labels
        QCOMPARE(chart.series().size(), 2);
        auto* inner = qobject_cast<QPieSeries*>(chart.series()[0]);
        auto* outer = qobject_cast<QPieSeries*>(chart.series()[1]);
        QVERIFY(inner && outer);
        QVERIFY(inner->pieSize() <= outer->holeSize() + 1e-9);
        // SUR's -30 point gives no slice, leaving its two positive ones.
        QCOMPARE(outer->count(), 2);
        // NORTE's third slice is 300 of 600, so in the percent style its own label reads 50.00 %
        // and is shown.
        QCOMPARE(inner->slices()[2]->label(), QStringLiteral("50.00 %"));
        QVERIFY(inner->slices()[2]->isLabelVisible());
    }

    // The display's rotation sets where a pie starts. applyRotation later moves the start to 180,
    // and the end follows one full turn later at 540.
    void onlyPiesTurn()
    {
        QChart pie;
        ChartDisplay d = shown(ChartType::Pie);
        d.rotation = 90;
        drawChart(pie, oneSeries({1, 2}), d);
        QCOMPARE(qobject_cast<QPieSeries*>(pie.series().front())->pieStartAngle(), 90.0);
        applyRotation(pie, ChartType::Pie, 180);
        QCOMPARE(qobject_cast<QPieSeries*>(pie.series().front())->pieEndAngle(), 540.0);

        QChart bars;
        drawChart(bars, oneSeries({1, 2}), shown(ChartType::Bar));
        applyRotation(bars, ChartType::Bar, 180); // nothing to turn, nothing breaks
        QVERIFY(qobject_cast<QStackedBarSeries*>(bars.series().front()));
    }

    // Server text goes into the chart title HTML-escaped, so < becomes &lt; and & becomes &amp;,
    // and the subtitle ends up inside the same title.
    void titlesFromServerDataStayText()
    {
        ChartContent c = oneSeries({5});
        c.title = QStringLiteral("<img src=\"http://x/y.png\">");
        c.subtitle = QStringLiteral("A & B");
        QChart chart;
        drawChart(chart, c, shown(ChartType::Bar));
        QVERIFY(!chart.title().contains(QStringLiteral("<img")));
        QVERIFY(chart.title().contains(QStringLiteral("&lt;img")));
        QVERIFY(chart.title().contains(QStringLiteral("A &amp; B")));
    }

    // Giving P1 the label of P0 must not merge their bars: the repeat gets a numbered suffix, so
    // the axis keeps three categories.
    void repeatedLabelsKeepEveryCategory()
    {
        ChartContent c = oneSeries({1, 2, 3});
        c.series[0].points[1].label = c.series[0].points[0].label;
        QChart chart;
        drawChart(chart, c, shown(ChartType::Bar));
        auto* axis = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).front());
        QVERIFY(axis);
        QCOMPARE(axis->categories(), (QStringList{"P0", "P0 (2)", "P2"}));
    }

    // Each draw removes the earlier series and axes. Two bar series give way to one line with its
    // two axes, and empty content leaves the chart with neither.
    void drawingAgainReplacesEverything()
    {
        QChart chart;
        drawChart(chart, twoBranches(), shown(ChartType::Bar));
        drawChart(chart, oneSeries({1}), shown(ChartType::Line));
        QCOMPARE(chart.series().size(), 1);
        QCOMPARE(chart.axes().size(), 2);
        drawChart(chart, ChartContent(), shown(ChartType::Bar));
        QVERIFY(chart.series().isEmpty());
        QVERIFY(chart.axes().isEmpty());
    }
};

// QTEST_MAIN provides the application object that QChart, a graphics item, needs.
QTEST_MAIN(TestChartScene)
#include "tst_chartscene.moc"
