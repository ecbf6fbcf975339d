// The statistics list model: one reset per list, every role, under the model tester.

#include "statistics/StatListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace korvel::statistics;

class TestStatListModel : public QObject {
    Q_OBJECT

private slots:
    void rolesOfARow();
    void aListIsOneReset();
};

void TestStatListModel::rolesOfARow()
{
    StatListModel model;
    // The model tester checks the model's invariants on every change and reports failures through
    // QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    StatRow item = itemRow(QStringLiteral("BAJÍO"), QStringLiteral("Reporte"), QStringLiteral("$ 1.00"), RowIcon::Sum);
    item.button = QStringLiteral("Mas");
    item.values[0] = QStringLiteral("-1");
    item.values[1] = QStringLiteral("7");
    item.values[2] = QStringLiteral("Bajío");
    // A header, an item and a footer; the item's button text sets hasButton, and its three values
    // map to value1 to value3.
    model.setRows({headerRow(QStringLiteral("ESTATUS")), item, footerRow(QStringLiteral("fin"), QStringLiteral("2"))});

    const QHash<int, QByteArray> roles = model.roleNames();
    // Role names are turned back into role ids through roleNames, so the test uses the names a
    // view would use.
    auto value = [&](int row, const char* role) { return model.data(model.index(row), roles.key(role)); };
    QCOMPARE(value(0, "kind").toInt(), int(RowKind::Header));
    QCOMPARE(value(0, "hasButton").toBool(), false);
    QCOMPARE(value(1, "kind").toInt(), int(RowKind::Item));
    QCOMPARE(value(1, "text").toString(), "BAJÍO");
    QCOMPARE(value(1, "secondLine").toString(), "Reporte");
    QCOMPARE(value(1, "detail").toString(), "$ 1.00");
    QCOMPARE(value(1, "button").toString(), "Mas");
    QCOMPARE(value(1, "hasButton").toBool(), true);
    QCOMPARE(value(1, "icon").toInt(), int(RowIcon::Sum));
    QCOMPARE(value(1, "value1").toString(), "-1");
    QCOMPARE(value(1, "value2").toString(), "7");
    QCOMPARE(value(1, "value3").toString(), "Bajío");
    QCOMPARE(value(2, "kind").toInt(), int(RowKind::Footer));
    QCOMPARE(value(2, "secondLine").toString(), "2");
    // Row 3 is past the end: data gives an invalid QVariant and rowAt gives null.
    QVERIFY(!value(3, "text").isValid());
    // The item was built with RowIcon::Sum, and isSum reports it as a sum row.
    QVERIFY(model.rowAt(1)->isSum());
    QVERIFY(!model.rowAt(3));
    QVERIFY(model.isLastRow(2));
}

void TestStatListModel::aListIsOneReset()
{
    StatListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy counts(&model, &StatListModel::countChanged);

    StatRows rows;
    // 5000 rows check that a whole list arrives as one reset and not row by row.
    for (int i = 0; i < 5000; ++i)
        rows.append(itemRow(QString::number(i), QString(), QString(), RowIcon::Period));
    model.setRows(rows);
    QCOMPARE(resets.size(), 1);
    // No rowsInserted: setRows replaces the list through a reset, and countChanged fires once.
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(model.rowCount(), 5000);
    QCOMPARE(model.data(model.index(4999), Qt::DisplayRole).toString(), "4999");

    model.setRows(rows); // same size: reset, no count change
    QCOMPARE(resets.size(), 2);
    QCOMPARE(counts.size(), 1);
    // clear empties the model, and with the count going from 5000 to 0 it emits countChanged
    // again.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(counts.size(), 2);
}

QTEST_GUILESS_MAIN(TestStatListModel)
#include "tst_statlistmodel.moc"
