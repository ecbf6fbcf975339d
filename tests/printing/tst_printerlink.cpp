// The printer link: jobs written off the caller's thread, in order, in
// chunks of at most 512 bytes with flow control, to an emulated network
// printer and to a recording link; printers that stop reading or close are
// reported, never as success, while the caller's event loop keeps running;
// reopen points and contained sections; Bluetooth without an adapter.

#include "EmulatedPrinter.h"

#include "platform/desktop/FileLink.h"
#include "platform/fake/FixedPairedDevices.h"
#include "platform/fake/RecordingPrinterLink.h"
#include "printing/TicketPrinter.h"
#include "printing/layouts/OrderTicket.h"
#include "printing/link/PrinterConnection.h"
#include "printing/link/PrinterManager.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace korvel;
using namespace korvel::printing;

namespace {

// Cycles the seed through 26 consecutive characters, so a dropped, repeated or reordered chunk
// changes the received bytes.
PrintJob jobOf(qsizetype size, char seed = 'a')
{
    PrintJob job;
    job.bytes.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        job.bytes.append(char(seed + i % 26));
    return job;
}

// A parsed network device for the tests that connect through the recording factory.
PrinterDevice someDevice()
{
    return *networkPrinter(QStringLiteral("tcp://127.0.0.1:9"));
}

// Waits for the outcome of one job while counting the caller's timer ticks.
struct Waited {
    JobOutcome outcome;
    // Number of times a 10 ms timer on the caller's thread fired while waiting, which shows
    // whether the event loop kept running.
    int ticks = 0;
    qint64 elapsedMs = 0;
};

// Runs the event loop in 5 ms steps until jobFinished arrives for id or timeoutMs runs out. On
// time-out, outcome keeps its default value.
Waited waitForJob(PrinterConnection& connection, quint64 id, int timeoutMs = 20000)
{
    Waited w;
    bool done = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&w] { ++w.ticks; });
    ticker.start(10);
    QMetaObject::Connection c = QObject::connect(&connection, &PrinterConnection::jobFinished,
                                                 [&](quint64 finished, const JobOutcome& outcome) {
                                                     // Finish signals for other job ids are ignored.
                                                     if (finished == id) {
                                                         w.outcome = outcome;
                                                         done = true;
                                                     }
                                                 });
    QElapsedTimer clock;
    clock.start();
    // qWait processes events, which lets the ticker fire and the connection deliver its signal.
    while (!done && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
    w.elapsedMs = clock.elapsed();
    // The lambda captures locals by reference, so it is disconnected before they go out of scope.
    QObject::disconnect(c);
    return w;
}

// Returns connectFinished's argument 1 as the success flag and hands out argument 2 as the error
// text. Returns false if no signal arrives within 20 s.
bool connectTo(PrinterConnection& connection, const PrinterDevice& device, QString* error = nullptr)
{
    QSignalSpy spy(&connection, &PrinterConnection::connectFinished);
    connection.connectTo(device);
    if (!spy.wait(20000))
        return false;
    if (error)
        *error = spy.first().at(2).toString();
    return spy.first().at(1).toBool();
}

} // namespace

class TstPrinterLink : public QObject {
    Q_OBJECT

private slots:
    void tcpPrinterReceivesJobsInOrder();
    void chunksWaitForFlowControl_data();
    void chunksWaitForFlowControl();
    void printerStopsReading();
    void printerClosesMidJob();
    void notConnected();
    void refusedConnection();
    void bluetoothWithoutAdapterFailsCleanly();
    void fileSink();
    void reopenPoints_data();
    void reopenPoints();
    void sectionsContainErrors();
    void pendingJobsAreBounded();
    void managerConnectStatus();
    void ticketPrinterChecksTheConnection();
};

void TstPrinterLink::tcpPrinterReceivesJobsInOrder()
{
    EmulatedPrinter printer;
    QVERIFY(printer.listen());
    PrinterConnection connection;
    QSignalSpy connected(&connection, &PrinterConnection::connectedChanged);
    QVERIFY(connectTo(connection, *networkPrinter(printer.deviceName())));
    QVERIFY(connection.isConnected());
    // Connecting emits connectedChanged exactly once.
    QCOMPARE(connected.size(), 1);

    const PrintJob first = jobOf(20000, 'a');
    const PrintJob second = jobOf(777, 'A');
    const PrintJob third = jobOf(1, '0');
    QSignalSpy finished(&connection, &PrinterConnection::jobFinished);
    // print returns an id at once, so all three jobs are queued before any of them finishes.
    const quint64 a = connection.print(first, false);
    const quint64 b = connection.print(second, false);
    const quint64 c = connection.print(third, false);
    QCOMPARE(connection.pendingJobs(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 20000);
    // Jobs finish in the order they were submitted.
    QCOMPARE(finished.at(0).at(0).toULongLong(), a);
    QCOMPARE(finished.at(1).at(0).toULongLong(), b);
    QCOMPARE(finished.at(2).at(0).toULongLong(), c);
    for (const QList<QVariant>& signal : finished) {
        const auto outcome = signal.at(1).value<JobOutcome>();
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
    }
    QCOMPARE(finished.at(0).at(1).value<JobOutcome>().bytesWritten, 20000);
    // 20000 + 777 + 1 = 20778 bytes arrive, concatenated in submit order.
    QTRY_COMPARE(printer.received().size(), 20778);
    QCOMPARE(printer.received(), first.bytes + second.bytes + third.bytes);
    QCOMPARE(connection.pendingJobs(), 0);
}

void TstPrinterLink::chunksWaitForFlowControl_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("one byte") << 1;
    QTest::newRow("exactly 512") << 512;
    QTest::newRow("513") << 513;
    QTest::newRow("a long ticket") << 30001;
}

void TstPrinterLink::chunksWaitForFlowControl()
{
    QFETCH(int, size);
    // The recording factory logs every write, the link each write went to, and whether writes
    // overlapped.
    auto log = std::make_shared<LinkLog>();
    PrinterConnection connection(recordingFactory(log));
    QVERIFY(connectTo(connection, someDevice()));
    const PrintJob job = jobOf(size);
    const Waited w = waitForJob(connection, connection.print(job, false));
    QVERIFY(w.outcome.ok);
    QCOMPARE(log->all(), job.bytes);
    QVERIFY(!log->overlapped);
    for (const QByteArray& chunk : log->writes)
        QVERIFY(chunk.size() <= 512 && !chunk.isEmpty());
    // The write count is the size rounded up to 512-byte chunks: 1 and 512 give 1, 513 gives 2,
    // and 30001 gives 59.
    QCOMPARE(log->writes.size(), (size + 511) / 512);
}

void TstPrinterLink::printerStopsReading()
{
    EmulatedPrinter printer;
    QVERIFY(printer.listen());
    // The emulated printer stops reading after 1000 bytes of a 4 MiB job. The 500 in the options
    // is the time-out that the elapsed check below expects.
    printer.stopReadingAfter(1000);
    PrinterConnection connection(platformLinkFactory(), {5000, 500});
    QVERIFY(connectTo(connection, *networkPrinter(printer.deviceName())));
    const PrintJob job = jobOf(4 * 1024 * 1024);
    const Waited w = waitForJob(connection, connection.print(job, false));
    QVERIFY(!w.outcome.ok);
    QCOMPARE(w.outcome.error, QStringLiteral("La impresora dejó de recibir datos"));
    QVERIFY(w.outcome.bytesWritten < job.bytes.size());
    QVERIFY(w.elapsedMs >= 450); // the time-out, give or take the timer's coarseness
    // The caller's loop went on while the printer was stuck.
    QVERIFY2(w.ticks >= w.elapsedMs / 10 / 4,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(w.ticks).arg(w.elapsedMs)));
    QTRY_VERIFY(!connection.isConnected());
    // Exactly the first 1000 bytes reached the printer.
    QCOMPARE(printer.received(), job.bytes.left(1000));
}

void TstPrinterLink::printerClosesMidJob()
{
    EmulatedPrinter printer;
    QVERIFY(printer.listen());
    // The printer closes after 2000 bytes, and whatever it received must be an unbroken prefix of
    // the job.
    printer.closeAfter(2000);
    PrinterConnection connection(platformLinkFactory(), {5000, 5000});
    QVERIFY(connectTo(connection, *networkPrinter(printer.deviceName())));
    const PrintJob job = jobOf(4 * 1024 * 1024);
    const Waited w = waitForJob(connection, connection.print(job, false));
    QVERIFY(!w.outcome.ok);
    QVERIFY(!w.outcome.error.isEmpty());
    QVERIFY(w.outcome.bytesWritten < job.bytes.size());
    QTRY_VERIFY(!connection.isConnected());
    QVERIFY(printer.received().size() >= 2000);
    QCOMPARE(printer.received(), job.bytes.left(printer.received().size()));

    // The next job fails at once, without waiting.
    const Waited next = waitForJob(connection, connection.print(jobOf(10), false));
    QVERIFY(!next.outcome.ok);
    QCOMPARE(next.outcome.error, QStringLiteral("La impresora no está conectada"));
}

void TstPrinterLink::notConnected()
{
    PrinterConnection connection;
    // Without connectTo, a job fails with 0 bytes written, whatever the reopen flag.
    const Waited w = waitForJob(connection, connection.print(jobOf(10), true));
    QVERIFY(!w.outcome.ok);
    QCOMPARE(w.outcome.bytesWritten, 0);
    QCOMPARE(w.outcome.error, QStringLiteral("La impresora no está conectada"));
    // An empty job has nothing to fail on.
    QVERIFY(waitForJob(connection, connection.print(PrintJob{}, false)).outcome.ok);
}

void TstPrinterLink::refusedConnection()
{
    EmulatedPrinter printer;
    QVERIFY(printer.listen());
    const PrinterDevice device = *networkPrinter(printer.deviceName());
    PrinterConnection connection;
    QVERIFY(connectTo(connection, device));
    // Listening nowhere: the port of a server that is gone.
    QTcpServer gone;
    // Listening on port 0 picks a free port, and closing the server leaves that port with no
    // listener.
    QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
    const quint16 port = gone.serverPort();
    gone.close();
    QString error;
    QVERIFY(!connectTo(connection, *networkPrinter(QStringLiteral("tcp://127.0.0.1:%1").arg(port)), &error));
    QVERIFY(!error.isEmpty());
    // A new connect disposes of the previous connection first.
    QTRY_VERIFY(!connection.isConnected());
}

void TstPrinterLink::bluetoothWithoutAdapterFailsCleanly()
{
    // Connecting to a Bluetooth device where no adapter is present must fail with an error text
    // before the 15 s limit.
    PrinterConnection connection(platformLinkFactory(), {8000, 1000});
    PrinterDevice device;
    device.kind = PrinterDevice::Kind::Bluetooth;
    device.name = QStringLiteral("MTP-II");
    device.address = QStringLiteral("00:11:22:33:44:55");
    QElapsedTimer clock;
    clock.start();
    QString error;
    QVERIFY(!connectTo(connection, device, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(clock.elapsed() < 15000);
    QVERIFY(!connection.isConnected());

    // A malformed address is rejected with an error that quotes it, and printing after the failed
    // connects fails too.
    device.address = QStringLiteral("not an address");
    QVERIFY(!connectTo(connection, device, &error));
    QVERIFY(error.contains(QStringLiteral("not an address")));
    QVERIFY(!waitForJob(connection, connection.print(jobOf(5), false)).outcome.ok);
}

void TstPrinterLink::fileSink()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printer.bin"));
    PrinterConnection connection;
    // The file link writes the job's bytes unchanged to the file.
    QVERIFY(connectTo(connection, filePrinter(path)));
    const PrintJob job = jobOf(5000);
    QVERIFY(waitForJob(connection, connection.print(job, true)).outcome.ok);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), job.bytes);

    QString error;
    // A path whose directory does not exist fails to connect and gives an error text.
    QVERIFY(!connectTo(connection, filePrinter(dir.filePath(QStringLiteral("missing/printer.bin"))), &error));
    QVERIFY(!error.isEmpty());
}

void TstPrinterLink::reopenPoints_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<int>("links");
    // With reopening on, two reopen points give three links. With it off, one link carries the
    // whole job.
    QTest::newRow("reconnect on") << true << 3;
    QTest::newRow("reconnect off") << false << 1;
}

void TstPrinterLink::reopenPoints()
{
    QFETCH(bool, reopen);
    QFETCH(int, links);
    auto log = std::make_shared<LinkLog>();
    PrinterConnection connection(recordingFactory(log));
    QVERIFY(connectTo(connection, someDevice()));
    PrintJob job = jobOf(3000);
    // Reopen points are byte offsets into the job.
    job.reopenPoints = {700, 2000};
    QVERIFY(waitForJob(connection, connection.print(job, reopen)).outcome.ok);
    QCOMPARE(log->all(), job.bytes);
    QCOMPARE(log->links, links);
    if (!reopen)
        return;
    QCOMPARE(log->closes, 2);
    // Nothing before a reopen point went to a later link, nothing after it to an earlier one.
    qsizetype offset = 0;
    for (qsizetype i = 0; i < log->writes.size(); ++i) {
        // Each write must go to the link whose range holds its start offset: below 700 the first,
        // below 2000 the second, and the third after that.
        const int expected = offset < 700 ? 1 : offset < 2000 ? 2 : 3;
        QCOMPARE(log->linkOfWrite[i], expected);
        offset += log->writes[i].size();
        // No write straddles offset 700.
        QVERIFY(offset <= 700 || offset - log->writes[i].size() >= 700);
    }
}

void TstPrinterLink::sectionsContainErrors()
{
    auto log = std::make_shared<LinkLog>();
    PrinterConnection connection(recordingFactory(log));
    QVERIFY(connectTo(connection, someDevice()));
    PrintJob job = jobOf(4000);
    job.sections = {{1000, 2500}, {2500, 3000}};
    // Chunks end at section boundaries: 0, 512, 1000, 1512, 2024, 2500, 3000, 3512.
    // A write failing inside the first section: the rest of that section is
    // skipped and the job goes on; the outcome is not a success.
    log->failFrom = 1500;
    // Writes failing between 1500 and 1600 fall inside the first section.
    log->failTo = 1600;
    Waited w = waitForJob(connection, connection.print(job, false));
    QVERIFY(!w.outcome.ok);
    QCOMPARE(w.outcome.sectionsCut, 1);
    QCOMPARE(w.outcome.error, QStringLiteral("La impresora no está conectada"));
    // The first 1512 bytes went out, then sending resumes at 2500, the end of the first section,
    // with one section cut.
    QCOMPARE(log->all(), job.bytes.left(1512) + job.bytes.mid(2500));

    // Outside a section the error ends the job.
    log->writes.clear();
    log->offset = 0;
    // 3500 lies past both sections, so the failure ends the job: 3512 bytes reached the log and no
    // section was cut.
    log->failFrom = 3500;
    log->failTo = 3600;
    w = waitForJob(connection, connection.print(job, false));
    QVERIFY(!w.outcome.ok);
    QCOMPARE(w.outcome.sectionsCut, 0);
    QCOMPARE(log->all(), job.bytes.left(3512));
}

void TstPrinterLink::pendingJobsAreBounded()
{
    auto log = std::make_shared<LinkLog>();
    PrinterConnection connection(recordingFactory(log));
    QSignalSpy finished(&connection, &PrinterConnection::jobFinished);
    // A job one byte over kMaxPendingBytes is refused.
    const PrintJob big = jobOf(PrinterConnection::kMaxPendingBytes + 1);
    const quint64 refused = connection.print(big, false);
    QList<quint64> ids;
    // Three more small jobs than kMaxPendingJobs allows.
    for (int i = 0; i < PrinterConnection::kMaxPendingJobs + 3; ++i)
        ids << connection.print(jobOf(10), false);
    // Every job, refused or not, gets a jobFinished.
    QTRY_COMPARE(finished.size(), PrinterConnection::kMaxPendingJobs + 4);
    int tooMany = 0;
    for (const QList<QVariant>& signal : finished) {
        const auto outcome = signal.at(1).value<JobOutcome>();
        if (outcome.error == QStringLiteral("Hay demasiados trabajos de impresión pendientes"))
            ++tooMany;
        if (signal.at(0).toULongLong() == refused)
            QVERIFY(!outcome.ok);
    }
    // The too-big job plus the three beyond the limit make 4.
    QCOMPARE(tooMany, 4);
    // Nothing stays queued once every job has finished.
    QCOMPARE(connection.pendingJobs(), 0);
}

void TstPrinterLink::managerConnectStatus()
{
    EmulatedPrinter printer;
    QVERIFY(printer.listen());
    auto paired = std::make_shared<FixedPairedDevices>(QList<PrinterDevice>{
        {PrinterDevice::Kind::Bluetooth, QStringLiteral("MTP-II"), QStringLiteral("00:11:22:33:44:55"), 0}});
    PrinterManager manager(paired, new PrinterConnection);
    // The malformed address is left out of the list, which holds the paired Bluetooth device and
    // then the valid network printer.
    manager.setNetworkPrinters({printer.deviceName(), QStringLiteral("tcp://bad host")});
    QSignalSpy listed(&manager, &PrinterManager::devicesListed);
    manager.refreshDevices();
    QVERIFY(listed.wait());
    QCOMPARE(manager.deviceNames(), (QStringList{QStringLiteral("MTP-II"), printer.deviceName()}));
    QCOMPARE(manager.statusText(), QStringLiteral("Desconectado"));

    // Not listed any more: nothing but the status text.
    QSignalSpy connected(&manager, &PrinterManager::printerConnected);
    QSignalSpy finished(&manager, &PrinterManager::connectFinished);
    // An unknown name leaves a red Desconectado and still emits one connectFinished.
    manager.btnConectarClick(QStringLiteral("Gone"));
    QCOMPARE(manager.statusText(), QStringLiteral("Desconectado"));
    QCOMPARE(manager.statusColor(), QColor(255, 0, 0));
    QCOMPARE(finished.size(), 1);

    // No device selected: only "Desconectado...".
    manager.btnConectarClick(QString());
    QCOMPARE(manager.statusText(), QStringLiteral("Desconectado..."));

    // While the connect is under way the text reads Desconectado.... It becomes a green Conectado
    // once printerConnected arrives.
    manager.btnConectarClick(printer.deviceName());
    QCOMPARE(manager.statusText(), QStringLiteral("Desconectado..."));
    QVERIFY(connected.wait());
    QCOMPARE(connected.first().first().toString(), printer.deviceName());
    QCOMPARE(manager.statusText(), QStringLiteral("Conectado"));
    QCOMPARE(manager.statusColor(), QColor(0, 128, 0));
    QTRY_VERIFY(manager.isConnected());

    // Reconnecting during documents reopens the printer at the job's points.
    manager.setReconnectInDocuments(true);
    PrintJob job = jobOf(1500);
    job.reopenPoints = {500};
    const Waited w = waitForJob(manager.connection(), manager.print(job));
    QVERIFY(w.outcome.ok);
    QTRY_COMPARE(printer.received(), job.bytes);
    QCOMPARE(printer.connections(), 2);

    // The Bluetooth printer cannot be reached here.
    manager.btnConectarClick(QStringLiteral("MTP-II"));
    QTRY_COMPARE_WITH_TIMEOUT(manager.statusText(), QStringLiteral("Desconectado"), 20000);
    QVERIFY(!manager.isConnected());
}

void TstPrinterLink::ticketPrinterChecksTheConnection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printer.bin"));
    PrinterManager manager(std::make_shared<FixedPairedDevices>(), new PrinterConnection);
    TicketPrinter printer(manager);
    TicketContext context;
    context.now = QDateTime(QDate(2024, 5, 14), QTime(9, 0));
    TPedido order;
    order.NuPedido = 7;
    QString message = QStringLiteral("x");

    // Without a connection: nothing, and only the label says why.
    QCOMPARE(printer.ImprimirPedido(order, QString(), context, &message), quint64(0));
    QVERIFY(message.isEmpty());
    QCOMPARE(printer.ImprimirEtiqueta(TProducto{}, 1, QStringLiteral("[NAME]"), context, &message), quint64(0));
    QCOMPARE(message, QStringLiteral("No esta conectada la Impresora"));
    QCOMPARE(printer.btnImprimir2Click(), quint64(0));

    QSignalSpy connected(&manager, &PrinterManager::connectFinished);
    // The file printer is the only device, and ConectarImpresora takes its path as the name.
    manager.setDevices({filePrinter(path)});
    QVERIFY(manager.ConectarImpresora(path));
    QVERIFY(connected.wait());
    QVERIFY(manager.isConnected());

    // Once connected, an order with no detail lines is refused with a message.
    QCOMPARE(printer.ImprimirPedido(order, QString(), context, &message), quint64(0));
    QCOMPARE(message, QStringLiteral("Seleccione un Pedido"));
    TCFDI undated;
    // A default-constructed TCFDI also gets id 0.
    QCOMPARE(printer.ImprimirCFDI(undated, FiscalDocumentKind::Sale, context), quint64(0));

    order.ArrayDetalle.resize(1);
    order.ArrayDetalle[0].Producto = QStringLiteral("TORNILLO");
    order.Count = 1;
    const quint64 id = printer.ImprimirPedido(order, QStringLiteral("PEDIDO"), context, &message);
    QVERIFY(id != 0);
    QVERIFY(message.isEmpty());
    const Waited w = waitForJob(manager.connection(), id);
    QVERIFY(w.outcome.ok);

    // The file must hold exactly what ImprimirPedido builds on a default module, so the manager's
    // job used the same layout and settings.
    PrinterModule module;
    TicketJob expected(module);
    ImprimirPedido(expected, order, QStringLiteral("PEDIDO"), context);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected.job().bytes);
}

QTEST_GUILESS_MAIN(TstPrinterLink)
#include "tst_printerlink.moc"
