// The row model of the header / item / footer lists: every role, a list is
// one reset, a block appended is one insertion below the rows shown; all
// under the model tester.

#include "shell/RowListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace korvel;

// Needed so ListRow can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(korvel::ListRow)

class TestRowListModel : public QObject {
    Q_OBJECT

private slots:
    // Each test runs the model under QAbstractItemModelTester, which reports broken model rules as
    // QtTest failures.
    void rolesOfARow();
    void aListIsOneReset();
    void blocksAppendBelow();
    void rowTexts_data();
    void rowTexts();
};

void TestRowListModel::rolesOfARow()
{
    RowListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ListRow item = itemRow(QStringLiteral("BAJÍO"), QStringLiteral("Reporte"), QStringLiteral("$ 1.00"), RowIcon::Sum);
    item.button = QStringLiteral("Mas");
    item.mark = QStringLiteral("R*");
    item.values[0] = QStringLiteral("-1");
    item.values[1] = QStringLiteral("7");
    item.values[2] = QStringLiteral("Bajío");
    model.setRows({headerRow(QStringLiteral("ESTATUS")), item, footerRow(QStringLiteral("fin"), QStringLiteral("2"))});

    const QHash<int, QByteArray> roles = model.roleNames();
    // Looks roles up by name; an unknown name gives role -1, so a misspelt role reads as invalid
    // data instead of a value.
    auto value = [&](int row, const char* role) { return model.data(model.index(row), roles.key(role, -1)); };
    QCOMPARE(value(0, "kind").toInt(), int(RowKind::Header));
    // A header row reports no button, while the item row with button text set reports one.
    QCOMPARE(value(0, "hasButton").toBool(), false);
    QCOMPARE(value(1, "kind").toInt(), int(RowKind::Item));
    QCOMPARE(value(1, "text").toString(), "BAJÍO");
    QCOMPARE(value(1, "secondLine").toString(), "Reporte");
    QCOMPARE(value(1, "detail").toString(), "$ 1.00");
    QCOMPARE(value(1, "button").toString(), "Mas");
    QCOMPARE(value(1, "hasButton").toBool(), true);
    QCOMPARE(value(1, "mark").toString(), "R*");
    QCOMPARE(value(1, "icon").toInt(), int(RowIcon::Sum));
    QCOMPARE(value(1, "value1").toString(), "-1");
    QCOMPARE(value(1, "value2").toString(), "7");
    QCOMPARE(value(1, "value3").toString(), "Bajío");
    QCOMPARE(value(2, "kind").toInt(), int(RowKind::Footer));
    // A footer's second argument comes back as its secondLine.
    QCOMPARE(value(2, "secondLine").toString(), "2");
    // A row index past the end gives an invalid value rather than failing.
    QVERIFY(!value(3, "text").isValid());
    QVERIFY(!model.data(model.index(1), Qt::DecorationRole).isValid());
    // intValue counts from 1: values[0] holding -1 is intValue(1). A text that is not a number, or
    // an index past the values, gives 0.
    QCOMPARE(model.rowAt(1)->intValue(1), -1);
    QCOMPARE(model.rowAt(1)->intValue(3), 0); // not a number
    QCOMPARE(model.rowAt(1)->intValue(4), 0); // no such value
    // rowAt returns null for any index outside the rows, whether too high or negative.
    QVERIFY(!model.rowAt(3));
    QVERIFY(!model.rowAt(-1));
    // With three rows, only index 2 is the last row.
    QVERIFY(model.isLastRow(2));
    QVERIFY(!model.isLastRow(1));
}

// A whole list replaces the rows with one reset, never as row insertions, however many rows it
// holds.
void TestRowListModel::aListIsOneReset()
{
    RowListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy counts(&model, &RowListModel::countChanged);

    ListRows rows;
    for (int i = 0; i < 5000; ++i)
        rows.append(itemRow(QString::number(i), QString(), QString(), RowIcon::Period));
    model.setRows(rows);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(model.rowCount(), 5000);
    QCOMPARE(model.data(model.index(4999), Qt::DisplayRole).toString(), "4999");

    // countChanged fires only when the row count changes, so replacing 5000 rows with 5000 rows
    // resets the model without it.
    model.setRows(rows); // same size: reset, no count change
    QCOMPARE(resets.size(), 2);
    QCOMPARE(counts.size(), 1);
    // Clearing drops the count to zero, which emits countChanged.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(counts.size(), 2);
}

// Appending inserts after the existing rows. The second block becomes rows 2 to 4, which
// rowsInserted reports as its first and last arguments. An empty block emits nothing, so two
// appends with rows give two insertions and two count changes.
void TestRowListModel::blocksAppendBelow()
{
    RowListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&model, &RowListModel::countChanged);

    model.appendRows({headerRow(QStringLiteral("BAJÍO")), itemRow(QStringLiteral("a"), {}, {}, RowIcon::Pesos)});
    model.appendRows({}); // nothing to add: no signal
    model.appendRows({headerRow(QStringLiteral("SAUZ")), itemRow(QStringLiteral("b"), {}, {}, RowIcon::Dollars),
                      footerRow(QStringLiteral("Resumen de Costos"))});
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted[1].at(1).toInt(), 2);
    QCOMPARE(inserted[1].at(2).toInt(), 4);
    QCOMPARE(counts.size(), 2);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.rowAt(2)->text, QStringLiteral("SAUZ"));
    QCOMPARE(model.rowAt(3)->icon, RowIcon::Dollars);
}

// fullText joins text and secondLine with a newline and leaves out an empty second line; the
// detail, such as $ 5, is never part of it.
void TestRowListModel::rowTexts_data()
{
    QTest::addColumn<ListRow>("row");
    QTest::addColumn<QString>("fullText");
    QTest::addColumn<int>("kind");

    QTest::newRow("header") << headerRow(QStringLiteral("Sucursales")) << "Sucursales" << int(RowKind::Header);
    QTest::newRow("footer-two-lines") << footerRow(QStringLiteral("TORNILLO"), QStringLiteral("Filtro"))
                                      << "TORNILLO\nFiltro" << int(RowKind::Footer);
    QTest::newRow("item") << itemRow(QStringLiteral("Lunes"), QStringLiteral("01/01"), QStringLiteral("$ 5"),
                                     RowIcon::Period)
                          << "Lunes\n01/01" << int(RowKind::Item);
    QTest::newRow("item-one-line") << itemRow(QStringLiteral("Total"), {}, QStringLiteral("$ 5"), RowIcon::Amount)
                                   << "Total" << int(RowKind::Item);
}

void TestRowListModel::rowTexts()
{
    QFETCH(ListRow, row);
    QFETCH(QString, fullText);
    QFETCH(int, kind);
    QCOMPARE(row.fullText(), fullText);
    QCOMPARE(int(row.kind), kind);
}

QTEST_GUILESS_MAIN(TestRowListModel)
#include "tst_rowlistmodel.moc"
