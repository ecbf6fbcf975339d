// The location sensor: on once, the last valid position kept, nonsense from a
// sensor ignored; the NMEA replay the end-to-end tests drive the app with.

#include "platform/fake/FakePositionSensor.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace korvel;

class TstPosition : public QObject {
    Q_OBJECT

private slots:
    // kept says whether the second report should replace the first. The limits are inclusive: -90
    // and 180 are kept, while 90.5 and -180.01 are dropped.
    void reports_data();
    void reports();
    void startsOnce();
    void nmeaReplay();
    void nmeaFileMissing();
};

void TstPosition::reports_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("kept");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("León") << 21.12345 << -101.6789 << true;
    QTest::newRow("the poles and the date line") << -90.0 << 180.0 << true;
    QTest::newRow("not a number") << nan << -101.0 << false;
    QTest::newRow("infinite") << 21.0 << -inf << false;
    QTest::newRow("latitude past a pole") << 90.5 << 0.0 << false;
    QTest::newRow("longitude past the date line") << 0.0 << -180.01 << false;
}

// A bad report never replaces the last good position.
void TstPosition::reports()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, kept);
    FakePositionSensor sensor;
    QSignalSpy changed(&sensor, &PositionSensor::positionChanged);
    sensor.start();
    sensor.move(19.5, -99.25);
    sensor.move(latitude, longitude);
    // The first move always emits. A bad second report emits nothing and leaves the position as it
    // was: for "not a number", count 1 and latitude still 19.5.
    QCOMPARE(changed.count(), kept ? 2 : 1);
    QCOMPARE(sensor.latitude(), kept ? latitude : 19.5);
    QCOMPARE(sensor.longitude(), kept ? longitude : -99.25);
}

void TstPosition::startsOnce()
{
    int starts = 0;
    // A local subclass counts how often the base class calls startUpdates(). Two start() calls
    // must lead to one startUpdates(), and the position reads 0, 0 before any report.
    class Counting final : public PositionSensor {
    public:
        explicit Counting(int& starts) : m_starts(starts) {}
        bool available() const override { return true; }

    protected:
        void startUpdates() override { ++m_starts; }

    private:
        int& m_starts;
    } sensor(starts);
    QVERIFY(!sensor.started());
    QCOMPARE(sensor.latitude(), 0.0);
    QCOMPARE(sensor.longitude(), 0.0);
    sensor.start();
    sensor.start();
    QVERIFY(sensor.started());
    QCOMPARE(starts, 1);
}

void TstPosition::nmeaReplay()
{
    std::unique_ptr<PositionSensor> sensor = nmeaPositionSensor(QStringLiteral(KORVEL_TEST_DATA "/leon.nmea"));
    QSignalSpy changed(sensor.get(), &PositionSensor::positionChanged);
    // Waits 50 ms to show that the replay sends nothing until start() is called.
    QTest::qWait(50);
    QCOMPARE(changed.count(), 0); // nothing before start()
    sensor->start();
    QVERIFY(sensor->available());
    // The replay arrives asynchronously, so QTRY_VERIFY polls until the first report comes.
    QTRY_VERIFY(changed.count() > 0);
    QVERIFY(std::fabs(sensor->latitude() - 21.12345) < 1e-6);
    QVERIFY(std::fabs(sensor->longitude() + 101.6789) < 1e-6);
}

void TstPosition::nmeaFileMissing()
{
    QTemporaryDir dir;
    std::unique_ptr<PositionSensor> sensor = nmeaPositionSensor(dir.filePath(QStringLiteral("none.nmea")));
    // A missing replay file still counts as started but not available, and the position stays at
    // 0.
    sensor->start();
    QVERIFY(sensor->started());
    QVERIFY(!sensor->available());
    QCOMPARE(sensor->latitude(), 0.0);
}

QTEST_GUILESS_MAIN(TstPosition)
#include "tst_position.moc"
