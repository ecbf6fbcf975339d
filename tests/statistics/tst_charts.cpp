// The chart rules: which points each view yields, the threshold of 10, the
// palette, the titles, the all-branches charts, and how series become bars,
// lines and pies.

#include "YearFixture.h"

#include "statistics/Amounts.h"
#include "statistics/BranchLists.h"
#include "statistics/ChartBarsModel.h"
#include "statistics/ChartPlot.h"
#include "statistics/ChartRules.h"
#include "statistics/DayLists.h"
#include "statistics/Palette.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace korvel;
using namespace korvel::testing;

// Registers MarkStyle as a metatype so it can be a QTest data column in marks_data.
Q_DECLARE_METATYPE(korvel::MarkStyle)

namespace {

// Renders each point as "label=value@x" with two decimals, so a test compares a whole series as
// one list of strings.
QStringList points(const ChartSeries& series)
{
    QStringList out;
    for (const ChartPoint& p : series.points)
        out << QStringLiteral("%1=%2@%3").arg(p.label).arg(p.value, 0, 'f', 2).arg(p.x);
    return out;
}

// Stands in for the list row picked by the user: position in values[0], name in values[1]. The
// name comes back as the chart subtitle.
ListRow chooserRow(int position, const QString& name)
{
    ListRow row;
    row.values[0] = QString::number(position);
    row.values[1] = name;
    return row;
}

// A sum-icon row with -1 in both values. The charts given it use the subtitle "Todas las
// Sucursales".
ListRow sumRow()
{
    ListRow row;
    row.icon = RowIcon::Sum;
    row.values[0] = row.values[1] = QStringLiteral("-1");
    return row;
}

// Branch j sells 100 + j in every week but week 2, where it sells 10 + j, in
// its one category "Cat j mod 3".
QList<BranchYear> branchesYear(int count)
{
    QList<BranchYear> out;
    for (int j = 0; j < count; ++j) {
        // Index 1 is week 2. Branch 0 sells exactly 10 there, which is not plotted, while branch 2
        // sells 12, which is. Categories cycle Cat 0, Cat 1, Cat 2, Cat 0, …, so branches 0 and 3
        // share one.
        QList<double> amounts(53, 100.0 + j);
        amounts[1] = 10.0 + j;
        out.append({j, QStringLiteral("Sucursal %1").arg(j),
                    yearTable(weeks({yearRow<TInfo3>(j, QStringLiteral("Cat %1").arg(j % 3), amounts)}), 2020)});
    }
    return out;
}

} // namespace

class TestCharts : public QObject {
    Q_OBJECT

private slots:
    // With the C locale, amounts format as "1500.00", with a dot and no group separator, on any
    // host.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void palette_data();
    void palette();
    void paletteFoldsForSixtyBranches();
    void threshold_data();
    void threshold();
    void dayCharts();
    void periodCharts();
    void periodPickers();
    void allBranchesByPeriod();
    void allBranchesOnePeriod();
    void allBranchesByCategory();
    void barsAlignByCategory();
    void barsModelOfThe3DView();
    void pies();
    void marks_data();
    void marks();
    void valueAxis_data();
    void valueAxis();
    void pieRotationOnlyTurnsPies();
};

void TestCharts::palette_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("argb");
    // Twelve base colours; indexes 12–23 give them lighter(135), 24–35 darker(135), 36 starts
    // over, and a negative index gives the first colour.
    QTest::newRow("0") << 0 << "#ff4e9fe5";
    QTest::newRow("11, the last of the twelve") << 11 << "#ff8c6be8";
    QTest::newRow("12 comes back lighter") << 12 << QColor::fromRgba(0xFF4E9FE5).lighter(135).name(QColor::HexArgb);
    QTest::newRow("24 comes back darker") << 24 << QColor::fromRgba(0xFF4E9FE5).darker(135).name(QColor::HexArgb);
    QTest::newRow("36 as 0") << 36 << "#ff4e9fe5";
    QTest::newRow("negative as 0") << -1 << "#ff4e9fe5";
}

void TestCharts::palette()
{
    QFETCH(int, index);
    QFETCH(QString, argb);
    QCOMPARE(seriesColor(index).name(QColor::HexArgb), argb);
}

void TestCharts::paletteFoldsForSixtyBranches()
{
    // 61 branches, weekly, period 0 (the whole year). Colours follow each series' place among
    // those drawn, and the first twelve must all differ.
    const ChartContent chart = allBranchesChart(branchesYear(61), Span::Weekly, 0);
    QCOMPARE(chart.series.size(), 61);
    QSet<QRgb> firstTwelve;
    for (int j = 0; j < 61; ++j) {
        QCOMPARE(chart.series[j].color, seriesColor(j)); // by place among the series drawn
        if (j < 12)
            firstTwelve.insert(chart.series[j].color->rgba());
    }
    QCOMPARE(firstTwelve.size(), 12);
}

void TestCharts::threshold_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("plotted");
    // The rule works on cents and plots only above 1000 cents: 10.004 rounds to 1000 and is left
    // out, while 10.005 rounds to 1001 and is drawn.
    QTest::newRow("exactly 10") << 10.0 << false;
    QTest::newRow("10.01") << 10.01 << true;
    QTest::newRow("10.004 shows as 10.00") << 10.004 << false;
    QTest::newRow("10.005 shows as 10.01") << 10.005 << true;
    QTest::newRow("negative") << -50.0 << false;
}

void TestCharts::threshold()
{
    QFETCH(double, amount);
    QFETCH(bool, plotted);
    QCOMPARE(isPlotted(toCents(amount)), plotted);
    // The same rule in a weekly chart: week 2 holds the amount, week 1 always shows.
    const YearTable table = yearTable(weeks({yearRow<TInfo3>(0, QStringLiteral("A"), {500, amount})}), 2021);
    const ChartContent chart = periodChart(table, 1, chooserRow(0, QStringLiteral("Bajío")));
    QCOMPARE(chart.series.size(), 1);
    QCOMPARE(chart.series[0].points.size(), plotted ? 2 : 1);
    // The category chart for week 2 keeps category A only when its week-2 amount passes the same
    // threshold.
    const ChartContent categories = periodCategoryChart(table, 2, chooserRow(0, QStringLiteral("Bajío")));
    QCOMPARE(categories.series[0].points.size(), plotted ? 1 : 0);
}

void TestCharts::dayCharts()
{
    TListaDBS list;
    list.ArrayDBS = {TDBS{1, QStringLiteral("Bajío"), QString()}};
    list.Count = 1;
    TListaInfo1 day;
    day.ArrayInfo1.resize(4);
    day.ArrayInfo1[0].DB = 0;
    day.ArrayInfo1[0].Total = 5; // the day charts keep small amounts
    day.ArrayInfo1[1].DB = 4;
    day.ArrayInfo1[1].Sucursal = QStringLiteral("Norte");
    day.ArrayInfo1[1].Total = 1500;
    // Two warehouses of one branch: each point named as its row.
    for (int i : {2, 3}) {
        day.ArrayInfo1[i].DB = 0;
        day.ArrayInfo1[i].NuAlmacen = i;
        day.ArrayInfo1[i].Sucursal = QStringLiteral("Bajío");
        day.ArrayInfo1[i].Nombre = QStringLiteral("Almacén %1").arg(i);
        day.ArrayInfo1[i].Total = 10 * i;
    }
    day.Count = 4;
    const ChartContent branches = dayBranchChart(day, list);
    QCOMPARE(branches.title, "Ventas por Sucursal");
    QCOMPARE(branches.series[0].title, "Sucursal");
    QVERIFY(!branches.series[0].color); // each point its own colour
    // Row 0 sets no Sucursal, yet its point is named "Bajío" from the branch list; row 1 uses its
    // own "Norte". Warehouse rows are named "branch/warehouse", and x is the row's index.
    QCOMPARE(points(branches.series[0]),
             (QStringList{"Bajío=5.00@0", "Norte=1500.00@1", "Bajío/Almacén 2=20.00@2", "Bajío/Almacén 3=30.00@3"}));

    TListaInfo2 cats;
    cats.ArrayInfo2.resize(1);
    cats.ArrayInfo2[0].Categoria = QStringLiteral("Herramienta");
    cats.ArrayInfo2[0].Total = 0.5;
    cats.Count = 1;
    // Judging by the expected subtitles, list row 1 is a Bajío row and list row 5 the all-branches
    // row.
    const ListRows dayRows = dayBranchRows(day, list, QDate(2021, 1, 4), ProductFilter());
    QCOMPARE(dayCategoryChart(cats, dayRows[1]).subtitle, "Bajío");
    QCOMPARE(dayCategoryChart(cats, dayRows[5]).subtitle, "Todas las Sucursales");
    const ChartContent categories = dayCategoryChart(cats, dayRows[1]);
    QCOMPARE(categories.title, "Ventas por Categoría");
    QCOMPARE(categories.series[0].title, "Categoría");
    // The 0.5 total is kept because day charts do not apply the threshold of 10.
    QCOMPARE(points(categories.series[0]), QStringList{"Herramienta=0.50@0"});
}

void TestCharts::periodCharts()
{
    // Months: A sells 20, 5 and 30, B sells 0, 6 and 1. Per month that is 20, 11 and 31; per year
    // A sells 55 and B 7.
    const YearTable months = yearTable(korvel::testing::months({yearRow<TInfo4>(0, QStringLiteral("A"), {20, 5, 30}),
                                                                yearRow<TInfo4>(0, QStringLiteral("B"), {0, 6, 1})}),
                                       2021);
    const ChartContent march = periodChart(months, 3, chooserRow(0, QStringLiteral("Bajío")));
    QCOMPARE(march.title, "Ejercicio 2021 por Mes"); // the whole year is drawn, whichever month was chosen
    QCOMPARE(march.subtitle, "Bajío");
    QCOMPARE(march.series[0].title, "Mes");
    // February adds up to 11: plotted although neither category reaches 10.
    QCOMPARE(points(march.series[0]), (QStringList{"Enero=20.00@1", "Febrero=11.00@2", "Marzo=31.00@3"}));

    // Period -1 with the sum row draws the same months, titled for all branches.
    const ChartContent year = periodChart(months, -1, sumRow());
    QCOMPARE(year.title, "Ejercicio 2021 por Mes");
    QCOMPARE(year.subtitle, "Todas las Sucursales");
    QCOMPARE(year.series[0].points, march.series[0].points); // each point keeps its own month

    const ChartContent categories = periodCategoryChart(months, -1, sumRow());
    QCOMPARE(categories.title, "Categorías del Ejercicio 2021");
    QCOMPARE(periodCategoryChart(months, 3, sumRow()).title, "Categorías de Marzo de 2021");
    QCOMPARE(categories.series[0].title, "Categoría");
    // B's year total of 7 is not above 10, so only A is drawn, at x 0.
    QCOMPARE(points(categories.series[0]), QStringList{"A=55.00@0"}); // B sells 7 in the year

    const YearTable weeks = yearTable(korvel::testing::weeks({yearRow<TInfo3>(0, QStringLiteral("A"), {20})}), 2021);
    QCOMPARE(periodChart(weeks, 7, chooserRow(0, QStringLiteral("Bajío"))).title, "Ejercicio 2021 por Semana");
    QCOMPARE(periodChart(weeks, -1, chooserRow(0, QStringLiteral("Bajío"))).title, "Ejercicio 2021 por Semana");
    QCOMPARE(periodCategoryChart(weeks, 7, sumRow()).title, "Categorías de la Semana 7 de 2021");
    // Only week 1 holds an amount, 20; the other weeks hold 0 and are not plotted.
    QCOMPARE(points(periodChart(weeks, 7, sumRow()).series[0]), QStringList{"Semana 1=20.00@1"});
}

void TestCharts::periodPickers()
{
    const PeriodPicker weekly = periodPicker(Span::Weekly);
    QCOMPARE(weekly.label, "Semana a graficar:");
    // One "all weeks" item first, then Semana 1 to Semana 53.
    QCOMPARE(weekly.items.size(), 54);
    QCOMPARE(weekly.items.first(), "Todos las Semanas");
    QCOMPARE(weekly.items.last(), "Semana 53");
    const PeriodPicker monthly = periodPicker(Span::Monthly);
    QCOMPARE(monthly.label, "Mes a graficar:");
    QCOMPARE(monthly.items,
             (QStringList{"Todos los Meses", "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                          "Septiembre", "Octubre", "Noviembre", "Diciembre"}));
}

void TestCharts::allBranchesByPeriod()
{
    QList<BranchYear> years = branchesYear(3);
    // Resetting the table marks branch 1 as failed. "Sucursal 2" then becomes the second series
    // drawn and takes seriesColor(1).
    years[1].table.reset(); // its call failed: left out, the others go on
    const ChartContent chart = allBranchesChart(years, Span::Weekly, 0);
    QCOMPARE(chart.title, "Ejercicio 2020 por Semana");
    QCOMPARE(chart.subtitle, "Todas las Sucursales");
    QCOMPARE(chart.bottomAxisTitle, "Semana");
    QVERIFY(!chart.marksVisible);
    QVERIFY(chart.legendListsSeries);
    QCOMPARE(chart.series.size(), 2);
    QCOMPARE(chart.series[1].title, "Sucursal 2");
    QCOMPARE(chart.series[1].color, seriesColor(1)); // the second series drawn
    QCOMPARE(chart.series[0].points.size(), 52);     // 2020 has 53 weeks; week 2 holds exactly 10
    QCOMPARE(chart.series[1].points.size(), 53);     // week 2 holds 12
    QCOMPARE(chart.series[1].points[1].label, "Semana 2");
}

void TestCharts::allBranchesOnePeriod()
{
    // Period 2 gives one series with a point per branch. Branch 0's exactly 10 is dropped, and x
    // is the branch's number, 1 and 2.
    const ChartContent chart = allBranchesChart(branchesYear(3), Span::Weekly, 2);
    QCOMPARE(chart.title, "Sucursales en la Semana 2 de 2020");
    QCOMPARE(chart.bottomAxisTitle, "Sucursal");
    QCOMPARE(chart.series.size(), 1);
    QCOMPARE(chart.series[0].title, "Semana 2");
    QCOMPARE(points(chart.series[0]), (QStringList{"Sucursal 1=11.00@1", "Sucursal 2=12.00@2"}));

    QList<BranchYear> monthly;
    monthly.append(
        {0, QStringLiteral("Bajío"), yearTable(months({yearRow<TInfo4>(0, QStringLiteral("A"), {0, 0, 10})}), 2021)});
    monthly.append(
        {1, QStringLiteral("Sauz"), yearTable(months({yearRow<TInfo4>(1, QStringLiteral("A"), {0, 0, 10.01})}), 2021)});
    // In March, Bajío's exactly 10 is dropped and Sauz's 10.01 is kept, at x 1.
    const ChartContent march = allBranchesChart(monthly, Span::Monthly, 3);
    QCOMPARE(march.title, "Sucursales en Marzo de 2021");
    QCOMPARE(march.bottomAxisTitle, "Sucursal");
    QCOMPARE(march.series[0].title, "Marzo");
    QCOMPARE(points(march.series[0]), QStringList{"Sauz=10.01@1"});
    // Period 0 means the whole year: months on the axis, titled like the yearly chart.
    QCOMPARE(allBranchesChart(monthly, Span::Monthly, 0).title, "Ejercicio 2021 por Mes");
    QCOMPARE(allBranchesChart(monthly, Span::Monthly, 0).bottomAxisTitle, "Mes");
}

void TestCharts::allBranchesByCategory()
{
    // Period 0 gives no chart at all (an empty optional) rather than an empty one.
    QVERIFY(!allBranchesCategoryChart(branchesYear(3), Span::Weekly, 0)); // the whole year draws nothing
    // In week 1 each branch sells 100 + j in category Cat j mod 3. x is the category's position,
    // so Cat 0 sits at 0 and Cat 2 at 2.
    const std::optional<ChartContent> chart = allBranchesCategoryChart(branchesYear(4), Span::Weekly, 1);
    QVERIFY(chart);
    QCOMPARE(chart->title, "Categorías de la Semana 1 de 2020 por Sucursal");
    QCOMPARE(chart->bottomAxisTitle, "Categoría");
    QCOMPARE(chart->series.size(), 4);
    QVERIFY(!chart->marksVisible);
    // Branches 0 and 3 both sell "Cat 0": the same place on the axis.
    QCOMPARE(points(chart->series[0]), QStringList{"Cat 0=100.00@0"});
    QCOMPARE(points(chart->series[3]), QStringList{"Cat 0=103.00@0"});
    QCOMPARE(points(chart->series[2]), QStringList{"Cat 2=102.00@2"});
    // Period 12 on a monthly span is titled as December.
    QCOMPARE(allBranchesCategoryChart(branchesYear(1), Span::Monthly, 12)->title,
             "Categorías de Diciembre de 2020 por Sucursal");
}

void TestCharts::barsAlignByCategory()
{
    ChartContent chart;
    chart.series.append({QStringLiteral("A"), QColor(Qt::red), {{"Semana 1", 20, 1}, {"Semana 3", 30, 3}}});
    chart.series.append({QStringLiteral("B"), QColor(Qt::blue), {{"Semana 2", -5, 2}, {"Semana 3", 40, 3}}});
    // Categories merge by label, in first-seen order. Each set holds one slot per category, with
    // nullopt where its series has no point. Min and max run over every value, here -5 and 40.
    const CategoryPlot plot = categoryPlot(chart);
    QCOMPARE(plot.categories, (QStringList{"Semana 1", "Semana 2", "Semana 3"}));
    QCOMPARE(plot.sets.size(), 2);
    QCOMPARE(plot.sets[0].values, (std::vector<std::optional<double>>{20.0, std::nullopt, 30.0}));
    QCOMPARE(plot.sets[1].values, (std::vector<std::optional<double>>{std::nullopt, -5.0, 40.0}));
    QCOMPARE(plot.sets[1].color, QColor(Qt::blue));
    QCOMPARE(plot.minValue, -5.0);
    QCOMPARE(plot.maxValue, 40.0);

    // One series without a colour: each category its own.
    ChartContent single;
    single.series.append({QStringLiteral("Sucursal"), std::nullopt, {{"a", 1, 0}, {"b", 2, 1}}});
    const CategoryPlot one = categoryPlot(single);
    // A single uncoloured series gets one colour per bar, pointColor of the bar's position.
    QCOMPARE(one.sets[0].colors, (std::vector<QColor>{pointColor(0), pointColor(1)}));
    QVERIFY(pointColor(0) != pointColor(1));
}

void TestCharts::barsModelOfThe3DView()
{
    ChartBarsModel model;
    // The tester checks the model's consistency after every change and reports through QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&model, &ChartBarsModel::countChanged);

    ChartContent chart;
    chart.series.append({QStringLiteral("A"), QColor(Qt::red), {{"Semana 1", 20, 1}, {"Semana 3", NAN, 3}}});
    chart.series.append({QStringLiteral("B"), std::nullopt, {{"Semana 2", -5, 2}}});
    model.setChart(chart);
    // Rows are A's two points, then B's one.
    QCOMPARE(model.rowCount(), 3); // series after series, in their order
    QCOMPARE(counts.size(), 1);
    const QHash<int, QByteArray> roles = model.roleNames();
    auto value = [&](int row, const char* role) { return model.data(model.index(row), roles.key(role, -1)); };
    QCOMPARE(value(0, "series").toString(), "A");
    QCOMPARE(value(0, "category").toString(), "Semana 1");
    QCOMPARE(value(0, "value").toDouble(), 20.0);
    // The NaN value of "Semana 3" reads as 0.
    QCOMPARE(value(1, "value").toDouble(), 0.0); // a value that is not a number draws no bar height
    QCOMPARE(value(2, "series").toString(), "B");
    QCOMPARE(value(2, "value").toDouble(), -5.0);
    // A row past the end gives an invalid QVariant.
    QVERIFY(!value(3, "series").isValid());

    chart.series.removeLast();
    chart.series.first().points.append({QStringLiteral("Semana 4"), 1, 4});
    // A now has three points (Semana 1, 3 and 4), the same three rows as before, so only
    // modelReset fires.
    model.setChart(chart); // same count of bars: one reset, no count change
    QCOMPARE(resets.size(), 2);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(value(2, "category").toString(), "Semana 4");
    // The count drops from 3 to 0, so countChanged fires a second time.
    model.setChart({});
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(counts.size(), 2);
}

void TestCharts::pies()
{
    ChartContent chart;
    // Of x 10, y 0, z -3 and w 5, only x and w become slices, so w is the second slice.
    chart.series.append({QStringLiteral("A"), std::nullopt, {{"x", 10, 0}, {"y", 0, 1}, {"z", -3, 2}, {"w", 5, 3}}});
    QList<PieRing> rings = pieRings(chart);
    QCOMPARE(rings.size(), 1);
    // A single series is a full pie with no hole.
    QCOMPARE(rings[0].holeSize, 0.0);
    QCOMPARE(rings[0].slices.size(), 2); // a pie shows no zero or negative share
    QCOMPARE(rings[0].slices[1].label, "w");
    QCOMPARE(rings[0].slices[1].color, pointColor(1)); // coloured by slice, so neighbours differ

    chart.series.append({QStringLiteral("B"), QColor(Qt::blue), {{"x", 1, 0}}});
    chart.series.append({QStringLiteral("C"), QColor(Qt::green), {{"x", 1, 0}}});
    rings = pieRings(chart);
    // Three series become three nested rings. Each ring's hole equals the outer size of the ring
    // inside it, and all stay within 1.
    QCOMPARE(rings.size(), 3);
    for (int k = 0; k < rings.size(); ++k) {
        QVERIFY(rings[k].holeSize < rings[k].pieSize);
        QVERIFY(rings[k].pieSize <= 1.0);
        if (k > 0)
            QVERIFY(qFuzzyCompare(rings[k].holeSize, rings[k - 1].pieSize)); // rings touch, never overlap
    }
    // Slices take the colour of their category's position, not the series colour (series C is
    // green), so "x" matches in every ring.
    QCOMPARE(rings[2].slices[0].color, rings[0].slices[0].color); // the same category, the same colour
}

void TestCharts::marks_data()
{
    QTest::addColumn<MarkStyle>("style");
    QTest::addColumn<QString>("text");
    // Point "Semana 3" with value 250 and x 3, against a total of 1000: 250 / 1000 shows as 25.00
    // %.
    QTest::newRow("value") << MarkStyle::Value << "250.00";
    QTest::newRow("percent") << MarkStyle::Percent << "25.00 %";
    QTest::newRow("label") << MarkStyle::Label << "Semana 3";
    QTest::newRow("label and percent") << MarkStyle::LabelPercent << "Semana 3 25.00 %";
    QTest::newRow("label and value") << MarkStyle::LabelValue << "Semana 3 250.00";
    QTest::newRow("legend") << MarkStyle::Legend << "250.00 Semana 3";
    QTest::newRow("percent of total") << MarkStyle::PercentTotal << "25.00 % de 1000.00";
    QTest::newRow("label and percent of total") << MarkStyle::LabelPercentTotal << "Semana 3 25.00 % de 1000.00";
    QTest::newRow("x") << MarkStyle::XValue << "3";
    QTest::newRow("x and y") << MarkStyle::XY << "3 250.00";
}

void TestCharts::marks()
{
    QFETCH(MarkStyle, style);
    QFETCH(QString, text);
    // Ten style names, one per row of marks_data.
    QCOMPARE(markStyleNames().size(), 10);
    QCOMPARE(markText(style, {QStringLiteral("Semana 3"), 250, 3}, 1000), text);
    // A total of 0 gives "0.00 %" rather than a division by zero.
    QCOMPARE(markText(MarkStyle::Percent, {QStringLiteral("x"), 5, 0}, 0), "0.00 %"); // an empty series
}

void TestCharts::valueAxis_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("small") << 0.0 << 7.3;
    QTest::newRow("sales of a year") << 11.0 << 1234567.89;
    QTest::newRow("negative") << -250.0 << 4000.0;
    QTest::newRow("all negative") << -90.0 << -10.0;
    QTest::newRow("nothing") << 0.0 << 0.0;
    QTest::newRow("not a number") << std::nan("") << 5.0;
    QTest::newRow("absurdly large") << -1e300 << 1e300;
}

void TestCharts::valueAxis()
{
    QFETCH(double, min);
    QFETCH(double, max);
    const ValueAxis axis = korvel::valueAxis(min, max);
    // Zero is always on the axis, and the range cannot be empty even for 0..0.
    QVERIFY(axis.min <= 0 && axis.max >= 0);
    if (std::isfinite(min) && std::fabs(min) < 1e15)
        QVERIFY(axis.min <= min);
    // A NaN max fails the comparison, so the cover check is skipped for it, as for sizes of 1e15
    // and beyond.
    if (std::fabs(max) < 1e15)
        QVERIFY(axis.max >= max);
    QVERIFY(axis.max > axis.min);
    QVERIFY2(axis.tickCount >= 2 && axis.tickCount <= 12, qPrintable(QString::number(axis.tickCount)));
    // Round steps: every tick falls on a multiple of the step.
    const double step = (axis.max - axis.min) / (axis.tickCount - 1);
    QVERIFY(std::fabs(axis.min / step - std::round(axis.min / step)) < 1e-9);
}

void TestCharts::pieRotationOnlyTurnsPies()
{
    QVERIFY(!pieRotation(ChartType::Bar, 90));
    QVERIFY(!pieRotation(ChartType::Line, 90));
    QCOMPARE(pieRotation(ChartType::Pie, 90).value_or(-1), 90);
    // 500 is held at 359, not wrapped: 500 mod 360 would give 140.
    QCOMPARE(pieRotation(ChartType::Pie, 500).value_or(-1), 359);
}

QTEST_GUILESS_MAIN(TestCharts)
#include "tst_charts.moc"
