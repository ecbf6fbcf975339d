// The weekly and monthly views: the weeks of a year, the period list with its
// sum row, the categories of a period or of the year, and stepping between
// periods.

#include "RowDump.h"
#include "YearFixture.h"

#include "statistics/BranchLists.h"
#include "statistics/YearLists.h"

#include <QTest>

using namespace korvel;
using namespace korvel::testing;

// Registers Span as a metatype so QTest data columns can carry it, as categoryRows_data and
// steps_data do.
Q_DECLARE_METATYPE(korvel::Span)

namespace {

// In filtered lists its third field, "LLAVE", replaces the category names and fills the footer row
// "F|LLAVE|Filtro Aplicado por Producto".
const ProductFilter kFilter{QStringLiteral("TRU-100"), QStringLiteral("PZA"), QStringLiteral("LLAVE")};

// Two categories spread over the first three weeks. The week sums are 100 + 0.25 = 100.25, 0 + 20
// = 20 and 10.5 + 0 = 10.5, so the year adds up to 130.75. Later tests expect exactly these
// figures.
YearTable weekTable(int year)
{
    return yearTable(weeks({yearRow<TInfo3>(0, QStringLiteral("Herramienta"), {100, 0, 10.5}),
                            yearRow<TInfo3>(0, QStringLiteral("Eléctrico"), {0.25, 20})}),
                     year);
}

// Row 1 of the chooser list is taken because chooserBranchName turns it into "Bajío", which the
// category headers and sum labels expect.
ListRow branchRow()
{
    TListaDBS list;
    list.ArrayDBS = {TDBS{10, QStringLiteral("Bajío"), QString()}, TDBS{11, QStringLiteral("Sauz"), QString()}};
    list.Count = 2;
    return branchChooserRows(list, BranchChooser::Weekly, ProductFilter())[1];
}

} // namespace

class TestYearLists : public QObject {
    Q_OBJECT

private slots:
    // Fixes the default locale so that the formatted amounts in the dumps do not change with the
    // machine running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void weeksOfTheYear_data();
    void weeksOfTheYear();
    void weekRows();
    void weekSumRowAndFooter();
    void monthRows_data();
    void monthRows();
    void answerBounds();
    void categoryRows_data();
    void categoryRows();
    void categorySumAddsTheShownAmounts();
    void steps_data();
    void steps();
    void labels();
};

void TestYearLists::weeksOfTheYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<QDate>("firstMonday");
    // Under ISO 8601, week 1 is the week holding the first Thursday. The 1st of January 2020 fell
    // on a Wednesday, so week 1 starts on Monday 30 December 2019, and that leap year gets 53
    // weeks.
    QTest::newRow("2020 has 53 weeks") << 2020 << 53 << QDate(2019, 12, 30);
    // The 1st of January 2021 was a Friday, so it belongs to the last week of 2020 and week 1 only
    // begins on the 4th.
    QTest::newRow("2021 has 52, week 1 from 4 January") << 2021 << 52 << QDate(2021, 1, 4);
    QTest::newRow("2015 has 53") << 2015 << 53 << QDate(2014, 12, 29);
    QTest::newRow("2024 starts on a Monday") << 2024 << 52 << QDate(2024, 1, 1);
}

void TestYearLists::weeksOfTheYear()
{
    QFETCH(int, year);
    QFETCH(int, weeks);
    QFETCH(QDate, firstMonday);
    QCOMPARE(isoWeeksInYear(year), weeks);
    QCOMPARE(mondayOfWeek(year, 1), firstMonday);
    // The Monday of the last week must itself report that week number. Weeks 0 and weeks + 1 must
    // give an invalid QDate instead of spilling into a neighbouring year.
    QCOMPARE(mondayOfWeek(year, weeks).weekNumber(), weeks);
    QVERIFY(!mondayOfWeek(year, weeks + 1).isValid());
    QVERIFY(!mondayOfWeek(year, 0).isValid());
}

void TestYearLists::weekRows()
{
    const ListRows rows2021 = periodRows(weekTable(2021), 1, kFilter);
    QCOMPARE(rows2021.size(), 1 + 52); // one branch: no sum row, so no footer either
    // Each row's amount is the sum of both categories for that week; for example, week 1 shows 100
    // + 0.25 = $ 100.25.
    KORVEL_COMPARE_ROWS(dump(rows2021.mid(0, 4)),
                        (QStringList{"H|SEMANAS 2021|", "I|SEMANA 1|Periodo del 04/Ene - 10/Ene|$ 100.25|1|period|1||",
                                     "I|SEMANA 2|Periodo del 11/Ene - 17/Ene|$ 20.00|2|period|2||",
                                     "I|SEMANA 3|Periodo del 18/Ene - 24/Ene|$ 10.50|3|period|3||"}));
    // The last week of 2021 runs into January 2022. It has no amounts, so it shows $ 0.00 rather
    // than being left out.
    QCOMPARE(dump(rows2021.last()), "I|SEMANA 52|Periodo del 27/Dic - 02/Ene|$ 0.00|52|period|52||");

    const ListRows rows2020 = periodRows(weekTable(2020), 1, kFilter);
    QCOMPARE(rows2020.size(), 1 + 53);
    QCOMPARE(dump(rows2020.last()), "I|SEMANA 53|Periodo del 28/Dic - 03/Ene|$ 0.00|53|period|53||");
}

void TestYearLists::weekSumRowAndFooter()
{
    const ListRows rows = periodRows(weekTable(2021), 2, kFilter);
    // Passing 2 instead of 1 adds a sum row. Because kFilter is not empty, a footer row follows
    // it.
    QCOMPARE(rows.size(), 1 + 52 + 2);
    // The sum is 110.50 for Herramienta plus 20.25 for Eléctrico, giving $ 130.75.
    KORVEL_COMPARE_ROWS(dump(rows.mid(53)),
                        (QStringList{"I|SUMA GLOBAL|Suma Total de Semanas|$ 130.75|Mas|sum|-1|-1|",
                                     "F|LLAVE|Filtro Aplicado por Producto"}));
}

void TestYearLists::monthRows_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("february");
    // Only the day count of February changes with the year: 29 in 2024 against 28 in 2023.
    QTest::newRow("leap year") << 2024 << "I|Febrero|Periodo del 1 al 29 de Febrero|$ 20.00|2|period|2||";
    QTest::newRow("common year") << 2023 << "I|Febrero|Periodo del 1 al 28 de Febrero|$ 20.00|2|period|2||";
}

void TestYearLists::monthRows()
{
    QFETCH(int, year);
    QFETCH(QString, february);
    const YearTable table = yearTable(months({yearRow<TInfo4>(0, QStringLiteral("Herramienta"), {100, 0, 10.5}),
                                              yearRow<TInfo4>(0, QStringLiteral("Eléctrico"), {0.25, 20})}),
                                      year);
    const ListRows rows = periodRows(table, 3, ProductFilter());
    // Header, twelve months and a sum row. There is no footer because the empty ProductFilter
    // applies no filter.
    QCOMPARE(rows.size(), 1 + 12 + 1);
    QCOMPARE(dump(rows[0]), QStringLiteral("H|MESES %1|").arg(year));
    QCOMPARE(dump(rows[1]), "I|Enero|Periodo del 1 al 31 de Enero|$ 100.25|1|period|1||");
    QCOMPARE(dump(rows[2]), february);
    QCOMPARE(dump(rows[12]), "I|Diciembre|Periodo del 1 al 31 de Diciembre|$ 0.00|12|period|12||");
    QCOMPARE(dump(rows[13]), "I|SUMA GLOBAL|Suma Total de Meses|$ 130.75|Mas|sum|-1|-1|");
}

void TestYearLists::answerBounds()
{
    // Count beyond the array, and an amount in week 53 of a year of 52 weeks.
    TListaInfo3 answer = weeks({yearRow<TInfo3>(0, QStringLiteral("A"), {1})});
    // Puts 99 into week 53, a week that 2021 does not have. Together with a Count larger than the
    // array, this checks that the table ignores data outside the year and outside the array.
    setPeriod(answer.ArrayInfo3[0], 53, 99);
    answer.Count = 40;
    const YearTable table = yearTable(answer, 2021);
    QCOMPARE(table.categories.size(), std::size_t(1));
    QCOMPARE(table.periodCount(), 52);
    // The week-53 amount is dropped, so the sum for that period is 0.
    QCOMPARE(table.periodSum(53), 0);
    QCOMPARE(table.periodSum(1), 100);
    QCOMPARE(table.categories[0].total, 100); // Total as sent
}

void TestYearLists::categoryRows_data()
{
    QTest::addColumn<Span>("span");
    QTest::addColumn<int>("period");
    QTest::addColumn<StatisticsKind>("kind");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("week 1") << Span::Weekly << 1 << StatisticsKind::Ventas << false
                            << QStringList{"H|Bajío > 2021 > SEMANA 1|Periodo del 04/Ene - 10/Ene",
                                           "I|Herramienta|Venta Semanal|$ 100.00||category|0|-1|",
                                           "I|Eléctrico|Venta Semanal|$ 0.25||category|0|-1|",
                                           "I|SUMA GLOBAL|Suma Total de Categorías \"Bajío\"|$ 100.25||sum|-1|-1|"};
    // Weekly category rows are labelled "Venta Semanal" whatever the kind, while monthly rows
    // follow the kind ("Compras Mensual", "Ventas Mensual"). With a filter, each row takes the
    // filter's name, and the footer is appended after the sum.
    QTest::newRow("purchases say Venta Semanal too")
        << Span::Weekly << 2 << StatisticsKind::Compras << true
        << QStringList{"H|Bajío > 2021 > SEMANA 2|Periodo del 11/Ene - 17/Ene",
                       "I|LLAVE|Venta Semanal|$ 0.00||category|0|-1|", "I|LLAVE|Venta Semanal|$ 20.00||category|0|-1|",
                       "I|SUMA GLOBAL|Suma Total de Categorías \"Bajío\"|$ 20.00||sum|-1|-1|",
                       "F|LLAVE|Filtro Aplicado por Producto"};
    // Period -1 stands for the whole year. Each category shows its yearly total: 100 + 0 + 10.5 =
    // 110.50 and 0.25 + 20 = 20.25.
    QTest::newRow("the whole year by week")
        << Span::Weekly << -1 << StatisticsKind::Ventas << false
        << QStringList{"H|Bajío > 2021 > Todas las Semanas|", "I|Herramienta|Venta Semanal|$ 110.50||category|0|-1|",
                       "I|Eléctrico|Venta Semanal|$ 20.25||category|0|-1|",
                       "I|SUMA GLOBAL|Suma Total de Categorías \"Bajío\"|$ 130.75||sum|-1|-1|"};
    // In March only Herramienta has an amount (10.5). Eléctrico was given two amounts only, so it
    // shows $ 0.00.
    QTest::newRow("a month of purchases")
        << Span::Monthly << 3 << StatisticsKind::Compras << false
        << QStringList{"H|Bajío > 2021 > Marzo|Periodo del 1 al 31 de Marzo",
                       "I|Herramienta|Compras Mensual|$ 10.50||category|0|-1|",
                       "I|Eléctrico|Compras Mensual|$ 0.00||category|0|-1|",
                       "I|SUMA GLOBAL|Suma Total de Categorías \"Bajío\"|$ 10.50||sum|-1|-1|"};
    QTest::newRow("the whole year by month")
        << Span::Monthly << -1 << StatisticsKind::Ventas << false
        << QStringList{"H|Bajío > 2021 > Todas los Meses|", "I|Herramienta|Ventas Mensual|$ 110.50||category|0|-1|",
                       "I|Eléctrico|Ventas Mensual|$ 20.25||category|0|-1|",
                       "I|SUMA GLOBAL|Suma Total de Categorías \"Bajío\"|$ 130.75||sum|-1|-1|"};
}

void TestYearLists::categoryRows()
{
    QFETCH(Span, span);
    QFETCH(int, period);
    QFETCH(StatisticsKind, kind);
    QFETCH(bool, filtered);
    QFETCH(QStringList, rows);
    // The monthly table uses the same amounts as weekTable, so month n carries the figures of week
    // n.
    const YearTable table = span == Span::Weekly
        ? weekTable(2021)
        : yearTable(months({yearRow<TInfo4>(0, QStringLiteral("Herramienta"), {100, 0, 10.5}),
                            yearRow<TInfo4>(0, QStringLiteral("Eléctrico"), {0.25, 20})}),
                    2021);
    // Passing 2 makes the period list end with a sum row, which the whole-year cases pick.
    const ListRows periods = periodRows(table, 2, ProductFilter());
    // The sum row comes after the header and every period, at index periodCount() + 1.
    const ListRow periodRow = period == -1 ? periods[table.periodCount() + 1] : periods[period];
    QCOMPARE(periodRow.intValue(1), period); // the sum row stands for the whole year
    // The branch name appears both in the header path and in the sum row's label.
    const QString branch = chooserBranchName(branchRow());
    KORVEL_COMPARE_ROWS(
        dump(periodCategoryRows(table, period, periodRow, branch, kind, filtered ? kFilter : ProductFilter())), rows);
}

void TestYearLists::categorySumAddsTheShownAmounts()
{
    // Three categories of 0.005 each show 0.01; their sum shows 0.03, not 0.02.
    const YearTable table = yearTable(
        weeks({yearRow<TInfo3>(0, QStringLiteral("A"), {0.005}), yearRow<TInfo3>(0, QStringLiteral("B"), {0.005}),
               yearRow<TInfo3>(0, QStringLiteral("C"), {0.005})}),
        2021);
    // A default ListRow is passed as the period row, so the headers this list builds are not
    // checked here.
    const ListRows rows =
        periodCategoryRows(table, 1, ListRow(), QStringLiteral("X"), StatisticsKind::Ventas, ProductFilter());
    QCOMPARE(rows.last().detail, "$ 0.03");
    // One category only: no sum row, so no footer either.
    const YearTable one = yearTable(weeks({yearRow<TInfo3>(0, QStringLiteral("A"), {5})}), 2021);
    QCOMPARE(periodCategoryRows(one, 1, ListRow(), QStringLiteral("X"), StatisticsKind::Ventas, kFilter).size(), 2);
}

void TestYearLists::steps_data()
{
    QTest::addColumn<Span>("span");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("previous"); // 0: nothing happens
    QTest::addColumn<int>("next");
    QTest::newRow("a week in the middle") << Span::Weekly << 2021 << 10 << 9 << 11;
    QTest::newRow("week 1: no previous") << Span::Weekly << 2021 << 1 << 0 << 2;
    QTest::newRow("week 53: no next") << Span::Weekly << 2020 << 53 << 52 << 0;
    // 2020 has 53 ISO weeks, so week 52 can still step forward; in 2021 the same week is the last
    // one.
    QTest::newRow("week 52 of 2020 goes on to 53") << Span::Weekly << 2020 << 52 << 51 << 53;
    QTest::newRow("week 52 of 2021 is the last") << Span::Weekly << 2021 << 52 << 51 << 0;
    QTest::newRow("January") << Span::Monthly << 2021 << 1 << 0 << 2;
    QTest::newRow("December") << Span::Monthly << 2021 << 12 << 11 << 0;
    // The whole-year sum row (-1) cannot step in either direction.
    QTest::newRow("the whole year does not step") << Span::Weekly << 2021 << -1 << 0 << 0;
}

void TestYearLists::steps()
{
    QFETCH(Span, span);
    QFETCH(int, year);
    QFETCH(int, period);
    QFETCH(int, previous);
    QFETCH(int, next);
    // steppedPeriod reads only the span and the year, so the table needs no categories.
    YearTable table;
    table.span = span;
    table.year = year;
    // value_or(0) turns "no step possible" into the 0 used by the data columns.
    QCOMPARE(steppedPeriod(table, period, -1).value_or(0), previous);
    QCOMPARE(steppedPeriod(table, period, +1).value_or(0), next);
}

void TestYearLists::labels()
{
    QCOMPARE(categoryListLabel(Span::Weekly, 3), "Semana: 3");
    QCOMPARE(categoryListLabel(Span::Monthly, 12), "Mes: 12");
    QCOMPARE(categoryListLabel(Span::Monthly, -1), "Todo");
    QCOMPARE(periodListLabel(2021), "Año de Consulta: 2021");
    QCOMPARE(chooserBranchName(branchRow()), "Bajío");
    // A sum row whose first two values are "-1" stands for every branch. It is named "Todas las
    // Sucursales" instead of a single branch.
    ListRow sum;
    sum.icon = RowIcon::Sum;
    sum.values[0] = sum.values[1] = QStringLiteral("-1");
    QCOMPARE(chooserBranchName(sum), "Todas las Sucursales");
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestYearLists)
#include "tst_yearlists.moc"
