// The printer screen through its controller, without a window: the device
// list and the saved choices it restores, "Conectar" and the two test
// prints against an emulated network printer, the command set and the
// presets, the template editor and its stored form, the auto-connect after
// login, the print requests of the other screens and how their failures
// reach the user, network printers, and the preview.

#include "EmulatedPrinter.h"

#include "app/Features.h"
#include "platform/fake/FixedPairedDevices.h"
#include "platform/fake/RecordingPrinterLink.h"
#include "printing/layouts/CfdiTicket.h"
#include "printing/layouts/OrderTicket.h"
#include "printing/layouts/ProductLabel.h"
#include "printing/layouts/TestPrints.h"
#include "printing/screen/PrinterController.h"

#include "platform/desktop/DesktopActions.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Shell.h"
#include "shell/settings/Settings.h"
#include "util/TemplateText.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using namespace korvel::printing;

namespace {

// Section name under which every key this test reads or writes is kept in the settings file;
// `store` and `stored` both use it.
const QString S = QStringLiteral("AppMovil");

// Replaces the auto-connect timer. It only records whether it is enabled and runs the base class's
// `onTick` callback when a test calls `tick()`, so each auto-connect phase runs exactly when the
// test asks for it and never on a clock.
class FakeTimer final : public BlueTimer {
public:
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isEnabled() const override { return m_enabled; }
    // With no callback installed, a tick does nothing.
    void tick()
    {
        if (onTick)
            onTick();
    }

private:
    // Starts disabled, so `isEnabled()` stays false until the controller turns the timer on.
    // `autoConnectOffOrDropped` relies on this for a login with "Auto" off.
    bool m_enabled = false;
};

// Writes fail from the moment `failing` is set.
class FailingIniFile final : public IniFile {
public:
    using IniFile::IniFile;
    bool failing = false;
    // The thrown `IniError` text is what the user sees after the "Error: " prefix.
    // `templateGuardar` expects exactly "Error: disco lleno".
    void writeValue(const QString& section, const QString& key, const QString& value) override
    {
        if (failing)
            throw IniError(QStringLiteral("disco lleno"));
        IniFile::writeValue(section, key, value);
    }
};

// Builds a paired Bluetooth entry of the kind `FixedPairedDevices` hands to the controller, with
// the last field left at 0.
PrinterDevice bluetooth(const QString& name, const QString& address)
{
    return {PrinterDevice::Kind::Bluetooth, name, address, 0};
}

// Fixed clock given to the `Shell`, so the ticket context's `now` can be compared exactly in
// `printRequests`.
QDateTime fixedNow()
{
    return QDateTime(QDate(2024, 5, 14), QTime(16, 45, 9));
}

// A shell and a printer screen over a settings file in a folder of its own.
struct Screen {
    // Members are initialized in declaration order, so the folder must exist before `ini` takes a
    // path inside it. Each `Screen` gets its own folder, so tests never share a settings file.
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("ZFKorvel.ini"));
    // Kept as a raw pointer after `settings` takes ownership on the next line, so a test can set
    // `failing` later. It stays valid for as long as `settings` lives.
    FailingIniFile* file = new FailingIniFile(ini);
    Settings settings{std::unique_ptr<IniFile>(file)};
    Ikorvel service;
    DesktopActions actions;
    Documents documents{dir.path(), actions};
    Shell shell{settings, service, documents, [] { return fixedNow(); }};
    // Filled in by the constructor before the timer is moved into the controller, which then owns
    // it.
    FakeTimer* timer = nullptr;
    std::unique_ptr<PrinterController> printer;
    // Bound after `shell` is built, which declaration order guarantees.
    Messages& messages = *shell.messages();

    // Defaults to two paired printers, A and B. `failuresReachTheUser` passes one printer and a
    // `PrinterConnection` over a recording link instead of the default null.
    explicit Screen(QList<PrinterDevice> paired = {bluetooth("Impresora A", "00:11:22:33:44:55"),
                                                   bluetooth("Impresora B", "00:11:22:33:44:66")},
                    PrinterConnection* connection = nullptr)
    {
        // The raw pointer is taken before `std::move(t)`, because afterwards `t` is empty.
        auto t = std::make_unique<FakeTimer>();
        timer = t.get();
        printer = std::make_unique<PrinterController>(shell.context(), *shell.login(),
                                                      std::make_shared<FixedPairedDevices>(std::move(paired)),
                                                      std::move(t), connection);
        // Registering lets the navigator's `PrinterSetupBtnClick` open this controller, as
        // `listingRestoresTheSavedChoices` does.
        shell.navigator()->registerController(printer.get());
    }

    // A fresh `IniFile` over the same path, separate from `settings`. `store` and `stored`
    // therefore bypass the `Settings` object.
    IniFile raw() const { return IniFile(ini); }
    void store(const QString& key, const QString& value) { raw().writeString(S, key, value); }
    QString stored(const QString& key) const { return raw().readString(S, key, QStringLiteral("<none>")); }

    // The spy is made before the click so the refresh is not missed. The listing completes later,
    // so the result is whether `devicesRefreshed` arrived within 5 s.
    bool list()
    {
        QSignalSpy refreshed(printer.get(), &PrinterController::devicesRefreshed);
        printer->btnListarClick();
        return refreshed.wait(5000);
    }
    // A name not in the list gives index -1, which is still passed to the combo handler. The
    // result is true only when the name was found and the combo in `settings` now holds it.
    bool select(const QString& name)
    {
        const int index = printer->devices()->indexOf(name);
        printer->cbxDevicesChange(index);
        return index >= 0 && settings.cbxDevices() == name;
    }
    // Fails early if the name cannot be selected. Otherwise it waits up to 10 s for
    // `connectFinished` and also requires that the controller reports itself connected.
    bool connectTo(const QString& name)
    {
        if (!select(name))
            return false;
        QSignalSpy finished(&printer->printer(), &PrinterManager::connectFinished);
        printer->btnConectarClick();
        return finished.wait(10000) && printer->connected();
    }
    // Waits for the shell's task queue to drain, which tests use before reading what a save wrote.
    bool idle() { return shell.tasks()->waitIdle(5000); }
};

TPedido orderWithLines()
{
    TPedido order;
    order.NuPedido = 10482;
    order.NuPaso = 1;
    order.Total = 1357.96;
    order.FormaPago = QStringLiteral("03");
    order.MetodoPago = QStringLiteral("PUE");
    order.Cliente.Nombre = QStringLiteral("FERRETERÍA LA ÚNICA");
    order.Cliente.RFC = QStringLiteral("FLU900101XY2");
    TDetalle line;
    line.Cantidad = 2;
    line.Unidad = QStringLiteral("PZA");
    line.Precio = 678.98;
    line.SubTotal = 1357.96;
    line.Producto = QStringLiteral("ACEITE MOBIL 1/946 ml");
    order.ArrayDetalle = {line};
    order.Count = 1;
    return order;
}

// Carries a UUID, seal and QR text alongside one concept of 100 that equals `Total`, so the fiscal
// layout has a complete document to print.
TCFDI stampedInvoice()
{
    TCFDI cfdi;
    cfdi.Fecha = QStringLiteral("2024-05-14T16:45:09");
    cfdi.Serie = QStringLiteral("A");
    cfdi.Folio = QStringLiteral("1520");
    cfdi.UUID = QStringLiteral("6F1C2A3B-1111-2222-3333-444455556666");
    cfdi.Total = 100;
    cfdi.NuPedido = 77;
    TConcepto row;
    row.Cantidad = 1;
    row.Unidad = QStringLiteral("PZA");
    row.ValorUnitario = 100;
    row.Importe = 100;
    row.Descripcion = QStringLiteral("FILTRO DE ACEITE");
    cfdi.ArrayConcepto = {row};
    cfdi.Count = 1;
    cfdi.Sello = QStringLiteral("abc");
    cfdi.QRCodeMin = QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=6F1C");
    return cfdi;
}

} // namespace

class TstPrinterScreen : public QObject {
    Q_OBJECT

private slots:
    void listingRestoresTheSavedChoices_data();
    void listingRestoresTheSavedChoices();
    void comandoByHandSetsItsWidths();
    void connectsAndBothTestPrintsArrive();
    void aPrinterThatClosesIsShownDisconnected();
    void printRequests();
    void failuresReachTheUser_data();
    void failuresReachTheUser();
    void templateEditor();
    void templateGuardar_data();
    void templateGuardar();
    void savingTheSettingsKeepsTheStoredChoices();
    void ticketConfiguration();
    void autoConnectAfterLogin();
    void autoConnectOffOrDropped();
    void networkPrinters();
    void preview();
    void featuresConnectTheRequestsAndTheLogin();
};

// `printer` and `comando` are written raw to the file. `selected`, `commandSet` and `editor` are
// what the screen must show after listing.
void TstPrinterScreen::listingRestoresTheSavedChoices_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("codigo"); // as stored; "<none>" leaves it out
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("commandSet");
    QTest::addColumn<QString>("editor");

    const QString def = Settings::DefaultCodigo;
    // "2" selects SLCS, and a stored name that is still paired is selected again.
    QTest::newRow("saved printer, SLCS") << "Impresora B"
                                         << "2"
                                         << "<none>"
                                         << "Impresora B" << int(CommandSet::Slcs) << def;
    // A name missing from the paired list leaves the combo empty. "0" gives ESC/POS.
    QTest::newRow("printer no longer paired") << "Vieja"
                                              << "0"
                                              << "<none>"
                                              << "" << int(CommandSet::EscPos) << def;
    // A stored value past the known sets (0, 1, 2) still comes back as SLCS, as this row expects.
    QTest::newRow("index out of range") << "Impresora A"
                                        << "7"
                                        << "<none>"
                                        << "Impresora A" << int(CommandSet::Slcs) << def;
    // A stored template as short as "{NAME}" is replaced by the default in the editor, while "1"
    // still gives CPCL.
    QTest::newRow("short template") << ""
                                    << "1"
                                    << "{NAME}"
                                    << "" << int(CommandSet::Cpcl) << def;
    // The stored form uses braces for brackets, "%?" for "\n" and "&?%?" for "\r\n". So
    // "{CENTER}%?{NAME}&?%?Precio: {PRICE}" reads back as "[CENTER]\n[NAME]\r\nPrecio: [PRICE]".
    QTest::newRow("braces read back as brackets")
        << ""
        << "0"
        << "{CENTER}%?{NAME}&?%?Precio: {PRICE}"
        << "" << int(CommandSet::EscPos) << "[CENTER]\n[NAME]\r\nPrecio: [PRICE]";
}

void TstPrinterScreen::listingRestoresTheSavedChoices()
{
    QFETCH(QString, printer);
    QFETCH(QString, comando);
    QFETCH(QString, codigo);
    QFETCH(QString, selected);
    QFETCH(int, commandSet);
    QFETCH(QString, editor);

    Screen s;
    s.store(QStringLiteral("Printer"), printer);
    s.store(QStringLiteral("Comando"), comando);
    if (codigo != u"<none>")
        s.store(QStringLiteral("Codigo"), codigo);

    // Opening the screen refreshes the list.
    QSignalSpy refreshed(s.printer.get(), &PrinterController::devicesRefreshed);
    // Opening the screen through the navigator is what starts the refresh; the spy is made first
    // so it is caught.
    s.shell.navigator()->PrinterSetupBtnClick();
    QVERIFY(refreshed.wait(5000));
    QCOMPARE(s.printer->devices()->names(), (QStringList{"Impresora A", "Impresora B"}));
    QCOMPARE(s.settings.cbxDevices(), selected);
    // For an empty selection this compares against the index that `indexOf` gives for "", keeping
    // the combo index and the stored choice consistent.
    QCOMPARE(s.printer->deviceIndex(), int(s.printer->devices()->indexOf(selected)));
    QCOMPARE(int(s.printer->printer().module().ComandoImpresora), commandSet);
    QCOMPARE(s.settings.codigo(), editor);
    // Restored by code: the width boxes keep their values.
    QCOMPARE((QList<int>{s.settings.FImp1(), s.settings.FImp2(), s.settings.FImp3()}), (QList<int>{64, 48, 25}));
    // Nothing is connected: both test buttons stay off.
    QVERIFY(!s.printer->pruebaEnabled());

    // Only rows without a selection can check "Conectar" with no device.
    if (selected.isEmpty()) {
        // "Conectar" without a device only says it is not connected.
        s.printer->btnConectarClick();
        QCOMPARE(s.printer->statusText(), QStringLiteral("Desconectado..."));
        QVERIFY(s.printer->conectarEnabled());
        // The stale printer name stays in the file; nothing is rewritten just because it was not
        // found.
        QCOMPARE(s.stored(QStringLiteral("Printer")), printer);
    }
}

void TstPrinterScreen::comandoByHandSetsItsWidths()
{
    // Picking a command set by hand loads its widths into both the module and the boxes and
    // records the choice. CPCL (1) gives 48/48/25 and SLCS (2) gives 63/47/23.
    Screen s;
    s.printer->ComandoChange(1);
    QCOMPARE(s.printer->printer().module().ComandoImpresora, CommandSet::Cpcl);
    QCOMPARE(s.printer->printer().module().widths(), (Widths{48, 48, 25}));
    QCOMPARE((QList<int>{s.settings.FImp1(), s.settings.FImp2(), s.settings.FImp3()}), (QList<int>{48, 48, 25}));
    QCOMPARE(s.settings.Comando(), 1);

    s.printer->ComandoChange(2);
    QCOMPARE((QList<int>{s.settings.FImp1(), s.settings.FImp2(), s.settings.FImp3()}), (QList<int>{63, 47, 23}));
    // The line spacing and the custom-width switch are not the command set's.
    QCOMPARE(s.settings.LineSp(), 49);
    QVERIFY(!s.settings.PerFont());
}

void TstPrinterScreen::connectsAndBothTestPrintsArrive()
{
    // The emulated printer must be listening before the screen lists. Its name stored under
    // "ImpresorasRed" makes it appear as a network printer after the paired ones.
    EmulatedPrinter device;
    QVERIFY(device.listen());
    Screen s;
    s.store(QStringLiteral("ImpresorasRed"), device.deviceName());
    QVERIFY(s.list());
    QCOMPARE(s.printer->devices()->names().last(), device.deviceName());

    QVERIFY(s.select(device.deviceName()));
    QSignalSpy status(s.printer.get(), &PrinterController::statusChanged);
    // The spy collects every status change during the connect that follows.
    s.printer->btnConectarClick();
    // While the connect is under way the status still reads "Desconectado...".
    QCOMPARE(s.printer->statusText(), QStringLiteral("Desconectado..."));
    QVERIFY(!s.printer->conectarEnabled()); // no second connect while one is under way
    // Polls until the connect completes, since it finishes later.
    QTRY_COMPARE(s.printer->statusText(), QStringLiteral("Conectado"));
    QCOMPARE(s.printer->statusColor(), QColor(0, 128, 0));
    QVERIFY(s.printer->conectarEnabled());
    QVERIFY(s.printer->pruebaEnabled());
    // The chosen printer and command set are written after connecting; the queue is drained before
    // they are read back.
    QVERIFY(s.idle());
    QCOMPARE(s.stored(QStringLiteral("Printer")), device.deviceName());
    QCOMPARE(s.stored(QStringLiteral("Comando")), QStringLiteral("0"));

    // What the printer must receive: the label test with the editor's
    // template, then the ticket test, built from the same module state.
    PrinterModule module = s.printer->printer().module();
    TicketJob label(module);
    labelTestPrint(label, s.settings.codigo(), s.printer->ticketContext());
    TicketJob ticket(module);
    ticketTestPrint(ticket, defaultTicketTestData());
    // Label bytes come first because "Imprimir" is clicked before "Imprimir2", and the printer
    // must receive the jobs in that order.
    const QByteArray expected = label.take().bytes + ticket.take().bytes;

    QSignalSpy done(s.printer->requests(), &PrintRequests::jobDone);
    s.printer->btnImprimirClick();
    s.printer->btnImprimir2Click();
    QTRY_COMPARE(done.size(), 2);
    // Argument 1 of `jobDone` is the success flag, true for both jobs.
    QVERIFY(done.at(0).at(1).toBool() && done.at(1).at(1).toBool());
    QTRY_COMPARE(device.received(), expected);
    QVERIFY(!s.messages.msgVisible());
}

void TstPrinterScreen::aPrinterThatClosesIsShownDisconnected()
{
    EmulatedPrinter device;
    QVERIFY(device.listen());
    // Arms the emulated printer to close its side of the connection.
    device.closeAfter(2000);
    Screen s;
    s.store(QStringLiteral("ImpresorasRed"), device.deviceName());
    QVERIFY(s.list());
    QVERIFY(s.connectTo(device.deviceName()));
    // A ticket far longer than what the connection buffers, so the printer
    // closes while it is being written.
    TPedido order = orderWithLines();
    // `Count` is updated along with the array, so the layout sees 6000 consistent lines.
    order.ArrayDetalle.assign(6000, order.ArrayDetalle.front());
    order.Count = 6000;
    QSignalSpy done(s.printer->requests(), &PrintRequests::jobDone);
    // A non-zero id means the request was accepted and queued.
    QVERIFY(s.printer->requests()->printOrderTicket(order, QStringLiteral("PEDIDO")) != 0);
    // The longer 20 s limit allows for writing the large job before the failure is reported.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    // Reported, never as success; the status and the buttons follow the link.
    QCOMPARE(done.at(0).at(1).toBool(), false);
    QVERIFY(s.messages.msgVisible());
    QCOMPARE(s.messages.msgTitulo(), QStringLiteral("Impresora"));
    QVERIFY(s.messages.msgCaption().startsWith(QStringLiteral("Error: ")));
    // Polled, because the status follows the link's drop later than `jobDone`.
    QTRY_COMPARE(s.printer->statusText(), QStringLiteral("Desconectado"));
    QCOMPARE(s.printer->statusColor(), QColor(255, 0, 0));
    QVERIFY(!s.printer->pruebaEnabled());
}

void TstPrinterScreen::printRequests()
{
    EmulatedPrinter device;
    QVERIFY(device.listen());
    Screen s;
    CompanyInfo company;
    company.empresa.Nombre = QStringLiteral("DISTRIBUIDORA DEL NORTE SA DE CV");
    company.empresa.RFC = QStringLiteral("DNO010101AB1");
    company.empresa.Domicilio = QStringLiteral("Av. Constitución 1500");
    company.tradeNameShown = QStringLiteral("Korvel Norte/Centro");
    s.shell.session()->setCompany(company);
    // Server version and login name are set so the ticket context can be checked field by field
    // below.
    s.shell.session()->setVersionServicio(20192);
    s.shell.session()->setCredentials(QStringLiteral("1@vendedor1"), QStringLiteral("x"));
    s.shell.login()->start()->setUser(QStringLiteral("vendedor1"));
    PrintRequests& print = *s.printer->requests();

    const TicketContext context = s.printer->ticketContext();
    QCOMPARE(context.companyName, company.empresa.Nombre);
    QCOMPARE(context.tradeName, company.tradeNameShown);
    QCOMPARE(context.companyRfc, company.empresa.RFC);
    QCOMPARE(context.companyAddress, company.empresa.Domicilio);
    QCOMPARE(context.userName, QStringLiteral("vendedor1")); // the login field, not "1@vendedor1"
    QCOMPARE(context.serverVersion, 20192);
    QCOMPARE(context.now, fixedNow());

    TProducto product;
    product.ID = QStringLiteral("73832");
    product.Descripcion = QStringLiteral("ACEITE MOBIL");
    product.Barcode3 = QStringLiteral("7501116206926");
    product.Unidad3 = QStringLiteral("CAJA");
    product.UXC3 = 12;
    product.PrecioConImp3 = 10;

    // Without a connection: the ticket after a send prints nothing, silently;
    // what the user asked for ("Imprimir" of an order, a fiscal ticket, a label) says so.
    QCOMPARE(print.printOrderTicket(orderWithLines(), QStringLiteral("PEDIDO")), 0u);
    QVERIFY(!s.messages.msgVisible());
    QCOMPARE(print.printOrderTicket(orderWithLines(), QString()), 0u);
    QCOMPARE(s.messages.msgCaption(), QStringLiteral("No hay impresora conectada"));
    // Closes the message so the next caption check sees a new one.
    s.messages.MsgImg1Click();
    QCOMPARE(print.printFiscalTicket(stampedInvoice(), 1), 0u);
    QCOMPARE(s.messages.msgCaption(), QStringLiteral("No hay impresora conectada"));
    s.messages.MsgImg1Click();
    QCOMPARE(print.printProductLabel(product, 3), 0u);
    QCOMPARE(s.messages.msgCaption(), QStringLiteral("No esta conectada la Impresora"));
    s.messages.MsgImg1Click();

    s.store(QStringLiteral("ImpresorasRed"), device.deviceName());
    QVERIFY(s.list());
    QVERIFY(s.connectTo(device.deviceName()));

    // An order without lines is refused with the layout's message.
    QCOMPARE(print.printOrderTicket(TPedido{}, QString()), 0u);
    QCOMPARE(s.messages.msgCaption(), QStringLiteral("Seleccione un Pedido"));
    s.messages.MsgImg1Click();

    PaymentReceipt receipt;
    receipt.debt.FolioFactura = 1520;
    receipt.debt.SerieFactura = QStringLiteral("A");
    receipt.paymentFormText = QStringLiteral("03 - Transferencia");
    receipt.operationNumberText = QStringLiteral("778899");
    receipt.amountText = QStringLiteral("500.00");
    receipt.paymentFolio = 31;
    receipt.internalFolio = 4512;
    receipt.order = orderWithLines();

    // Each request prints its layout with the session's texts.
    QByteArray expected;
    PrinterModule module = s.printer->printer().module();
    {
        TicketJob job(module);
        ImprimirPedido(job, orderWithLines(), QStringLiteral("PEDIDO"), context);
        expected += job.take().bytes;
        TicketJob job2(module);
        ImprimirReciboAbono(job2, receiptData(receipt), context);
        expected += job2.take().bytes;
        TicketJob job3(module);
        ImprimirCFDI(job3, stampedInvoice(), FiscalDocumentKind::Sale, context);
        expected += job3.take().bytes;
        TicketJob job4(module);
        ImprimirEtiqueta(job4, product, 3, s.settings.codigo(), context);
        expected += job4.take().bytes;
    }
    QSignalSpy done(&print, &PrintRequests::jobDone);
    QVERIFY(print.printOrderTicket(orderWithLines(), QStringLiteral("PEDIDO")) != 0);
    QVERIFY(print.printPaymentReceipt(receipt) != 0);
    QVERIFY(print.printFiscalTicket(stampedInvoice(), 1) != 0);
    QVERIFY(print.printProductLabel(product, 3) != 0);
    // Unit 6 is refused without a message, as the final `msgVisible` check confirms; only unit 3
    // of the product is filled.
    QCOMPARE(print.printProductLabel(product, 6), 0u); // no such unit
    QTRY_COMPARE(done.size(), 4);
    QTRY_COMPARE(device.received(), expected);
    // The numeric payment folio 31 reaches the receipt data as the text "31".
    QCOMPARE(receiptData(receipt).paymentFolio, QStringLiteral("31"));
    QVERIFY(!s.messages.msgVisible());
}

void TstPrinterScreen::failuresReachTheUser_data()
{
    QTest::addColumn<QString>("layout");
    // `inSection` puts the failure inside a section of the fiscal ticket. `reported` is whether
    // the user must see it.
    QTest::addColumn<bool>("inSection");
    QTest::addColumn<bool>("reported");
    QTest::newRow("order ticket") << "order" << false << true;
    QTest::newRow("fiscal ticket, outside its sections") << "cfdi" << false << true;
    QTest::newRow("fiscal ticket, inside a section") << "cfdi" << true << false;
}

void TstPrinterScreen::failuresReachTheUser()
{
    QFETCH(QString, layout);
    QFETCH(bool, inSection);
    QFETCH(bool, reported);

    // Shared with the recording factory, so the test can set the failure window after the
    // connection exists.
    auto log = std::make_shared<LinkLog>();
    Screen s({bluetooth("Impresora A", "00:11:22:33:44:55")}, new PrinterConnection(recordingFactory(log)));
    QVERIFY(s.list());
    QVERIFY(s.connectTo(QStringLiteral("Impresora A")));

    // Built separately only to learn the job's bytes and section bounds before the real request is
    // sent.
    TicketJob built(s.printer->printer().module());
    if (layout == u"cfdi")
        ImprimirCFDI(built, stampedInvoice(), FiscalDocumentKind::Sale, s.printer->ticketContext());
    else
        ImprimirPedido(built, orderWithLines(), QStringLiteral("PEDIDO"), s.printer->ticketContext());
    const PrintJob job = built.take();
    // More than two sections guarantees that sections follow the failing second one, whose bytes
    // the last check looks for.
    QVERIFY(!inSection || job.sections.size() > 2);
    // The writes of the second section fail, or the first write of the job.
    log->failFrom = inSection ? job.sections.at(1).begin : 0;
    log->failTo = log->failFrom + 1;

    QSignalSpy done(s.printer->requests(), &PrintRequests::jobDone);
    if (layout == u"cfdi")
        s.printer->requests()->printFiscalTicket(stampedInvoice(), 1);
    else
        s.printer->requests()->printOrderTicket(orderWithLines(), QStringLiteral("PEDIDO"));
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(1).toBool(), false); // never success
    // Argument 2 of `jobDone` says whether the failure was reported, and it must agree with the
    // message being shown.
    QCOMPARE(done.at(0).at(2).toBool(), reported);
    QCOMPARE(s.messages.msgVisible(), reported);
    if (reported) {
        QCOMPARE(s.messages.msgTitulo(), QStringLiteral("Impresora"));
        QCOMPARE(s.messages.msgCaption(), QStringLiteral("Error: La impresora no está conectada"));
    } else {
        // The other sections went out.
        QVERIFY(log->all().endsWith(job.bytes.right(job.bytes.size() - job.sections.at(1).end)));
    }
}

void TstPrinterScreen::templateEditor()
{
    Screen s;
    // The editor offers 28 tokens and starts with "[RIGHT]" selected.
    QCOMPARE(s.printer->tokens().size(), 28);
    QCOMPARE(s.printer->tokens().value(s.printer->tokenIndex()), QStringLiteral("[RIGHT]"));

    s.printer->CodeLimpiarBtnClick();
    QCOMPARE(s.settings.codigo(), QString());
    s.printer->ComandoAddBtnClick();
    QCOMPARE(s.settings.codigo(), QStringLiteral("[RIGHT]"));
    // Adding consumes the selection, so the second add below changes nothing.
    QCOMPARE(s.printer->tokenIndex(), -1); // the selection is cleared
    s.printer->ComandoAddBtnClick();
    QCOMPARE(s.settings.codigo(), QStringLiteral("[RIGHT]"));
    s.printer->setTokenIndex(int(s.printer->tokens().indexOf(QStringLiteral("[NAME]"))));
    s.printer->ComandoAddBtnClick();
    // A later token is added on a new line after the existing text.
    QCOMPARE(s.settings.codigo(), QStringLiteral("[RIGHT]\n[NAME]"));

    s.printer->CodeReiniciarBtnClick();
    QCOMPARE(s.settings.codigo(), QString(Settings::DefaultCodigo));
}

void TstPrinterScreen::templateGuardar_data()
{
    QTest::addColumn<bool>("failing");
    QTest::newRow("written") << false;
    QTest::newRow("the file cannot be written") << true;
}

void TstPrinterScreen::templateGuardar()
{
    QFETCH(bool, failing);
    Screen s;
    // The state built here is what "Guardar" must write: printer B, CPCL, "Auto" on, "Recon" off,
    // and a template with "\r\n" and literal braces.
    QVERIFY(s.list());
    QVERIFY(s.select(QStringLiteral("Impresora B")));
    s.printer->ComandoChange(1);
    s.settings.setSwitchB(true);
    s.settings.setSwitchR(false);
    s.settings.setCodigo(QStringLiteral("[CENTER]\r\n[NAME] {x}"));
    // Set only after the setup, so just the save's own writes fail.
    s.file->failing = failing;

    s.printer->CodeGuardarBtnClick();
    QVERIFY(s.idle());
    QVERIFY(s.messages.msgVisible());
    // On failure an error-kind message shows "Error: " plus the exception text, and the template
    // key is still absent.
    if (failing) {
        QCOMPARE(s.messages.msgKind(), int(Messages::Error));
        QCOMPARE(s.messages.msgCaption(), QStringLiteral("Error: disco lleno"));
        QCOMPARE(s.stored(QStringLiteral("Codigo")), QStringLiteral("<none>"));
        return;
    }
    QCOMPARE(s.messages.msgTitulo(), QStringLiteral("Configuración"));
    QCOMPARE(s.messages.msgCaption(), QStringLiteral("Configuración guardada exitosamente"));
    QCOMPARE(s.stored(QStringLiteral("Printer")), QStringLiteral("Impresora B"));
    QCOMPARE(s.stored(QStringLiteral("Auto")), QStringLiteral("1"));
    QCOMPARE(s.stored(QStringLiteral("Recon")), QStringLiteral("0"));
    QCOMPARE(s.stored(QStringLiteral("Comando")), QStringLiteral("1"));
    // Worked example: "[CENTER]\r\n[NAME] {x}" is stored as "{CENTER}&?%?{NAME} {x}", and the
    // literal braces are kept.
    QCOMPARE(s.stored(QStringLiteral("Codigo")), QStringLiteral("{CENTER}&?%?{NAME} {x}"));

    // What was saved comes back into the editor (braces as brackets).
    s.settings.setCodigo({});
    // Listing reloads the editor from the file, turning "{x}" into "[x]".
    QVERIFY(s.list());
    QCOMPARE(s.settings.codigo(), QStringLiteral("[CENTER]\r\n[NAME] [x]"));
}

void TstPrinterScreen::savingTheSettingsKeepsTheStoredChoices()
{
    Screen s;
    // `escapeTemplate` turns the editor form into the stored form, so the file holds what a real
    // save would write.
    const QString codigo = escapeTemplate(QStringLiteral("[BOLD]\n[NAME]\n[PRINT]"));
    s.store(QStringLiteral("Printer"), QStringLiteral("Impresora B"));
    s.store(QStringLiteral("Comando"), QStringLiteral("2"));
    s.store(QStringLiteral("Codigo"), codigo);
    s.store(QStringLiteral("CodigoPagina"), QStringLiteral("CP858"));

    // A login without ever opening the printer screen, then the settings saved.
    s.printer->loggedIn();
    QCOMPARE(s.printer->printer().module().ComandoImpresora, CommandSet::Slcs);
    QCOMPARE(s.printer->printer().module().codePage, CodePage::Cp858);
    // Saving with the screen never listed must leave "Printer", "Comando" and "Codigo" as stored,
    // not replace them with empty values.
    QVERIFY(s.settings.saveSettings(true, {}));
    QCOMPARE(s.stored(QStringLiteral("Printer")), QStringLiteral("Impresora B"));
    QCOMPARE(s.stored(QStringLiteral("Comando")), QStringLiteral("2"));
    QCOMPARE(s.stored(QStringLiteral("Codigo")), codigo);
    QVERIFY(!s.timer->isEnabled()); // "Auto" is off

    // "Reconectar impresora en recibos" reaches the printer at once.
    QVERIFY(!s.printer->printer().reconnectInDocuments());
    // Changing the "Recon" switch updates the printer manager at once, with no save needed.
    s.settings.setSwitchR(true);
    QVERIFY(s.printer->printer().reconnectInDocuments());
}

void TstPrinterScreen::ticketConfiguration()
{
    Screen s;
    // The settings load sets the module state.
    s.store(QStringLiteral("PerFont"), QStringLiteral("1"));
    s.store(QStringLiteral("FontImp1"), QStringLiteral("42"));
    s.store(QStringLiteral("FontImp2"), QStringLiteral("32"));
    s.store(QStringLiteral("FontImp3"), QStringLiteral("26"));
    s.store(QStringLiteral("LineSp"), QStringLiteral("23"));
    // Loading the settings puts widths, line spacing and the custom-width flag into the module.
    QVERIFY(s.settings.load());
    const PrinterModule& module = s.printer->printer().module();
    QCOMPARE(module.widths(), (Widths{42, 32, 26}));
    QCOMPARE(module.LineSp, 23);
    QVERIFY(module.PerFont);

    // A preset only fills the boxes; "Guardar" saves them and sets the module.
    s.printer->Papel80mmClick();
    QCOMPARE((QList<int>{s.settings.FImp1(), s.settings.FImp2(), s.settings.FImp3(), s.settings.LineSp()}),
             (QList<int>{64, 48, 25, 49}));
    QCOMPARE(module.widths(), (Widths{42, 32, 26}));
    // The code page applies to the module immediately, and "Guardar" then stores it as "CP850".
    s.printer->CodigoPaginaChange(1);
    QCOMPARE(module.codePage, CodePage::Cp850);
    s.printer->GuardarImpBtnClick();
    QVERIFY(s.idle());
    // Polled, because the module takes the new widths after the save task finishes.
    QTRY_COMPARE(module.widths(), (Widths{64, 48, 25}));
    QCOMPARE(module.LineSp, 49);
    QCOMPARE(s.stored(QStringLiteral("FontImp1")), QStringLiteral("64"));
    QCOMPARE(s.stored(QStringLiteral("LineSp")), QStringLiteral("49"));
    QCOMPARE(s.stored(QStringLiteral("CodigoPagina")), QStringLiteral("CP850"));
    QVERIFY(!s.messages.msgVisible());

    // The 55 mm preset gives 42/32/26 with line spacing 23 and leaves the custom-width switch on.
    s.printer->Papel50mmClick();
    QCOMPARE((QList<int>{s.settings.FImp1(), s.settings.FImp2(), s.settings.FImp3(), s.settings.LineSp()}),
             (QList<int>{42, 32, 26, 23}));
    QVERIFY(s.settings.PerFont());

    // A failing save of the ticket settings is reported under "Configurar" with a partial-save
    // caption.
    s.file->failing = true;
    s.printer->GuardarImpBtnClick();
    QVERIFY(s.idle());
    QCOMPARE(s.messages.msgTitulo(), QStringLiteral("Configurar"));
    QVERIFY(s.messages.msgCaption().startsWith(QStringLiteral("No se pudo guardar toda la configuración")));
}

void TstPrinterScreen::autoConnectAfterLogin()
{
    EmulatedPrinter device;
    QVERIFY(device.listen());
    Screen s;
    s.store(QStringLiteral("ImpresorasRed"), device.deviceName());
    // With the device both listed and stored as the chosen printer, auto-connect has something to
    // select.
    s.store(QStringLiteral("Printer"), device.deviceName());
    s.settings.setSwitchB(true);
    s.printer->loggedIn();
    QVERIFY(s.timer->isEnabled());

    // Phase 0: the list is made off the UI thread behind the overlay.
    QSignalSpy refreshed(s.printer.get(), &PrinterController::devicesRefreshed);
    // The first tick lists off the UI thread behind the overlay. It then selects the stored
    // printer, switches the overlay text to "Conectando Impresora" and leaves the timer on for the
    // next phase.
    s.timer->tick();
    QVERIFY(s.messages.activityVisible());
    QVERIFY(s.messages.esperaVisible());
    QCOMPARE(s.messages.activityMessage(), QStringLiteral("Recuperando Impresoras"));
    QVERIFY(refreshed.wait(5000));
    QCOMPARE(s.settings.cbxDevices(), device.deviceName());
    QCOMPARE(s.messages.activityMessage(), QStringLiteral("Conectando Impresora"));
    QVERIFY(s.timer->isEnabled());
    QVERIFY(!s.printer->connected());

    // Phase 99: connected as "Conectar" would, then the overlay goes.
    s.timer->tick();
    QTRY_COMPARE(s.printer->statusText(), QStringLiteral("Conectado"));
    QTRY_VERIFY(!s.messages.activityVisible());
    QVERIFY(!s.messages.esperaVisible());
    QVERIFY(!s.timer->isEnabled());
    QTRY_COMPARE(device.connections(), 1);
}

void TstPrinterScreen::autoConnectOffOrDropped()
{
    Screen s;
    // With "Auto" off, a login does not start the timer.
    s.printer->loggedIn();
    QVERIFY(!s.timer->isEnabled());

    s.settings.setSwitchB(true);
    s.printer->loggedIn();
    QVERIFY(s.timer->isEnabled());
    // Another operation shows its dialog one second after login: dropped.
    s.messages.showActivity(QStringLiteral("Otra"));
    s.timer->tick();
    QVERIFY(!s.timer->isEnabled());
    QCOMPARE(s.messages.activityMessage(), QStringLiteral("Otra"));
    QVERIFY(!s.printer->listing());

    // Logging out stops a pending attempt.
    s.messages.hideActivity();
    s.printer->loggedIn();
    s.printer->loggedOut();
    QVERIFY(!s.timer->isEnabled());
}

void TstPrinterScreen::networkPrinters()
{
    Screen s;
    // A bare address is rejected with a format hint, and nothing is stored.
    s.printer->AgregarImpresoraRedClick(QStringLiteral("192.168.1.50"));
    QCOMPARE(s.messages.msgCaption(), QStringLiteral("Escriba la impresora de red como tcp://servidor:9100"));
    QCOMPARE(s.stored(QStringLiteral("ImpresorasRed")), QStringLiteral("<none>"));
    s.messages.MsgImg1Click();

    QSignalSpy refreshed(s.printer.get(), &PrinterController::devicesRefreshed);
    // Surrounding spaces are trimmed. The printer is appended after the paired ones and selected.
    s.printer->AgregarImpresoraRedClick(QStringLiteral(" tcp://192.168.1.50:9100 "));
    QVERIFY(refreshed.wait(5000));
    QCOMPARE(s.printer->devices()->names(), (QStringList{"Impresora A", "Impresora B", "tcp://192.168.1.50:9100"}));
    QCOMPARE(s.settings.cbxDevices(), QStringLiteral("tcp://192.168.1.50:9100")); // the one added is chosen
    QVERIFY(s.printer->networkSelected());

    // Removing the selected network printer refreshes the list, stores an empty "ImpresorasRed"
    // rather than deleting the key, and clears the combo.
    s.printer->QuitarImpresoraRedClick();
    QVERIFY(refreshed.wait(5000));
    QCOMPARE(s.printer->devices()->names(), (QStringList{"Impresora A", "Impresora B"}));
    QCOMPARE(s.stored(QStringLiteral("ImpresorasRed")), QString());
    QCOMPARE(s.settings.cbxDevices(), QString());
    // A paired printer cannot be removed here.
    QVERIFY(s.select(QStringLiteral("Impresora A")));
    QVERIFY(!s.printer->networkSelected());
}

void TstPrinterScreen::preview()
{
    Screen s;
    QSignalSpy changed(s.printer.get(), &PrinterController::previewChanged);
    // The preview renders later; `previewChanged` is awaited for up to 10 s.
    s.printer->VistaPreviaBtnClick();
    QVERIFY(changed.wait(10000));
    QVERIFY(s.printer->previewVisible());
    // With the default widths the preview is 640 px wide and labelled "80 mm".
    QCOMPARE(s.printer->previewImage().width(), 640);
    QCOMPARE(s.printer->previewPaper(), QStringLiteral("80 mm"));
    const int height = s.printer->previewImage().height();
    QVERIFY(height > 200);

    // Narrow paper once the 55 mm widths are in the module; a longer template is a longer label.
    s.printer->Papel50mmClick();
    // The preview follows the widths in the module, not the boxes, so the 55 mm preset must be
    // saved before the narrow preview.
    s.printer->GuardarImpBtnClick();
    QVERIFY(s.idle());
    // Three line spaces and another name make the label longer, so the new image must be taller
    // than the first.
    s.settings.setCodigo(s.settings.codigo()
                         + QStringLiteral("\n[LINESPACE]\n[LINESPACE]\n[LINESPACE]\n[NAME]\n[PRINT]"));
    s.printer->VistaPreviaBtnClick();
    QVERIFY(changed.wait(10000));
    // The narrow preview is 464 px wide and labelled "58 mm".
    QCOMPARE(s.printer->previewImage().width(), 464);
    QCOMPARE(s.printer->previewPaper(), QStringLiteral("58 mm"));
    QVERIFY(s.printer->previewImage().height() > height);

    s.printer->CerrarVistaPreviaClick();
    QVERIFY(!s.printer->previewVisible());
}

void TstPrinterScreen::featuresConnectTheRequestsAndTheLogin()
{
    // Built without `Screen`, so `Features` itself must create the controller and register it
    // under `TabPrinter`.
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("ZFKorvel.ini")));
    Ikorvel service;
    DesktopActions actions;
    Documents documents(dir.path(), actions);
    Shell shell(settings, service, documents);
    Features features(shell);
    PrinterController& printer = *features.printer();
    QCOMPARE(shell.navigator()->controller(Pages::TabPrinter), &printer);

    // A label asked for by the product screens, without a printer.
    emit shell.handoffs()->printProductLabel(TProducto{}, 1);
    QCOMPARE(shell.messages()->msgCaption(), QStringLiteral("No esta conectada la Impresora"));

    // A login loads the stored choices and, with "Auto" on, starts the auto-connect.
    IniFile(settings.iniPath()).writeString(S, QStringLiteral("Comando"), QStringLiteral("1"));
    settings.setSwitchB(true);
    emit shell.login()->loggedIn();
    QCOMPARE(printer.printer().module().ComandoImpresora, CommandSet::Cpcl);
    QVERIFY(printer.autoConnect().timerEnabled());
    // Logging out turns off the auto-connect that the login started.
    emit shell.login()->loggedOut();
    QVERIFY(!printer.autoConnect().timerEnabled());
}

QTEST_MAIN(TstPrinterScreen)
#include "tst_printerscreen.moc"
