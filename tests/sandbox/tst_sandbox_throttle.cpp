// The wait after wrong passwords, on a clock the test moves: five failures
// within a minute lock the name for the lock time, failures spread wider do
// not, a success clears the count, and names never affect each other.

#include "server/access/LoginThrottle.h"

#include <QTest>

using korvel::sandbox::LoginThrottle;

class TestSandboxThrottle : public QObject {
    Q_OBJECT

private slots:
    void wait_data();
    void wait();
    void boundedMemory();
};

void TestSandboxThrottle::wait_data()
{
    QTest::addColumn<QList<qint64>>("failures"); // times of wrong passwords for "demo", ms
    QTest::addColumn<bool>("success");           // a right password after them (when not locked)
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("wait");
    const QList<qint64> fiveQuick{0, 1000, 2000, 3000, 4000};
    QTest::newRow("four failures") << QList<qint64>{0, 1, 2, 3} << false << qint64(5) << qint64(0);
    QTest::newRow("five within a minute") << fiveQuick << false << qint64(4001) << qint64(29999);
    QTest::newRow("lock over") << fiveQuick << false << qint64(34000) << qint64(0);
    QTest::newRow("one more after the lock locks again")
        << QList<qint64>{0, 1000, 2000, 3000, 4000, 35000} << false << qint64(35000) << qint64(30000);
    QTest::newRow("five spread over more than a minute")
        << QList<qint64>{0, 20000, 40000, 60000, 80000} << false << qint64(80000) << qint64(0);
    QTest::newRow("a success clears the count") << QList<qint64>{0, 1, 2, 3} << true << qint64(5) << qint64(0);
}

void TestSandboxThrottle::wait()
{
    QFETCH(QList<qint64>, failures);
    QFETCH(bool, success);
    QFETCH(qint64, at);
    QFETCH(qint64, wait);
    LoginThrottle t;
    for (qint64 when : failures)
        t.failed(QStringLiteral("0@demo"), when);
    if (success) {
        t.succeeded(QStringLiteral("0@demo"));
        t.failed(QStringLiteral("0@demo"), at);
    }
    QCOMPARE(t.waitFor(QStringLiteral("0@demo"), at), wait);
    QCOMPARE(t.waitFor(QStringLiteral("0@vendedor"), at), qint64(0));
    QCOMPARE(t.waitFor(QStringLiteral("1@demo"), at), qint64(0));
}

void TestSandboxThrottle::boundedMemory()
{
    // A flood of distinct names keeps the table bounded.
    LoginThrottle t;
    for (int i = 0; i < 50000; ++i)
        t.failed(QStringLiteral("0@u%1").arg(i), i);
    QVERIFY2(t.trackedNames() <= 10000, qPrintable(QString::number(t.trackedNames())));
}

QTEST_GUILESS_MAIN(TestSandboxThrottle)
#include "tst_sandbox_throttle.moc"
