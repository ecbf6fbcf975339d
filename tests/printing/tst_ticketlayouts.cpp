// Every layout built from records alone: each case file of data/cases gives
// the bytes of its golden file (data/golden), and the edge cases of the
// document tickets and labels are checked on their own.

#include "GoldenBytes.h"

#include "printing/cases/TicketCase.h"
#include "printing/layouts/OrderTicket.h"
#include "printing/layouts/ProductLabel.h"
#include "printing/layouts/TicketNumbers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace korvel;
using namespace korvel::printing;
using golden::hex;

// QTest runs each private slot as a test function, and each slot ending in _data supplies the
// table of rows that the slot of the same name without _data reads with QFETCH.
class TstTicketLayouts : public QObject {
    Q_OBJECT

private slots:
    void goldenCases_data();
    void goldenCases();
    void orderTitles_data();
    void orderTitles();
    void documentEdges();
    void reopenPointsAndSections();
    void productLabels();
    void unitPicker();
    void numbers_data();
    void numbers();
    void caseErrors_data();
    void caseErrors();
};

namespace {

// KORVEL_TEST_DATA is a string literal joined to "/cases/" at compile time; the name is given
// without its .json extension, the same name the golden files use.
QString casePath(const QString& name)
{
    return QStringLiteral(KORVEL_TEST_DATA "/cases/") + name + QStringLiteral(".json");
}

// A missing case file stops the whole run through qFatal instead of failing one row; text that is
// not valid JSON gives an empty object, which is passed on as it is.
QJsonObject caseObject(const QString& name)
{
    QFile f(casePath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing case %s", qPrintable(name));
    return QJsonDocument::fromJson(f.readAll()).object();
}

// runTicketCase reports a case it cannot run by an empty result and a reason in error; qFatal
// stops the run so that a broken case file is never taken for a layout change. A case that runs
// but does not print is a normal result, and its printed flag is checked by the caller.
TicketCaseResult build(const QJsonObject& o)
{
    QString error;
    const auto result = runTicketCase(o, &error);
    if (!result)
        qFatal("case failed: %s", qPrintable(error));
    return *result;
}

// Loads the case file by name and builds it, with the same qFatal on a missing file or a failing
// case.
TicketCaseResult build(const QString& name)
{
    return build(caseObject(name));
}

} // namespace

void TstTicketLayouts::goldenCases_data()
{
    QTest::addColumn<QString>("name");
    // Files are listed sorted by name, so the rows keep the same order on every run.
    const QStringList files =
        QDir(QStringLiteral(KORVEL_TEST_DATA "/cases")).entryList({"*.json"}, QDir::Files, QDir::Name);
    // Requiring at least 20 files makes a wrong data directory or lost case files fail here
    // instead of passing with no rows.
    QVERIFY(files.size() >= 20);
    for (const QString& file : files) {
        // chopped(5) drops ".json", so "order_escpos.json" gives the row "order_escpos", the name
        // used for both the case and its golden file.
        const QString name = file.chopped(5);
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TstTicketLayouts::goldenCases()
{
    QFETCH(QString, name);
    const TicketCaseResult result = build(name);
    // A case that prints nothing must give no bytes and must have no golden file, so a golden file
    // left for a case that no longer prints fails.
    if (!result.printed) {
        QVERIFY(result.job.bytes.isEmpty());
        QVERIFY(!QFile::exists(golden::path(name)));
        return;
    }
    // The whole job is compared with its golden file, so any changed byte, command or spacing
    // fails the row.
    QVERIFY(golden::matches(name, result.job.bytes));
}

void TstTicketLayouts::orderTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("heading");
    QTest::addColumn<bool>("consultation");

    // A non-empty PedidoPrintTitle is printed as the heading unchanged; with an empty title the
    // heading is "PEDIDO" plus a state taken from NuPaso. Step 42 falls back to the same heading
    // as step 0, and steps 9, 0 and 42 print the consultation form.
    QTest::newRow("saved quotation") << "COTIZACION" << 9 << QByteArray("COTIZACION") << false;
    QTest::newRow("quotation reprinted") << "" << 9 << QByteArray("PEDIDO Cotizacion") << true;
    QTest::newRow("in process reprinted") << "" << 1 << QByteArray("PEDIDO En Proceso") << false;
    QTest::newRow("invoiced reprinted") << "" << 2 << QByteArray("PEDIDO Facturado") << false;
    QTest::newRow("capture reprinted") << "" << 0 << QByteArray("PEDIDO En Captura") << true;
    QTest::newRow("unknown step") << "" << 42 << QByteArray("PEDIDO En Captura") << true;
}

void TstTicketLayouts::orderTitles()
{
    QFETCH(QString, title);
    QFETCH(int, step);
    QFETCH(QByteArray, heading);
    QFETCH(bool, consultation);
    QJsonObject o = caseObject(QStringLiteral("order_escpos"));
    // QJsonObject::value returns a copy, so the edited order has to be inserted back into the case
    // object for NuPaso to reach runTicketCase.
    QJsonObject order = o.value("order").toObject();
    order.insert("NuPaso", step);
    o.insert("order", order);
    o.insert("PedidoPrintTitle", title);
    const QByteArray bytes = build(o).job.bytes;
    // The heading must come directly after this command prefix and be followed by a line feed, so
    // a heading printed in another style or with extra text fails.
    QVERIFY(bytes.contains(hex("1D 21 01 1B 45 01 1B 61 31") + heading + hex("0A")));
    QCOMPARE(bytes.contains("IMPRESION DE CONSULTA"), consultation);
    // The consultation form leaves the company header and the client out.
    QCOMPARE(bytes.contains("DISTRIBUIDORA DEL NORTE"), !consultation);
    QCOMPARE(bytes.contains("Folio 10482"), !consultation);
}

void TstTicketLayouts::documentEdges()
{
    const QByteArray invoice = build(QStringLiteral("cfdi_invoice_escpos")).job.bytes;
    QVERIFY(invoice.contains("FACTURA ELECTRONICA"));
    // The folio must be followed directly by the line feed, so nothing may be appended after the
    // number.
    QVERIFY(invoice.contains("Folio FA 3310"
                             "\x0A"));
    QVERIFY(invoice.contains("Tipo Cambio: 17.0512"));
    QVERIFY(invoice.contains("Uso CFDI: G01 - Adquisicion de mercancias"));
    QVERIFY(invoice.contains(hex("1D 28 6B AB 00 31 50 30") + "https://verificacfdi")); // 168 + 3 bytes
    QVERIFY(invoice.contains(hex("1B 61 30") + "||1.1|"));                              // the stamp chain trimmed
    QVERIFY(invoice.contains(hex("1D 6B 48 05") + "10482"));
    // endsWith pins the exact closing bytes, so nothing may be sent after them.
    QVERIFY(invoice.endsWith(hex("1B 64 04 1B 40")));

    // Unstamped, series "0", neither order nor client movement: title
    // FACTURA, folio without series, no stamp, no QR, no barcode.
    const QByteArray unstamped = build(QStringLiteral("cfdi_unstamped_escpos")).job.bytes;
    QVERIFY(unstamped.contains(hex("1B 61 31") + "FACTURA" + hex("0A")));
    QVERIFY(unstamped.contains(hex("1B 61 31") + "Folio 3310" + hex("0A")));
    // The absent list holds the raw prefixes that begin the QR command and the barcode command
    // checked on the stamped invoice, so any QR or barcode in the unstamped job fails; QVERIFY2
    // names the string that was found.
    for (const char* absent :
         {"ELECTRONICA", "5FB2822E", "Sello", "Uso CFDI", "Tipo Cambio", "\x1D\x28\x6B", "\x1D\x6B"})
        QVERIFY2(!unstamped.contains(absent), absent);

    // A ticket in SLCS: its title, its client movement barcode.
    const QByteArray ticket = build(QStringLiteral("cfdi_ticket_slcs")).job.bytes;
    QVERIFY(ticket.contains("TICKET'"));
    QVERIFY(ticket.contains(",4,2,6,50,0,2,'778'"));

    // Stamped in CPCL: the QR is printed, without the ESC/POS feed before it.
    const QByteArray cpcl = build(QStringLiteral("cfdi_invoice_cpcl")).job.bytes;
    // One exact string pins the CPCL lines, their \r\n endings and their order, from the time line
    // to the start of the QR data.
    QVERIFY(cpcl.contains("16:45:09\r\n! U1 CENTER\r\n! 0 200 200 400 1\r\nB QR 10 100 M 2 U 6\r\nMA,https://"));

    // The payment receipt lists its related documents.
    const QByteArray payment = build(QStringLiteral("cfdi_payment_escpos")).job.bytes;
    QVERIFY(payment.contains("RECIBO ELECTRONICO PAGO"));
    // The related document line is fixed-width text, so the spaces between its columns are part of
    // the expected bytes.
    QVERIFY(payment.contains("FA 3290    Par 2    Saldo: 1,250.00"));
    QVERIFY(payment.contains(hex("1D 6B 48 04") + "9911"));

    // No date: nothing, and nothing said.
    const TicketCaseResult undated = build(QStringLiteral("cfdi_without_date"));
    // A case without a date neither prints nor sets a message, so it fails silently to the user.
    QVERIFY(!undated.printed);
    QVERIFY(undated.message.isEmpty());

    // An order without lines is refused with its message.
    const TicketCaseResult empty = build(QStringLiteral("order_without_lines"));
    QVERIFY(!empty.printed);
    QCOMPARE(empty.message, QStringLiteral("Seleccione un Pedido"));
    QVERIFY(empty.job.bytes.isEmpty());

    // Long descriptions are not wrapped by the application.
    QVERIFY(build(QStringLiteral("order_escpos"))
                .job.bytes.contains("TUBO DE COBRE TIPO M 1/2' X 6.10 m, FLEXIBLE PARA INSTALACION HIDRAULICA Y DE GAS"
                                    "\x0A"));
}

void TstTicketLayouts::reopenPointsAndSections()
{
    const PrintJob order = build(QStringLiteral("order_escpos")).job;
    // The order ticket has two reopen points and no sections; sections are only checked on the
    // invoice layouts below.
    QCOMPARE(order.reopenPoints.size(), 2);
    QVERIFY(order.sections.isEmpty());
    // The first reopen point follows the job start and the first dash rule.
    QCOMPARE(order.reopenPoints.first(), qsizetype(2 + 9 + 48 + 1));

    const PrintJob invoice = build(QStringLiteral("cfdi_invoice_escpos")).job;
    QCOMPARE(invoice.reopenPoints.size(), 3);
    // header, parties, two rows, totals, stamp, QR
    QCOMPARE(invoice.sections.size(), 7);
    // Each section must end at or before the start of the next, so sections are in byte order and
    // never overlap; touching sections are allowed.
    for (qsizetype i = 1; i < invoice.sections.size(); ++i)
        QVERIFY(invoice.sections[i - 1].end <= invoice.sections[i].begin);
    // The first section starts with the styled FACTURA heading, so nothing may come before it
    // inside that section.
    QVERIFY(
        invoice.bytes.mid(invoice.sections.first().begin).startsWith(hex("1D 21 01 1B 45 01 1B 61 31") + "FACTURA"));

    const PrintJob unstamped = build(QStringLiteral("cfdi_unstamped_escpos")).job;
    // Five is the seven sections of the stamped invoice without the stamp and the QR.
    QCOMPARE(unstamped.sections.size(), 5);
}

void TstTicketLayouts::productLabels()
{
    // SLCS: unit 1 encodes the product key, unit 3 its own barcode.
    const QByteArray unit1 = build(QStringLiteral("label_unit1_slcs")).job.bytes;
    // The SLCS label commands are checked as text lines ending in \r\n, with string values closed
    // by a single quote.
    QVERIFY(unit1.contains("SL200,20,C\r\n"));
    QVERIFY(unit1.contains("B1143,61,4,2,6,100,0,1,'73832'\r\n"));
    QVERIFY(unit1.contains("ACEITE MOBIL SUPER 10W-30 1/946 ml'"));
    QVERIFY(unit1.contains("$ 628.89'"));
    const QByteArray unit3 = build(QStringLiteral("label_unit3_slcs")).job.bytes;
    QVERIFY(unit3.contains(",'27501116206920'\r\n"));
    QVERIFY(unit3.contains("$ 28,320.00'")); // 48 x 590
    // Either separator before the description is accepted, so the test does not fix whether the
    // description opens its own quoted field.
    QVERIFY(unit3.contains("'ACEITE MOBIL SUPER 10W-30'") || unit3.contains(" ACEITE MOBIL SUPER 10W-30'"));

    // The template path: the unit's barcode for [BARCODE], the key for [NUMBER].
    const QByteArray unit2 = build(QStringLiteral("label_unit2_escpos")).job.bytes;
    QVERIFY(unit2.contains("ACEITE MOBIL SUPER 10W-30 12 x 946 ml"
                           "\x0A"));
    // 7,206.00 is the price of unit 2 printed in this size: 600.5 per piece times 12 per box, as
    // unitPicker checks with the same product data.
    QVERIFY(unit2.contains(hex("1D 21 22") + "7,206.00"));
    // The length byte 0x10 is 16, the two characters "{B" plus the 14 digits of the unit's
    // barcode.
    QVERIFY(unit2.contains(hex("1D 6B 49 10") + "{B17501116206923"));
    // The [BARCODE] and [NUMBER] values are printed together on one human-readable line, joined by
    // "  -  ".
    QVERIFY(unit2.contains("17501116206923  -  73832"));
}

void TstTicketLayouts::unitPicker()
{
    TProducto p;
    p.PrecioConImp = 628.89;
    p.Unidad = QStringLiteral("Pieza");
    p.UXC2 = 1;
    p.UXC3 = 0;
    // With UXC2 at 1 and UXC3 at 0, unit 1 is the only visible unit.
    QCOMPARE(visibleUnits(p), (QList<int>{1}));
    QVERIFY(printsUnitOneAtOnce(p, 20192));

    p.UXC2 = 12;
    p.PrecioConImp2 = 600.5;
    p.Unidad2 = QStringLiteral("Caja");
    p.UXC3 = 48;
    p.UXC4 = 6;
    p.UXC5 = 2;
    QCOMPARE(visibleUnits(p), (QList<int>{1, 2, 3, 4, 5}));
    // For this product the boundary lies between 20175 and 20176; with unit 1 alone, 20192 still
    // passes.
    QVERIFY(printsUnitOneAtOnce(p, 20175));
    QVERIFY(!printsUnitOneAtOnce(p, 20176));
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    QCOMPARE(unitCaption(p, 1, mx), QStringLiteral("$ 628.89 Pieza"));
    // 600.5 times UXC2 of 12 is 7206, grouped with a comma by the Spanish (Mexico) locale and
    // always shown with two decimals.
    QCOMPARE(unitCaption(p, 2, mx), QStringLiteral("$ 7,206.00 Caja"));
    // Unit 4 gives an empty label number, even though UXC4 is set.
    QCOMPARE(labelData(p, 4).number, QString());
}

void TstTicketLayouts::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("amount9");
    QTest::addColumn<QString>("qty");

    // amount9 always shows two decimals with comma grouping; qty shows the value without grouping
    // and without trailing zeros.
    QTest::newRow("zero") << 0.0 << "0.00"
                          << "0";
    QTest::newRow("integer") << 2.0 << "2.00"
                             << "2";
    QTest::newRow("fraction") << 1.5 << "1.50"
                              << "1.5";
    QTest::newRow("quarter") << 0.25 << "0.25"
                             << "0.25";
    QTest::newRow("thousands") << 1234567.891 << "1,234,567.89"
                               << "1234567.891";
    // Nine significant digits: eight integer digits leave one decimal, so 12345678.905 becomes
    // 12345678.9 and is printed as 12,345,678.90.
    QTest::newRow("nine digits drop a cent") << 12345678.905 << "12,345,678.90"
                                             << "12345678.905";
    // With nine integer digits no decimal is left, so the value is rounded to 148148147 and
    // printed with .00.
    QTest::newRow("integer digits are kept") << 148148146.86 << "148,148,147.00"
                                             << "148148146.86";
    // Integer digits beyond nine are kept in full and never rounded away.
    QTest::newRow("beyond nine integer digits") << 12345678901.2 << "12,345,678,901.00"
                                                << "12345678901.2";
    QTest::newRow("negative") << -5.5 << "-5.50"
                              << "-5.5";
}

void TstTicketLayouts::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, amount9);
    QFETCH(QString, qty);
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    QCOMPARE(printing::amount9(value, mx), amount9);
    QCOMPARE(printing::qty(value, mx), qty);
}

void TstTicketLayouts::caseErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    // Each expected error is a fragment that must appear in the reason, naming the key or field
    // that was refused.
    QTest::newRow("not JSON") << QByteArray("{") << "invalid JSON";
    QTest::newRow("unknown layout") << QByteArray(R"({"layout":"menu"})") << "layout:";
    QTest::newRow("unknown emulation") << QByteArray(R"({"layout":"ticket_test","emulation":"zpl"})") << "emulation:";
    QTest::newRow("unit out of range") << QByteArray(R"({"layout":"product_label","unit_level":6})") << "unit_level:";
    QTest::newRow("field of the wrong type")
        << QByteArray(R"({"layout":"order","order":{"NuPedido":"doce"}})") << "order: NuPedido:";
    QTest::newRow("unknown record field")
        << QByteArray(R"({"layout":"order","order":{"Folio":1}})") << "has no field Folio";
    QTest::newRow("bad widths") << QByteArray(R"({"layout":"ticket_test","widths":[1,2]})") << "widths:";
    QTest::newRow("bad time") << QByteArray(R"({"layout":"ticket_test","now":"ayer"})") << "now:";
}

void TstTicketLayouts::caseErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString reason;
    // This overload takes the raw JSON bytes; the case must fail, and QVERIFY2 shows the whole
    // reason when the fragment is missing.
    QVERIFY(!runTicketCase(json, &reason));
    QVERIFY2(reason.contains(error), qPrintable(reason));
}

QTEST_GUILESS_MAIN(TstTicketLayouts)
#include "tst_ticketlayouts.moc"
