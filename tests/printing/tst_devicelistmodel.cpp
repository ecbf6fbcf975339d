// The printer picker's items as a model: a listing is one reset, the count
// follows it, a name is found by its exact text; under the model tester.

#include "printing/screen/DeviceListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace korvel::printing;

class TestDeviceListModel : public QObject {
    Q_OBJECT

private slots:
    // The model tester checks every change for consistency and fails the test on any violation.
    // The spies count resets and count changes.
    void listingsReplaceTheNames()
    {
        DeviceListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&model, &DeviceListModel::countChanged);

        model.setNames(
            {QStringLiteral("Impresora A"), QStringLiteral("Impresora B"), QStringLiteral("tcp://192.168.1.50:9100")});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(model.rowCount(), 3);
        // The text role is found by its name, -1 if the model does not expose it.
        const int text = model.roleNames().key("text", -1);
        QCOMPARE(model.data(model.index(2), text).toString(), "tcp://192.168.1.50:9100");
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), "Impresora A");
        // Row 3 lies past the end, so the model returns an invalid value.
        QVERIFY(!model.data(model.index(3), text).isValid());
        QCOMPARE(model.indexOf(QStringLiteral("Impresora B")), 1);
        // indexOf is case sensitive.
        QCOMPARE(model.indexOf(QStringLiteral("impresora b")), -1);

        model.setNames({QStringLiteral("Impresora C"), QStringLiteral("Impresora A"), QStringLiteral("X")});
        QCOMPARE(resets.size(), 2);
        // Every setNames resets the model, but countChanged fires only when the number of rows
        // differs.
        QCOMPARE(counts.size(), 1); // same count
        QCOMPARE(model.indexOf(QStringLiteral("Impresora A")), 1);
        model.setNames({});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(counts.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDeviceListModel)
#include "tst_devicelistmodel.moc"
