// The purchase screen's lists: branches, the block of each query with its
// cost summary, blocks stacked in the model and cleared; the client's
// history in the product file.

#include "history/PurchaseHistory.h"
#include "shell/RowListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace korvel;

namespace {

// One purchase for the fixtures: currency number, cost and exchange rate. In the expected
// summaries a currency-2 cost is multiplied by its rate (10 at 17.5 counts as 175), while
// currency-1 rows at rate 1 count as they are.
struct Purchase {
    int moneda;
    double costo;
    double tc;
};

// Builds one record. `i` offsets the purchase number, the folio suffix and the day, so records in
// one list differ. CostoImp is cost times 1.16, which is what the client history shows (100 gives
// 116.00). The quantity is always 12, so every row's detail starts with "12.00".
TCompras record(const Purchase& p, int i = 0)
{
    TCompras c;
    c.NuCompra = 100 + i;
    c.NuMoneda = p.moneda;
    c.Folio = QStringLiteral("FP-%1").arg(i);
    c.Fecha = XsDateTime{QDate(2021, 1, 4).addDays(i), QTime(9, 30), XsZone::none()};
    c.Proveedor = QStringLiteral("Truper");
    c.Unidad = QStringLiteral("PZA");
    c.Costo = p.costo;
    c.CostoImp = p.costo * 1.16;
    c.Cant = 12;
    c.TC = p.tc;
    return c;
}

// Numbers each record by its position, so the first folio is FP-0. Count is set to the real size;
// emptyQueryAppendsNothing later changes it on purpose.
TListaCompras list(const QList<Purchase>& purchases)
{
    TListaCompras l;
    for (const Purchase& p : purchases)
        l.ArrayCompras.push_back(record(p, int(l.ArrayCompras.size())));
    l.Count = qint32(l.ArrayCompras.size());
    return l;
}

QStringList dump(const ListRows& rows)
{
    QStringList out;
    for (const ListRow& r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(QStringLiteral("HIF").at(int(r.kind)))
                   .arg(r.text, r.detail, r.button)
                   .arg(int(r.icon));
    return out;
}

// Supplies the block's second row: the description as its text and the key as its detail.
const HistoryProduct kProduct{QStringLiteral("TRU-100"), QStringLiteral("LLAVE AJUSTABLE")};

} // namespace

// Lets a QList of Purchase be a QTest data column.
Q_DECLARE_METATYPE(Purchase)

class TestPurchaseHistory : public QObject {
    Q_OBJECT

private slots:
    // The expected summaries rely on ',' as the group separator and '.' as the decimal point
    // ("1,234.50").
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void costSummary_data();
    void costSummary();
    void block();
    void emptyQueryAppendsNothing();
    void blocksStackAndClear();
    void branches();
    void clientHistory();
};

void TestPurchaseHistory::costSummary_data()
{
    QTest::addColumn<QList<Purchase>>("purchases");
    QTest::addColumn<QString>("summary");
    // A zero cost is skipped for the minimum but still counted in the average: 0, 5 and 3 give
    // minimum 3, maximum 5 and average 8/3 = 2.67.
    QTest::newRow("0, 5, 3: a minimum of 0 gives way")
        << QList<Purchase>{{1, 0, 1}, {1, 5, 1}, {1, 3, 1}} << "Minimo [3.00]    Maximo [5.00]    Promedio [2.67]";
    QTest::newRow("3, 0, 5: the order does not matter")
        << QList<Purchase>{{1, 3, 1}, {1, 0, 1}, {1, 5, 1}} << "Minimo [3.00]    Maximo [5.00]    Promedio [2.67]";
    QTest::newRow("5, 0: a last cost of 0 is no minimum")
        << QList<Purchase>{{1, 5, 1}, {1, 0, 1}} << "Minimo [5.00]    Maximo [5.00]    Promedio [2.50]";
    // The summary uses the converted cost: 10 × 17.5 = 175 next to 150 gives minimum 150, maximum
    // 175 and average 162.50.
    QTest::newRow("a dollar cost of 10 at 17.5 counts as 175")
        << QList<Purchase>{{2, 10, 17.5}, {1, 150, 1}} << "Minimo [150.00]    Maximo [175.00]    Promedio [162.50]";
    // With no nonzero cost the minimum falls back to 0.
    QTest::newRow("only costs of 0") << QList<Purchase>{{1, 0, 1}, {1, 0, 1}}
                                     << "Minimo [0.00]    Maximo [0.00]    Promedio [0.00]";
    QTest::newRow("negative costs are costs too")
        << QList<Purchase>{{1, -2, 1}, {1, -4, 1}} << "Minimo [-4.00]    Maximo [-2.00]    Promedio [-3.00]";
    QTest::newRow("thousands") << QList<Purchase>{{1, 1234.5, 1}}
                               << "Minimo [1,234.50]    Maximo [1,234.50]    Promedio [1,234.50]";
}

void TestPurchaseHistory::costSummary()
{
    QFETCH(QList<Purchase>, purchases);
    QFETCH(QString, summary);
    const ListRows rows = purchaseBlock(list(purchases), QStringLiteral("BAJÍO"), kProduct);
    // A block is a header, the product, one row per purchase, a summary heading and the summary
    // line, so n purchases give n + 4 rows.
    QCOMPARE(rows.size(), purchases.size() + 4);
    QCOMPARE(rows.last().text, summary);
}

void TestPurchaseHistory::block()
{
    // The dollar row shows its own cost (10.00) with icon 7, the peso row shows icon 6, and the
    // summary uses the converted 175.
    const ListRows rows = purchaseBlock(list({{2, 10, 17.5}, {1, 150, 1}}), QStringLiteral("BAJÍO"), kProduct);
    QCOMPARE(dump(rows),
             (QStringList{
                 "H|BAJÍO|||0",
                 "I|LLAVE AJUSTABLE|TRU-100||0",
                 "I|Truper\n04/Ene/2021 - FP-0 - USD|12.00\n10.00 X PZA||7", // the row keeps the dollar cost
                 "I|Truper\n05/Ene/2021 - FP-1 - MXN|12.00\n150.00 X PZA||6",
                 "F|Resumen de Costos|||0",
                 "I|Minimo [150.00]    Maximo [175.00]    Promedio [162.50]|||0",
             }));
}

void TestPurchaseHistory::emptyQueryAppendsNothing()
{
    // An empty query yields no rows at all, not even the branch header.
    QVERIFY(purchaseBlock(list({}), QStringLiteral("BAJÍO"), kProduct).isEmpty());
    TListaCompras lying = list({{1, 5, 1}});
    // A Count of 0 wins over the record the list carries.
    lying.Count = 0;
    QVERIFY(purchaseBlock(lying, QStringLiteral("BAJÍO"), kProduct).isEmpty());
    lying.Count = 50; // more than it carries: only what it carries
    // One carried record gives 1 + 4 = 5 rows.
    QCOMPARE(purchaseBlock(lying, QStringLiteral("BAJÍO"), kProduct).size(), 5);
}

void TestPurchaseHistory::blocksStackAndClear()
{
    RowListModel model;
    // Checks the model's invariants on every insert and reset and reports failures through QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.appendRows(purchaseBlock(list({{1, 5, 1}}), QStringLiteral("BAJÍO"), kProduct));
    // The empty block appends nothing and emits no rowsInserted, so three appends give only two
    // signals.
    model.appendRows(purchaseBlock(list({}), QStringLiteral("NORTE"), kProduct));
    model.appendRows(purchaseBlock(list({{1, 7, 1}, {1, 9, 1}}), QStringLiteral("SAUZ"), kProduct));
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted[1].at(1).toInt(), 5); // the second block starts below the first
    // The second block spans rows 5 to 10 inclusive: six rows for two purchases, eleven rows in
    // total.
    QCOMPARE(inserted[1].at(2).toInt(), 10);
    QCOMPARE(model.rowCount(), 11);
    const QHash<int, QByteArray> roles = model.roleNames();
    // Roles are looked up by name through roleNames(), so the test depends on the role names, not
    // their numbers.
    QCOMPARE(model.data(model.index(5), roles.key("text")).toString(), "SAUZ");
    QCOMPARE(model.data(model.index(5), roles.key("kind")).toInt(), int(RowKind::Header));
    // Row 7 is the first purchase of the third block (5 is its header, 6 its product); a
    // currency-1 purchase gets the pesos icon.
    QCOMPARE(model.data(model.index(7), roles.key("icon")).toInt(), int(RowIcon::Pesos));
    QCOMPARE(model.data(model.index(10), roles.key("text")).toString(),
             "Minimo [7.00]    Maximo [9.00]    Promedio [8.00]");

    // Clearing emits a single modelReset rather than row removals.
    model.clear(); // "Limpiar"
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(resets.size(), 1);
}

void TestPurchaseHistory::branches()
{
    TListaDBS l;
    l.ArrayDBS = {TDBS{10, QStringLiteral("Bajío"), QString()}, TDBS{11, QStringLiteral("Sauz"), QString()}};
    l.Count = 2;
    const ListRows rows = branchRows(l);
    // The row text is the name in upper case ("Bajío" becomes "BAJÍO"), and every branch gets a
    // "Historial" button.
    QCOMPARE(dump(rows), (QStringList{"H|Sucursales|||0", "I|BAJÍO||Historial|0", "I|SAUZ||Historial|0"}));
    // values holds the branch's zero-based position, its name as received, and its number.
    QCOMPARE(rows[2].values[0], "1");
    QCOMPARE(rows[2].values[1], "Sauz");
    QCOMPARE(rows[2].values[2], "11");
}

void TestPurchaseHistory::clientHistory()
{
    TListaCompras sales = list({{1, 100, 1}, {2, 10, 17.5}});
    // With no date, the text keeps an empty slot between its separators ("Truper -  - FP-1").
    sales.ArrayCompras[1].Fecha.reset();
    // Client history rows have no header or summary: one line of text joined with " - ", showing
    // the cost with tax in the row's own currency.
    QCOMPARE(dump(clientHistoryRows(sales)),
             (QStringList{
                 "I|Truper - 04/Ene/2021 - FP-0 - MXN|12.00\n116.00 X PZA||6",
                 "I|Truper -  - FP-1 - USD|12.00\n11.60 X PZA||7",
             }));
    QVERIFY(clientHistoryRows(list({})).isEmpty());
}

// No window is used, so a core application is enough.
QTEST_GUILESS_MAIN(TestPurchaseHistory)
#include "tst_purchasehistory.moc"
