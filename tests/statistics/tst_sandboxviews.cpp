// The lists built from the sandbox's own answers for its busiest demo day
// and that day's year: every view of the same movements adds up to the same
// figure as shown. A day's branches sum to the day's total; each branch's
// categories to the branch; the categories of the day's sum row to the day;
// each branch's company status to its branch rows; the weeks, the months and
// the categories of the year to one total, and the branches to all of them.

#include "../sandbox_collections/SandboxCalls.h"

#include "statistics/Amounts.h"
#include "statistics/CompanyStatus.h"
#include "statistics/DayLists.h"
#include "statistics/YearLists.h"

#include "util/LenientReaders.h"

using namespace korvel;
using namespace korvel::testing;

namespace {

// Turns the amount text shown in a row's detail into whole cents, so each check below compares
// integers and not formatted text.
qint64 shownCents(const ListRow& row)
{
    return toCents(readAmount(row.detail));
}

// The sum row of a list, or its only item when there is no sum row.
qint64 listTotal(const ListRows& rows)
{
    // A sum row anywhere wins at once; otherwise the loop counts the plain items and keeps the
    // last one seen. One item gives that item's amount, while no items or several items without a
    // sum row give 0, so a comparison with a positive figure then fails.
    const ListRow* only = nullptr;
    int items = 0;
    for (const ListRow& r : rows) {
        if (isSumRow(r))
            return shownCents(r);
        if (r.kind == RowKind::Item) {
            only = &r;
            ++items;
        }
    }
    return items == 1 ? shownCents(*only) : 0;
}

// Adds the item rows that are not sum rows and skips headers and footers, so comparing this with
// the sum row checks that the shown items add up to the shown total.
qint64 itemsTotal(const ListRows& rows)
{
    qint64 sum = 0;
    for (const ListRow& r : rows)
        if (r.kind == RowKind::Item && !isSumRow(r))
            sum += shownCents(r);
    return sum;
}

// The pointer points into rows and is valid only as long as that list lives; a list without a sum
// row gives nullptr.
const ListRow* sumRowOf(const ListRows& rows)
{
    for (const ListRow& r : rows)
        if (isSumRow(r))
            return &r;
    return nullptr;
}

} // namespace

class TestSandboxViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dayViewsAgree_data();
    void dayViewsAgree();
    void yearViewsAgree_data();
    void yearViewsAgree();

private:
    // One helper serves day and year operations: each requires-expression is checked at compile
    // time, so only request types with a member Y get the day's year, month and day, and only
    // those with Year get the year. ConImpuesto is set unconditionally, so every Op used here must
    // have it.
    template <class Op>
    typename Op::Request request(bool withTaxes)
    {
        auto rq = SandboxCalls::request<Op>();
        if constexpr (requires { rq.Y; }) {
            rq.Y = m_day.year();
            rq.M = m_day.month();
            rq.D = m_day.day();
        }
        if constexpr (requires { rq.Year; })
            rq.Year = m_day.year();
        rq.ConImpuesto = withTaxes;
        return rq;
    }

    // Year views are always asked with taxes; db picks the branch, and the answer is read as a
    // table for the request's Year.
    template <class Op>
    YearTable year(int db)
    {
        auto rq = request<Op>(true);
        rq.DB = db;
        return yearTable(m_sb.call<Op>(rq).result, rq.Year);
    }

    SandboxCalls m_sb;
    // The busiest day, chosen once in initTestCase and shared by both tests.
    QDate m_day;
    TListaDBS m_branches;
};

void TestSandboxViews::initTestCase()
{
    // A fixed default locale keeps the number format of the shown amounts the same on every
    // machine, so readAmount reads them alike.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QString error;
    QVERIFY2(m_sb.start(&error), qPrintable(error));
    // The chosen date is the one whose uncancelled sales reach the most distinct NuEmpresa values,
    // ties going to the most sales; substr keeps the first ten characters of Fecha, which
    // Qt::ISODate then parses as a date.
    m_day = QDate::fromString(
        m_sb.scalar(QStringLiteral("SELECT substr(Fecha, 1, 10) AS d FROM ventas WHERE Cancelada = 0"
                                   " GROUP BY d ORDER BY COUNT(DISTINCT NuEmpresa) DESC, COUNT(*) DESC"
                                   " LIMIT 1"))
            .toString(),
        Qt::ISODate);
    QVERIFY(m_day.isValid());
    m_branches = m_sb.call<ops::GM_ListaSucursales>(SandboxCalls::request<ops::GM_ListaSucursales>()).result;
    // At least two branches are needed, so the day and the year have a sum row apart from the
    // branch rows.
    QVERIFY(m_branches.Count > 1);
}

void TestSandboxViews::dayViewsAgree_data()
{
    QTest::addColumn<bool>("withTaxes");
    QTest::newRow("with taxes") << true;
    QTest::newRow("before taxes") << false;
}

void TestSandboxViews::dayViewsAgree()
{
    QFETCH(bool, withTaxes);
    const TListaInfo1 day = m_sb.call<ops::GM_IngresoXDia2>(request<ops::GM_IngresoXDia2>(withTaxes)).result;
    const ListRows rows = dayBranchRows(day, m_branches, m_day, ProductFilter());
    const ListRow* sum = sumRowOf(rows);
    QVERIFY2(sum, "the busiest day has more than one branch row");
    const qint64 dayTotal = shownCents(*sum);
    QVERIFY(dayTotal > 0);
    QCOMPARE(itemsTotal(rows), dayTotal);

    // Several rows can share the value in column 1, the DB asked below, while differing in column
    // 2, so amounts are summed per column-1 value before they are compared with that branch's
    // company status.
    QHash<int, qint64> byBranch;
    // The sum row has kind Item too, so its categories are also checked against it; only the
    // byBranch step skips it.
    for (const ListRow& branchRow : rows) {
        if (branchRow.kind != RowKind::Item)
            continue;
        auto rq = request<ops::GM_IngresoXDiaXCategoria2>(withTaxes);
        rq.DB = branchRow.intValue(1);
        rq.NuAlmacen = branchRow.intValue(2);
        const TListaInfo2 categories = m_sb.call<ops::GM_IngresoXDiaXCategoria2>(rq).result;
        const ListRows categoryRows = dayCategoryRows(categories, branchRow, m_day, ProductFilter());
        QVERIFY(categories.Count > 0);
        QCOMPARE(listTotal(categoryRows), shownCents(branchRow));
        if (!isSumRow(branchRow))
            byBranch[branchRow.intValue(1)] += shownCents(branchRow);
    }

    for (auto it = byBranch.cbegin(); it != byBranch.cend(); ++it) {
        auto rq = request<ops::GM_EstatusEmpresa>(withTaxes);
        // Each branch's status is asked for a user built from its column-1 value, as in 3@demo for
        // value 3.
        rq.User = QStringLiteral("%1@demo").arg(it.key());
        const TEstatusEmpresa status = m_sb.call<ops::GM_EstatusEmpresa>(rq).result;
        ListRow chooserRow;
        chooserRow.text = QStringLiteral("SUCURSAL");
        const ListRows statusRows = companyStatusRows(status, StatisticsKind::Ventas, withTaxes, chooserRow, m_day);
        const auto total = std::find_if(statusRows.cbegin(), statusRows.cend(),
                                        [](const ListRow& r) { return r.text == u"TOTAL DE VENTAS"; });
        QVERIFY(total != statusRows.cend());
        QCOMPARE(shownCents(*total), it.value());
    }
}

void TestSandboxViews::yearViewsAgree_data()
{
    QTest::addColumn<bool>("purchases");
    QTest::newRow("sales") << false;
    QTest::newRow("purchases") << true;
}

void TestSandboxViews::yearViewsAgree()
{
    QFETCH(bool, purchases);
    auto yearOf = [&](int db, Span span) {
        // Picks one of four operations from the span and from sales or purchases.
        if (span == Span::Weekly)
            return purchases ? year<ops::GM_CompraEjercicioXSem>(db) : year<ops::GM_EjercicioXSem>(db);
        return purchases ? year<ops::GM_CompraEjercicioXMes>(db) : year<ops::GM_EjercicioXMes>(db);
    };
    const int branches = m_branches.Count;
    const StatisticsKind kind = purchases ? StatisticsKind::Compras : StatisticsKind::Ventas;

    // db -1 asks for all branches and runs first; allBranches starts at -1 so the check after the
    // loop fails if that pass never sets it. Branches 0 to Count-1 then add up to branchesTotal.
    qint64 allBranches = -1;
    qint64 branchesTotal = 0;
    for (int db = -1; db < branches; ++db) {
        const YearTable weeks = yearOf(db, Span::Weekly);
        const YearTable months = yearOf(db, Span::Monthly);
        const ListRows weekRows = periodRows(weeks, branches, ProductFilter());
        const ListRows monthRows = periodRows(months, branches, ProductFilter());
        const qint64 byWeek = shownCents(*sumRowOf(weekRows));
        QCOMPARE(itemsTotal(weekRows), byWeek);
        QCOMPARE(shownCents(*sumRowOf(monthRows)), byWeek);
        // Period -1 paired with the sum row asks for the whole year's categories.
        const ListRows wholeYear =
            periodCategoryRows(weeks, -1, *sumRowOf(weekRows), QStringLiteral("x"), kind, ProductFilter());
        // In the week loop below, weekRows[w] is taken as week w, so row 0 is the header; the loop
        // does nothing when the table holds no categories.
        QCOMPARE(listTotal(wholeYear), byWeek);
        // Each week's categories add up to the week's row.
        for (int w = 1; w <= weeks.periodCount(); ++w)
            if (weeks.categories.size() > 0)
                QCOMPARE(
                    listTotal(periodCategoryRows(weeks, w, weekRows[w], QStringLiteral("x"), kind, ProductFilter())),
                    shownCents(weekRows[w]));
        if (db == -1)
            allBranches = byWeek;
        else
            branchesTotal += byWeek;
    }
    QVERIFY(allBranches > 0);
    // The branches' yearly totals must equal the all-branches total, for sales and for purchases
    // alike.
    QCOMPARE(branchesTotal, allBranches);
}

QTEST_GUILESS_MAIN(TestSandboxViews)
#include "tst_sandboxviews.moc"
