// The auto-connect after login in its two phases with a fake timer and a
// fake device list; the device list itself: duplicate names, network
// printers, the BlueZ listing without a Bluetooth service (said in plain words); the printer keys
// printing adds to the settings file.

#include "platform/PairedDevices.h"
#include "printing/link/AutoConnect.h"
#include "printing/link/DeviceList.h"
#include "printing/link/PrinterKeys.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace korvel;
using namespace korvel::printing;

namespace {

// Replaces the timer that AutoConnect owns: nothing fires by itself, and tick runs the callback
// only when the test calls it. enables counts each switch to on, so a test can prove how often the
// timer was re-armed.
class FakeTimer final : public BlueTimer {
public:
    void setEnabled(bool enabled) override
    {
        m_enabled = enabled;
        if (enabled)
            ++enables;
    }
    bool isEnabled() const override { return m_enabled; }
    void tick()
    {
        // Does nothing while no callback is set.
        if (onTick)
            onTick();
    }
    int enables = 0;

private:
    bool m_enabled = false;
};

// Builds a Bluetooth entry with its fourth field left 0.
PrinterDevice bluetooth(const QString& name, const QString& address)
{
    return {PrinterDevice::Kind::Bluetooth, name, address, 0};
}

// Records the screen steps in order.
struct Screen {
    // Every callback appends a short tag here, so tests compare the whole ordered sequence of
    // screen effects.
    QStringList steps;
    bool activityShown = false;
    QList<PrinterDevice> listed;
    // Keeps the completion that connectPrinter receives; the connection stays pending until the
    // test calls it.
    std::function<void()> finishConnect;
    // Atomic, so the count can be read while the listing callback may run on another thread.
    std::atomic<int> listings{0};
    QList<PrinterDevice> paired;

    // Builds the callback set that AutoConnect drives. Every lambda captures this, so the Screen
    // must outlive the AutoConnect built from it.
    AutoConnectSteps steps_()
    {
        AutoConnectSteps s;
        s.activityShown = [this] { return activityShown; };
        s.showActivity = [this](const QString& m) { steps << QStringLiteral("dialog ") + m; };
        s.showBusy = [this](const QString& m) { steps << QStringLiteral("busy ") + m; };
        s.setActivityMessage = [this](const QString& m) { steps << QStringLiteral("message ") + m; };
        s.hideActivityAndBusy = [this] { steps << QStringLiteral("hide"); };
        // Hands back whatever the test put in paired and counts the call.
        s.listDevices = [this] {
            ++listings;
            return paired;
        };
        s.refreshList = [this](const QList<PrinterDevice>& devices) {
            listed = devices;
            steps << QStringLiteral("list %1").arg(devices.size());
        };
        // Does not finish by itself, which lets the test check that finished is not emitted before
        // completion.
        s.connectPrinter = [this](std::function<void()> done) {
            steps << QStringLiteral("connect");
            finishConnect = std::move(done);
        };
        return s;
    }
};

} // namespace

class TstAutoConnect : public QObject {
    Q_OBJECT

private slots:
    void twoPhases();
    void droppedWhileAnotherOperationRuns();
    void stoppedDuringListing();
    void realTimerTicksOnce();
    void duplicateNamesTakeTheLast();
    void networkPrinters_data();
    void networkPrinters();
    void bluezWithoutServiceListsNothing();
    void printerKeys();
};

// Walks the full run. start arms the timer. The first tick shows the dialog and overlay and lists
// the devices, and the timer comes back in the connect phase. The second tick connects, and only
// the completion hides everything and emits finished.
void TstAutoConnect::twoPhases()
{
    Screen screen;
    screen.paired = {bluetooth("MTP-II", "00:11:22:33:44:55"), bluetooth("RPP02", "00:11:22:33:44:66")};
    auto timer = std::make_unique<FakeTimer>();
    FakeTimer* t = timer.get();
    AutoConnect autoConnect(screen.steps_(), std::move(timer));
    QSignalSpy finished(&autoConnect, &AutoConnect::finished);

    QVERIFY(!t->isEnabled());
    autoConnect.start();
    QVERIFY(t->isEnabled());
    QCOMPARE(autoConnect.tag(), 0);

    // Phase 0: the timer goes off, the dialog and overlay show, the list is made elsewhere.
    t->tick();
    // The timer is off while the listing runs and is re-enabled when it ends, which QTRY waits
    // for.
    QVERIFY(!t->isEnabled());
    QCOMPARE(screen.steps, (QStringList{"dialog Impresoras Bluetooth", "busy Recuperando Impresoras"}));
    QTRY_VERIFY(t->isEnabled());
    QCOMPARE(screen.listings.load(), 1);
    QCOMPARE(autoConnect.tag(), AutoConnect::kConnectPhase);
    QCOMPARE(screen.steps.mid(2), (QStringList{"list 2", "message Conectando Impresora"}));
    QCOMPARE(screen.listed, screen.paired);

    // Phase 99: one interval later the printer is connected, then everything hides.
    t->tick();
    QVERIFY(!t->isEnabled());
    QCOMPARE(autoConnect.tag(), 0);
    QCOMPARE(screen.steps.last(), QStringLiteral("connect"));
    QVERIFY(finished.isEmpty());
    screen.finishConnect();
    QCOMPARE(screen.steps.last(), QStringLiteral("hide"));
    QCOMPARE(finished.size(), 1);
    // One enable from start and one after the listing; the connect phase does not re-arm it.
    QCOMPARE(t->enables, 2);
}

void TstAutoConnect::droppedWhileAnotherOperationRuns()
{
    Screen screen;
    // Pretends another activity is already on screen, so the tick must back off.
    screen.activityShown = true;
    auto timer = std::make_unique<FakeTimer>();
    FakeTimer* t = timer.get();
    AutoConnect autoConnect(screen.steps_(), std::move(timer));
    autoConnect.start();
    t->tick();
    // Nothing shown, nothing listed, the timer stays off until the next login.
    QVERIFY(screen.steps.isEmpty());
    // Gives any queued listing time to run before checking that none happened.
    QTest::qWait(50);
    QCOMPARE(screen.listings.load(), 0);
    QVERIFY(!t->isEnabled());
    // Only the enable from start remains.
    QCOMPARE(t->enables, 1);
}

void TstAutoConnect::stoppedDuringListing()
{
    Screen screen;
    auto timer = std::make_unique<FakeTimer>();
    FakeTimer* t = timer.get();
    AutoConnect autoConnect(screen.steps_(), std::move(timer));
    autoConnect.start();
    t->tick();
    // stop arrives while the listing is still in progress. The listing flag clears later, hence
    // QTRY.
    autoConnect.stop();
    QTRY_VERIFY(!autoConnect.listing());
    // The overlay shown for the listing goes away; no connect phase follows.
    QCOMPARE(screen.steps.last(), QStringLiteral("hide"));
    QVERIFY(!t->isEnabled());
    QVERIFY(!screen.steps.contains(QStringLiteral("connect")));
}

void TstAutoConnect::realTimerTicksOnce()
{
    Screen screen;
    // With a real timer the run must reach connect on its own. The wait afterwards checks that no
    // second connect follows and that the timer ends disabled.
    AutoConnect autoConnect(screen.steps_(), makeBlueTimer(20));
    QSignalSpy finished(&autoConnect, &AutoConnect::finished);
    autoConnect.start();
    QTRY_VERIFY(screen.finishConnect != nullptr);
    screen.finishConnect();
    QCOMPARE(finished.size(), 1);
    QTest::qWait(100);
    QCOMPARE(screen.steps.count(QStringLiteral("connect")), 1);
    QVERIFY(!autoConnect.timerEnabled());
}

void TstAutoConnect::duplicateNamesTakeTheLast()
{
    const QList<PrinterDevice> devices = {
        bluetooth("MTP-II", "00:00:00:00:00:01"), bluetooth("RPP02", "00:00:00:00:00:02"),
        bluetooth("MTP-II", "00:00:00:00:00:03"), bluetooth("mtp-ii", "00:00:00:00:00:04")};
    // The listing keeps duplicates and case differences exactly as given.
    QCOMPARE(ListarDispositivos(devices), (QStringList{"MTP-II", "RPP02", "MTP-II", "mtp-ii"}));
    // Lookup by name is exact and case sensitive, and among equal names the later entry wins:
    // address 03, not 01.
    QCOMPARE(BuscarDispositivo(devices, QStringLiteral("MTP-II"))->address, QStringLiteral("00:00:00:00:00:03"));
    QCOMPARE(BuscarDispositivo(devices, QStringLiteral("mtp-ii"))->address, QStringLiteral("00:00:00:00:00:04"));
    // There is no prefix match, and an empty name finds nothing.
    QVERIFY(!BuscarDispositivo(devices, QStringLiteral("MTP")));
    QVERIFY(!BuscarDispositivo(devices, QString()));
}

void TstAutoConnect::networkPrinters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("with port") << "tcp://192.168.1.50:9100" << true << "192.168.1.50" << 9100;
    QTest::newRow("default port") << "tcp://printer.local" << true << "printer.local" << 9100;
    QTest::newRow("other port") << "tcp://127.0.0.1:39100" << true << "127.0.0.1" << 39100;
    QTest::newRow("ipv6") << "tcp://[::1]:9100" << true << "::1" << 9100;
    QTest::newRow("port zero") << "tcp://h:0" << false << "" << 0;
    QTest::newRow("port too big") << "tcp://h:70000" << false << "" << 0;
    QTest::newRow("path") << "tcp://h:9100/x" << false << "" << 0;
    QTest::newRow("blank") << "tcp://bad host" << false << "" << 0;
    QTest::newRow("no host") << "tcp://:9100" << false << "" << 0;
    QTest::newRow("other scheme") << "http://h:9100" << false << "" << 0;
    QTest::newRow("bluetooth name") << "MTP-II" << false << "" << 0;
}

void TstAutoConnect::networkPrinters()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(QString, host);
    QFETCH(int, port);
    const auto device = networkPrinter(name);
    QCOMPARE(bool(device), valid);
    if (!device)
        return;
    QCOMPARE(device->kind, PrinterDevice::Kind::Tcp);
    // The device name keeps the full text with scheme and port; only host and port are split out.
    QCOMPARE(device->name, name);
    QCOMPARE(device->address, host);
    QCOMPARE(int(device->port), port);
}

void TstAutoConnect::bluezWithoutServiceListsNothing()
{
    // No system bus or no bluetoothd here: an empty list and a reason, quickly.
    QString error;
    // Failure is reported through the error pointer, together with an empty list.
    const QList<PrinterDevice> devices = platformPairedDevices()->list(&error);
    if (!devices.isEmpty())
        QSKIP("this machine has paired Bluetooth devices");
    QCOMPARE(error, kNoBluetooth.toString()); // plain words, not the D-Bus text
    // Network names are validated and merged: junk is dropped and the repeated address appears
    // once.
    const QList<PrinterDevice> all = withNetworkPrinters(
        devices,
        {QStringLiteral("tcp://127.0.0.1:9100"), QStringLiteral("junk"), QStringLiteral("tcp://127.0.0.1:9100")});
    QCOMPARE(ListarDispositivos(all), (QStringList{"tcp://127.0.0.1:9100"}));
}

void TstAutoConnect::printerKeys()
{
    QTemporaryDir dir;
    IniFile file(dir.filePath(QStringLiteral("ZFKorvel.ini")));
    // A fresh file gives UTF-8 and no network printers.
    QCOMPARE(readCodePage(file), CodePage::Utf8);
    QVERIFY(readNetworkPrinters(file).isEmpty());

    writeCodePage(file, CodePage::Cp858);
    QCOMPARE(file.readString(QStringLiteral("AppMovil"), QStringLiteral("CodigoPagina")), QStringLiteral("CP858"));
    QCOMPARE(readCodePage(file), CodePage::Cp858);
    // An unknown code page name falls back to UTF-8 rather than failing.
    file.writeString(QStringLiteral("AppMovil"), QStringLiteral("CodigoPagina"), QStringLiteral("EBCDIC"));
    QCOMPARE(readCodePage(file), CodePage::Utf8);

    writeNetworkPrinters(file,
                         {QStringLiteral("tcp://10.0.0.9:9100"), QStringLiteral("nope"), QStringLiteral(" tcp://p2 ")});
    QCOMPARE(readNetworkPrinters(file), (QStringList{"tcp://10.0.0.9:9100", "tcp://p2"}));

    PrinterModule module;
    applyPrinterState(module, PrinterState{true, 42, 32, 26, 23});
    QVERIFY(module.PerFont);
    QCOMPARE(module.widths(), (Widths{42, 32, 26}));
    QCOMPARE(module.LineSp, 23);
    // Out-of-range values are clamped: 0 becomes 1, 9999 becomes 255, a negative line spacing
    // becomes 0, and 25 passes through.
    applyPrinterState(module, PrinterState{false, 0, 9999, 25, -3});
    QCOMPARE(module.widths(), (Widths{1, 255, 25}));
    QCOMPARE(module.LineSp, 0);
    // The numeric command code maps 2 to SLCS and 1 to CPCL.
    applyComando(module, 2);
    QCOMPARE(module.ComandoImpresora, CommandSet::Slcs);
    applyComando(module, 1);
    QCOMPARE(module.ComandoImpresora, CommandSet::Cpcl);
}

QTEST_GUILESS_MAIN(TstAutoConnect)
#include "tst_autoconnect.moc"
