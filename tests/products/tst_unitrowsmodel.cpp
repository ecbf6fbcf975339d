// The unit rows of the product file's prices panel as a model: always five
// rows, a change signals only the rows it touches, under the model tester.

#include "products/UnitRowsModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace korvel;

class TestUnitRowsModel : public QObject {
    Q_OBJECT

private slots:
    void changesSignalOnlyTheirRows()
    {
        UnitRowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(model.rowCount(), 5);

        std::array<UnitRow, 5> rows;
        rows[1] = {QStringLiteral("278.40"), QStringLiteral("Paquete (6 PZAS)"), QStringLiteral("1 Paquete (6 PZAS)")};
        rows[3].shown = false;
        model.setRows(rows);
        QCOMPARE(changed.size(), 2); // rows 1 and 3; the others stay as they were
        QCOMPARE(changed[0].at(0).toModelIndex().row(), 1);
        QCOMPARE(changed[1].at(0).toModelIndex().row(), 3);
        model.setRows(rows);
        QCOMPARE(changed.size(), 2);

        const QHash<int, QByteArray> roles = model.roleNames();
        auto value = [&](int row, const char* role) { return model.data(model.index(row), roles.key(role, -1)); };
        QCOMPARE(value(1, "price").toString(), "278.40");
        QCOMPARE(value(1, "label").toString(), "Paquete (6 PZAS)");
        QCOMPARE(value(1, "addText").toString(), "1 Paquete (6 PZAS)");
        QCOMPARE(value(3, "shown").toBool(), false);
        QCOMPARE(value(3, "unitEnabled").toBool(), true);
        QCOMPARE(value(4, "unit").toInt(), 5);
        QVERIFY(!model.data(model.index(5), roles.key("price")).isValid());

        // Typing a price signals that row's price only; a row out of range is ignored.
        changed.clear();
        model.setPrice(2, QStringLiteral("10.00"));
        model.setPrice(2, QStringLiteral("10.00"));
        model.setPrice(5, QStringLiteral("1.00"));
        model.setPrice(-1, QStringLiteral("1.00"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0].at(2).value<QList<int>>(), QList<int>{UnitRowsModel::PriceRole});
        QCOMPARE(model.rows()[2].price, QStringLiteral("10.00"));
    }
};

QTEST_GUILESS_MAIN(TestUnitRowsModel)
#include "tst_unitrowsmodel.moc"
