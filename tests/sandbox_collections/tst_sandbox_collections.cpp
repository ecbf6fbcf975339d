// Collections on the sandbox: a client's open documents, a payment spread
// over them with its receipt, the refusals that leave the account as it was,
// concurrent payments on the same balances, the invoice and payment history
// and the fiscal documents as records and PDFs.

#include "SandboxCalls.h"

#include <QUuid>

#include <atomic>
#include <functional>
#include <thread>

using namespace korvel;
using namespace korvel::testing;

namespace {

// Builds the list the payment operation reads: keys in the order given, each followed by a comma,
// padded with "0," up to ten entries. For example, {7, 9} gives "7,9,0,0,0,0,0,0,0,0,". More than
// ten keys are written without padding, because the filling loop then does not run.
QString movementText(std::initializer_list<int> movements)
{
    QString text;
    int filled = 0;
    for (int m : movements) {
        text += QString::number(m) + u',';
        ++filled;
    }
    for (; filled < 10; ++filled)
        text += QStringLiteral("0,");
    return text;
}

} // namespace

// The slots share one store, so each test builds its own clients and documents, and checks compare
// those rows or before-and-after totals rather than whole tables.
class TestSandboxCollections : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openDocumentsByCurrency();
    void paymentOverTwoDocuments();
    void refusedPaymentsChangeNothing_data();
    void refusedPaymentsChangeNothing();
    void exactBalanceAcceptedAndDollarDocumentPaidInPesos();
    void concurrentPaymentsNeverPayTwice();
    void resentPaymentIsBookedOnce();
    void documentHistoryAndSaleRecords();
    void paymentHistoryOfAnotherClientIsRefused_data();
    void paymentHistoryOfAnotherClientIsRefused();
    void pdfsOfDocuments();

private:
    // Keys returned by the inserts: *Sale keys are rows of ventas, and *Doc keys are rows of
    // cliente_movs whose ImporteDeuda the tests read back.
    struct Account {
        int client = 0;
        int invoiceSale = 0, ticketSale = 0;
        int invoiceDoc = 0, ticketDoc = 0, dollarDoc = 0, paidDoc = 0;
        QString invoiceUuid;
    };
    // A client of company 0 with a stamped invoice (1,160.00), a ticket
    // (580.00), a dollar document (100.00 USD) and a paid document.
    Account newAccount(const QString& name);
    // Inserts a client for any company. Passing company 1 gives a client that requests from the
    // demo user of company 0 must not see.
    int newClient(int company, const QString& name);
    // An opening-balance document (Tipo 2, "Saldo inicial") with ImporteOriginal and ImporteDeuda
    // both equal to `balance`. Currency 2 is the one used for dollar documents.
    int newDocument(int company, int client, double balance, int currency = 1,
                    const QString& due = QStringLiteral("2026-11-30"));
    double balance(int movement);

    ops::Cliente_AbonoMultiple::Request payment(const QString& movements, double amount, int currency = 1)
    {
        auto rq = SandboxCalls::request<ops::Cliente_AbonoMultiple>();
        rq.NUCLIENTE_MOVS = movements;
        rq.NUUSER = 1;
        rq.NUALMACEN = 1;
        rq.PAGONUMONEDA = currency;
        rq.ABONO = amount;
        rq.TCCOBRO = 18.20;
        rq.FECHAPAGO.date = QDate::currentDate();
        rq.NUMETODOPAGOCOB = QStringLiteral("R");
        rq.NUMOPERACION = QStringLiteral("SPEI 884412");
        rq.DESCRIPCION = QStringLiteral("Abono");
        return rq;
    }

    SandboxCalls m_sb;
};

void TestSandboxCollections::initTestCase()
{
    QString error;
    QVERIFY2(m_sb.start(&error), qPrintable(error));
}

int TestSandboxCollections::newClient(int company, const QString& name)
{
    return m_sb.insert(QStringLiteral("clientes"),
                       {{"NuEmpresa", company},
                        {"Nombre", name},
                        {"RFC", QStringLiteral("PRU010101AB1")},
                        {"NuTipoPago", 2},
                        {"DiasCredito", 30}});
}

int TestSandboxCollections::newDocument(int company, int client, double amount, int currency, const QString& due)
{
    return m_sb.insert(QStringLiteral("cliente_movs"),
                       {{"NuEmpresa", company},
                        {"NuCliente", client},
                        {"Tipo", 2},
                        {"Fecha", QStringLiteral("2026-10-01")},
                        {"FechaVence", due},
                        {"NuMoneda", currency},
                        {"Descripcion", QStringLiteral("Saldo inicial")},
                        {"FolioUnico", QStringLiteral("SI-%1").arg(client)},
                        {"ImporteOriginal", amount},
                        {"ImporteDeuda", amount}});
}

// Reads the debt straight from the store, not through the service, so checks see what was booked.
// A key with no row gives an invalid QVariant, which reads as 0.0.
double TestSandboxCollections::balance(int movement)
{
    return m_sb.scalar(QStringLiteral("SELECT ImporteDeuda FROM cliente_movs WHERE NuCliente_Mov = ?"), {movement})
        .toDouble();
}

TestSandboxCollections::Account TestSandboxCollections::newAccount(const QString& name)
{
    Account a;
    a.client = newClient(0, name);
    // Static, so it keeps counting across every account built in the process, starting at 90001.
    // The invoice A-folio and the ticket T-folio of each account are therefore new ones.
    static int folio = 90000;
    ++folio;
    // A fresh upper-case UUID per account. Tests find this exact string in the document lists, in
    // the records and in the PDF bytes.
    a.invoiceUuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The stamp row is inserted first because the invoice sale refers to it through NuTimbre. The
    // ticket sale gets no stamp, and that is why it shows no UUID later.
    const int timbre = m_sb.insert(QStringLiteral("timbres"),
                                   {{"UUID", a.invoiceUuid},
                                    {"Fecha", QStringLiteral("2026-10-05T10:00:00")},
                                    {"FechaTimbrado", QStringLiteral("2026-10-05T10:01:00")},
                                    {"NuCertificadoSAT", QStringLiteral("00001000000509846663")},
                                    {"Sello", QStringLiteral("c2VsbG8gZGUgcHJ1ZWJh")},
                                    {"SelloSAT", QStringLiteral("c2VsbG8gU0FU")},
                                    {"CadenaTim", QStringLiteral("||1.1|x||")}});
    // The stamped invoice sale: 1,000.00 plus 160.00 tax gives the 1,160.00 checked in the lists
    // and the records.
    a.invoiceSale = m_sb.insert(QStringLiteral("ventas"),
                                {{"NuEmpresa", 0},
                                 {"NuAlmacen", 1},
                                 {"NuCliente", a.client},
                                 {"Tipo", 2},
                                 {"Serie", QStringLiteral("A")},
                                 {"Folio", folio},
                                 {"Fecha", QStringLiteral("2026-10-05T10:00:00")},
                                 {"SubTotal", 1000.0},
                                 {"IVA", 160.0},
                                 {"Total", 1160.0},
                                 {"Credito", 1},
                                 {"MetodoPago", QStringLiteral("PPD")},
                                 {"FormaPago", QStringLiteral("99")},
                                 {"UsoCFDI", QStringLiteral("G01")},
                                 {"NuTimbre", timbre},
                                 {"Receptor", name},
                                 {"RFCReceptor", QStringLiteral("PRU010101AB1")}});
    // Two lines that add up to the sale: 2 × 300.00 = 600.00 plus 96.00 tax gives 696.00, and 1 ×
    // 400.00 plus 64.00 tax gives 464.00. Together they make 1,160.00.
    for (int line = 0; line < 2; ++line)
        m_sb.insert(
            QStringLiteral("ventas_mov"),
            {{"FolioVenta", a.invoiceSale},
             {"ID", line == 0 ? QStringLiteral("PRUEBA-1") : QStringLiteral("PRUEBA-2")},
             {"Unidad", QStringLiteral("PZA")},
             {"Descripcion", line == 0 ? QStringLiteral("MARTILLO UÑA CURVA") : QStringLiteral("PINZA DE CORTE")},
             {"Cantidad", line == 0 ? 2.0 : 1.0},
             {"ValorUnitario", line == 0 ? 300.0 : 400.0},
             {"Importe", line == 0 ? 600.0 : 400.0},
             {"TasaIVA", 16.0},
             {"IVA", line == 0 ? 96.0 : 64.0},
             {"Total", line == 0 ? 696.0 : 464.0}});
    // The invoice's open document, linked by FolioVenta and carrying its UUID. Its due date of
    // 2026-11-04 comes before the ticket's 2026-11-19, so it sorts first among the open peso
    // documents.
    a.invoiceDoc = m_sb.insert(QStringLiteral("cliente_movs"),
                               {{"NuEmpresa", 0},
                                {"NuCliente", a.client},
                                {"Tipo", 1},
                                {"FolioVenta", a.invoiceSale},
                                {"Fecha", QStringLiteral("2026-10-05")},
                                {"FechaVence", QStringLiteral("2026-11-04")},
                                {"Descripcion", QStringLiteral("Factura A-%1").arg(folio)},
                                {"SerieFactura", QStringLiteral("A")},
                                {"FolioFactura", folio},
                                {"ImporteOriginal", 1160.0},
                                {"ImporteDeuda", 1160.0},
                                {"UUID", a.invoiceUuid}});
    // The ticket sale: Tipo 5, series T, 500.00 plus 80.00 tax. It has no stamp.
    a.ticketSale = m_sb.insert(QStringLiteral("ventas"),
                               {{"NuEmpresa", 0},
                                {"NuAlmacen", 1},
                                {"NuCliente", a.client},
                                {"Tipo", 5},
                                {"Serie", QStringLiteral("T")},
                                {"Folio", folio},
                                {"Fecha", QStringLiteral("2026-10-20T16:30:00")},
                                {"SubTotal", 500.0},
                                {"IVA", 80.0},
                                {"Total", 580.0},
                                {"Credito", 1}});
    // A single line, 5 × 100.00 = 500.00 plus 80.00 tax, so the record's total is 580.00.
    m_sb.insert(QStringLiteral("ventas_mov"),
                {{"FolioVenta", a.ticketSale},
                 {"ID", QStringLiteral("PRUEBA-3")},
                 {"Descripcion", QStringLiteral("CINTA MÉTRICA 5 M")},
                 {"Cantidad", 5.0},
                 {"ValorUnitario", 100.0},
                 {"Importe", 500.0},
                 {"IVA", 80.0},
                 {"Total", 580.0}});
    a.ticketDoc = m_sb.insert(QStringLiteral("cliente_movs"),
                              {{"NuEmpresa", 0},
                               {"NuCliente", a.client},
                               {"Tipo", 1},
                               {"FolioVenta", a.ticketSale},
                               {"Fecha", QStringLiteral("2026-10-20")},
                               {"FechaVence", QStringLiteral("2026-11-19")},
                               {"Descripcion", QStringLiteral("Ticket T-%1").arg(folio)},
                               {"SerieTicket", QStringLiteral("T")},
                               {"FolioTicket", folio},
                               {"ImporteOriginal", 580.0},
                               {"ImporteDeuda", 580.0}});
    // A dollar opening balance due on the default 2026-11-30. It is left out of the peso list and
    // alone in the dollar one.
    a.dollarDoc = newDocument(0, a.client, 100.0, 2);
    // A document with nothing owed. It never appears as open, and naming it in a payment gets "ya
    // está pagado".
    a.paidDoc = m_sb.insert(QStringLiteral("cliente_movs"),
                            {{"NuEmpresa", 0},
                             {"NuCliente", a.client},
                             {"Fecha", QStringLiteral("2026-09-01")},
                             {"FechaVence", QStringLiteral("2026-10-01")},
                             {"ImporteOriginal", 300.0},
                             {"ImporteDeuda", 0.0}});
    return a;
}

void TestSandboxCollections::openDocumentsByCurrency()
{
    const Account a = newAccount(QStringLiteral("Ferretería La Deuda"));
    auto rq = SandboxCalls::request<ops::ListaCliente_Deuda>();
    rq.NuCliente = a.client;
    rq.NuMoneda = 1;
    const TListaCobranza pesos = m_sb.call<ops::ListaCliente_Deuda>(rq).result;
    // Two open peso documents: the invoice at 1,160.00 and the ticket at 580.00.
    QCOMPARE(pesos.Count, 2);
    // Oldest due date first; the paid and the dollar documents are not there.
    QCOMPARE(pesos.ArrayCobranza[0].NuCliente_Mov, a.invoiceDoc);
    QCOMPARE(pesos.ArrayCobranza[0].ImporteDeuda, 1160.0);
    QVERIFY(pesos.ArrayCobranza[0].FolioFactura > 0);
    QCOMPARE(pesos.ArrayCobranza[0].UUID, a.invoiceUuid);
    QCOMPARE(pesos.ArrayCobranza[0].FechaVence->date, QDate(2026, 11, 4));
    QCOMPARE(pesos.ArrayCobranza[1].NuCliente_Mov, a.ticketDoc);
    QVERIFY(pesos.ArrayCobranza[1].FolioTicket > 0);
    // A ticket row carries its own folio and 0 as the invoice folio.
    QCOMPARE(pesos.ArrayCobranza[1].FolioFactura, 0);

    rq.NuMoneda = 2;
    const TListaCobranza dollars = m_sb.call<ops::ListaCliente_Deuda>(rq).result;
    QCOMPARE(dollars.Count, 1);
    QCOMPARE(dollars.ArrayCobranza[0].NuCliente_Mov, a.dollarDoc);

    rq.NuMoneda = 3;
    // Currency 3 is refused, and the message mentions the currency.
    QVERIFY(m_sb.fault<ops::ListaCliente_Deuda>(rq).contains(QStringLiteral("moneda")));
    rq.NuMoneda = 1;
    // A client of company 1 is reported as not existing to the company 0 user, with the same text
    // an unknown key gets.
    rq.NuCliente = newClient(1, QStringLiteral("Cliente de otra empresa"));
    QCOMPARE(m_sb.fault<ops::ListaCliente_Deuda>(rq), QStringLiteral("El cliente %1 no existe").arg(rq.NuCliente));
}

void TestSandboxCollections::paymentOverTwoDocuments()
{
    const Account a = newAccount(QStringLiteral("Tlapalería Dos Pagos"));
    // The last receipt number taken before paying. The payment must use the very next one.
    const int lastReceipt =
        m_sb.scalar(QStringLiteral("SELECT Ultimo FROM folios WHERE NuEmpresa = 0 AND Documento = 'RECIBO'")).toInt();

    // 1,500.00 pays the invoice (1,160.00) and 340.00 of the ticket.
    const auto first = m_sb.call<ops::Cliente_AbonoMultiple>(payment(movementText({a.invoiceDoc, a.ticketDoc}), 1500));
    QVERIFY(first.result);
    // The receipt folio is the next value of the RECIBO counter for company 0.
    QCOMPARE(first.FOLIOABONO, lastReceipt + 1);
    QVERIFY(first.FOLIOINTERNO > 0);
    QCOMPARE(balance(a.invoiceDoc), 0.0);
    // 580.00 − 340.00 = 240.00 left on the ticket.
    QCOMPARE(balance(a.ticketDoc), 240.0);

    auto debts = SandboxCalls::request<ops::ListaCliente_Deuda>();
    debts.NuCliente = a.client;
    debts.NuMoneda = 1;
    const TListaCobranza open = m_sb.call<ops::ListaCliente_Deuda>(debts).result;
    QCOMPARE(open.Count, 1);
    // The paid invoice drops out of the open list. Only the ticket remains, with its new balance.
    QCOMPARE(open.ArrayCobranza[0].ImporteDeuda, 240.0);

    // The receipt: stamped, because it paid a CFDI, with one related
    // document per paid document.
    auto pagos = SandboxCalls::request<ops::ListaCliente_Pagos>();
    pagos.NuCliente = a.client;
    const TListaCobranza receipts = m_sb.call<ops::ListaCliente_Pagos>(pagos).result;
    QCOMPARE(receipts.Count, 1);
    const TCobranza& r = receipts.ArrayCobranza[0];
    QCOMPARE(r.SerieFactura, QStringLiteral("P"));
    QCOMPARE(r.FolioFactura, first.FOLIOABONO);
    // The history row shows the whole amount received, not the part applied to each document.
    QCOMPARE(r.ImporteOriginal, 1500.0);
    QVERIFY(!r.UUID.isEmpty());

    auto recibo = SandboxCalls::request<ops::GeneraClass_Recibo>();
    recibo.Serie = r.SerieFactura;
    recibo.Folio = r.FolioFactura;
    const TCFDI cfdi = m_sb.call<ops::GeneraClass_Recibo>(recibo).result;
    QCOMPARE(cfdi.UUID, r.UUID);
    QCOMPARE(cfdi.TipoDeComprobante, QStringLiteral("P"));
    QCOMPARE(cfdi.Folio, QString::number(first.FOLIOABONO));
    QCOMPARE(cfdi.Monto, 1500.0);
    QCOMPARE(cfdi.NumOperacion, QStringLiteral("SPEI 884412"));
    // The payment was sent with method "R", and the receipt record carries "03".
    QCOMPARE(cfdi.FormaDePagoP, QStringLiteral("03"));
    QVERIFY(cfdi.QRCodeMin.contains(cfdi.UUID));
    QVERIFY(!cfdi.Fecha.isEmpty());
    QCOMPARE(cfdi.Count, 2);
    QCOMPARE(cfdi.ArrayConcepto[0].IdDocumento, a.invoiceUuid);
    // Each related document shows its balance before the payment, the amount paid and what is
    // left: 1,160.00 − 1,160.00 = 0.00 for the invoice.
    QCOMPARE(cfdi.ArrayConcepto[0].ImpSaldoAnt, 1160.0);
    QCOMPARE(cfdi.ArrayConcepto[0].ImpPagado, 1160.0);
    QCOMPARE(cfdi.ArrayConcepto[0].ImpSaldoInsoluto, 0.0);
    QCOMPARE(cfdi.ArrayConcepto[1].Serie, QStringLiteral("T"));
    QCOMPARE(cfdi.ArrayConcepto[1].ImpPagado, 340.0);
    QCOMPARE(cfdi.ArrayConcepto[1].ImpSaldoInsoluto, 240.0);
    // The first payment on the ticket is its instalment 1. The next payment must be numbered 2.
    QCOMPARE(cfdi.ArrayConcepto[1].NumParcialidad, 1);

    // The same receipt by the payment number of the history row.
    recibo.Serie = QStringLiteral("NUCLIENTE_MOV");
    recibo.Folio = r.NuCliente_Mov;
    QCOMPARE(m_sb.call<ops::GeneraClass_Recibo>(recibo).result.UUID, r.UUID);

    // The rest of the ticket is its second instalment; the document that is
    // already paid is refused.
    const auto second = m_sb.call<ops::Cliente_AbonoMultiple>(payment(movementText({a.ticketDoc}), 240));
    QVERIFY(second.result);
    // No other payment happened in between, so the folio advances by one.
    QCOMPARE(second.FOLIOABONO, first.FOLIOABONO + 1);
    QCOMPARE(balance(a.ticketDoc), 0.0);
    recibo.Serie = QStringLiteral("P");
    recibo.Folio = second.FOLIOABONO;
    const TCFDI secondCfdi = m_sb.call<ops::GeneraClass_Recibo>(recibo).result;
    QCOMPARE(secondCfdi.Count, 1);
    QCOMPARE(secondCfdi.ArrayConcepto[0].NumParcialidad, 2);
    // Nothing paid here is a CFDI: the receipt is not stamped.
    QVERIFY(secondCfdi.UUID.isEmpty());
    // The ticket now owes 0.00, so even one peso is refused.
    QVERIFY(m_sb.fault<ops::Cliente_AbonoMultiple>(payment(movementText({a.ticketDoc}), 1))
                .contains(QStringLiteral("ya está pagado")));
}

void TestSandboxCollections::refusedPaymentsChangeNothing_data()
{
    QTest::addColumn<QString>("movements"); // %1 invoice, %2 ticket, %3 paid, %4 other client, %5 other company
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("currency");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("daysFromToday");
    QTest::addColumn<QString>("expected");

    const QString r = QStringLiteral("R");
    const QString op = QStringLiteral("123");
    // The invoice and the ticket together owe 1,160.00 + 580.00 = 1,740.00, so 1,740.01 is one
    // cent over. The list is padded by hand to the ten slots.
    QTest::newRow("one cent over the balance")
        << "%1,%2,0,0,0,0,0,0,0,0," << 1740.01 << 1 << 18.2 << r << op << 0 << "mayor a la deuda";
    // One open and one paid document: the whole payment is refused, including the part the invoice
    // could have taken.
    QTest::newRow("paid document") << "%1,%3," << 10.0 << 1 << 18.2 << r << op << 0 << "ya está pagado";
    QTest::newRow("another company's document") << "%5," << 10.0 << 1 << 18.2 << r << op << 0 << "no existe";
    QTest::newRow("unknown movement") << "99999999," << 10.0 << 1 << 18.2 << r << op << 0 << "no existe";
    QTest::newRow("two clients") << "%1,%4," << 10.0 << 1 << 18.2 << r << op << 0 << "clientes distintos";
    // Only commas separate keys. A list that does not parse is refused as invalid.
    QTest::newRow("semicolons") << "%1;%2" << 10.0 << 1 << 18.2 << r << op << 0 << "no es válida";
    QTest::newRow("negative movement") << "-%1," << 10.0 << 1 << 18.2 << r << op << 0 << "no es válida";
    QTest::newRow("decimal movement") << "%1.5," << 10.0 << 1 << 18.2 << r << op << 0 << "no es válida";
    QTest::newRow("repeated movement") << "%1,%1," << 10.0 << 1 << 18.2 << r << op << 0 << "repetido";
    // Ten zero slots name no document.
    QTest::newRow("empty slots only") << "0,0,0,0,0,0,0,0,0,0," << 10.0 << 1 << 18.2 << r << op << 0
                                      << "al menos un documento";
    // Eleven keys are over the ten-slot limit, whatever those keys are.
    QTest::newRow("eleven documents") << "1,2,3,4,5,6,7,8,9,10,11," << 10.0 << 1 << 18.2 << r << op << 0
                                      << "a lo más 10";
    QTest::newRow("negative amount") << "%1," << -5.0 << 1 << 18.2 << r << op << 0 << "mayor a cero";
    QTest::newRow("zero amount") << "%1," << 0.0 << 1 << 18.2 << r << op << 0 << "mayor a cero";
    // 0.001 is under one cent, the smallest amount accepted.
    QTest::newRow("a tenth of a cent") << "%1," << 0.001 << 1 << 18.2 << r << op << 0 << "debe ser de al menos";
    QTest::newRow("amount of 1e20") << "%1," << 1e20 << 1 << 18.2 << r << op << 0 << "demasiado grande";
    QTest::newRow("amount not a number") << "%1," << qQNaN() << 1 << 18.2 << r << op << 0 << "no es un número válido";
    QTest::newRow("infinite amount") << "%1," << qInf() << 1 << 18.2 << r << op << 0 << "no es un número válido";
    // A rate is only needed for currency 2, so these rows pay in dollars to reach the rate checks.
    QTest::newRow("rate not a number") << "%1," << 10.0 << 2 << qQNaN() << r << op << 0
                                       << "tipo de cambio del abono no es un número";
    QTest::newRow("rate of 1e15") << "%1," << 10.0 << 2 << 1e15 << r << op << 0
                                  << "tipo de cambio del abono es demasiado grande";
    QTest::newRow("unknown currency") << "%1," << 10.0 << 3 << 18.2 << r << op << 0 << "moneda";
    QTest::newRow("dollars without rate") << "%1," << 10.0 << 2 << 0.0 << r << op << 0 << "tipo de cambio";
    QTest::newRow("unknown payment form") << "%1," << 10.0 << 1 << 18.2 << "X" << op << 0 << "forma de pago";
    // An operation number of blanks only counts as missing.
    QTest::newRow("no operation number") << "%1," << 10.0 << 1 << 18.2 << r << "   " << 0 << "número de operación";
    // A payment date seven days ahead is refused as later than today.
    QTest::newRow("payment next week") << "%1," << 10.0 << 1 << 18.2 << r << op << 7 << "posterior a hoy";
}

void TestSandboxCollections::refusedPaymentsChangeNothing()
{
    QFETCH(QString, movements);
    QFETCH(double, amount);
    QFETCH(int, currency);
    QFETCH(double, rate);
    QFETCH(QString, method);
    QFETCH(QString, operacion);
    QFETCH(int, daysFromToday);
    QFETCH(QString, expected);

    // Each row builds a new account, so no refusal depends on what another row did.
    const Account a = newAccount(QStringLiteral("Cliente Rechazos"));
    // newDocument returns the document key, not the client's. That key is the %4 placeholder.
    const int otherClient = newDocument(0, newClient(0, QStringLiteral("Otro Cliente")), 500);
    const int otherCompany = newDocument(1, newClient(1, QStringLiteral("Cliente Sauz")), 500);
    // Total debt over all documents, receipts, receipt lines, stamps and the sum of all folio
    // counters. Any booking, stamp or folio taken by a refused payment would change one of these
    // strings.
    auto snapshot = [&] {
        return QStringList{m_sb.scalar(QStringLiteral("SELECT SUM(ImporteDeuda) FROM cliente_movs")).toString(),
                           m_sb.scalar(QStringLiteral("SELECT COUNT(*) FROM abonos")).toString(),
                           m_sb.scalar(QStringLiteral("SELECT COUNT(*) FROM abonos_mov")).toString(),
                           m_sb.scalar(QStringLiteral("SELECT COUNT(*) FROM timbres")).toString(),
                           m_sb.scalar(QStringLiteral("SELECT SUM(Ultimo) FROM folios")).toString()};
    };
    const QStringList before = snapshot();

    // %1 to %5 become the keys in the order of the placeholder comment on the movements column.
    const int keys[] = {a.invoiceDoc, a.ticketDoc, a.paidDoc, otherClient, otherCompany};
    for (int i = 0; i < 5; ++i)
        movements.replace(QStringLiteral("%") + QString::number(i + 1), QString::number(keys[i]));
    auto rq = payment(movements, amount, currency);
    rq.TCCOBRO = rate;
    rq.NUMETODOPAGOCOB = method;
    rq.NUMOPERACION = operacion;
    rq.FECHAPAGO.date = QDate::currentDate().addDays(daysFromToday);
    const QString fault = m_sb.fault<ops::Cliente_AbonoMultiple>(rq);
    QVERIFY2(fault.contains(expected), qPrintable(fault));
    // UltimoError must return the same text the Fault carried.
    QCOMPARE(m_sb.lastError(), fault);
    QCOMPARE(snapshot(), before);
}

void TestSandboxCollections::exactBalanceAcceptedAndDollarDocumentPaidInPesos()
{
    const Account a = newAccount(QStringLiteral("Cliente Exacto"));
    // A balance kept with a fraction of a cent is paid by its amount in cents.
    m_sb.store().exec(QStringLiteral("UPDATE cliente_movs SET ImporteDeuda = 100.004 WHERE NuCliente_Mov = ?"),
                      {a.ticketDoc});
    // 100.01 is above 100.00, the balance taken in cents, so it is refused as greater than the
    // debt.
    QVERIFY(m_sb.fault<ops::Cliente_AbonoMultiple>(payment(movementText({a.ticketDoc}), 100.01))
                .contains(QStringLiteral("mayor")));
    // 100.00 is accepted and leaves exactly 0.0, with no 0.004 left over.
    QVERIFY(m_sb.call<ops::Cliente_AbonoMultiple>(payment(movementText({a.ticketDoc}), 100.00)).result);
    QCOMPARE(balance(a.ticketDoc), 0.0);

    // 910.00 pesos at 18.20 pay 50.00 of the 100.00 dollars.
    auto rq = payment(movementText({a.dollarDoc}), 910.00, 1);
    QVERIFY(m_sb.call<ops::Cliente_AbonoMultiple>(rq).result);
    QCOMPARE(balance(a.dollarDoc), 50.0);
    // and 50.00 dollars the rest.
    QVERIFY(m_sb.call<ops::Cliente_AbonoMultiple>(payment(movementText({a.dollarDoc}), 50.00, 2)).result);
    QCOMPARE(balance(a.dollarDoc), 0.0);
}

void TestSandboxCollections::concurrentPaymentsNeverPayTwice()
{
    const int client = newClient(0, QStringLiteral("Cliente Concurrente"));
    QList<int> documents;
    // Twelve documents of 100.00 each, so a full payment of all of them totals 1,200.00.
    for (int i = 0; i < 12; ++i)
        documents.append(newDocument(0, client, 100.0));

    // Two back offices on the same file, each paying every document in full
    // (each with its own operation numbers: a resend of one payment is
    // answered with its first receipt, see resentPaymentIsBookedOnce).
    std::atomic<int> accepted{0}, refused{0}, started{0};
    // Each thread opens its own SandboxServer on the fixture's database file, so the two share
    // only the file. A server that fails to start returns without counting itself in `started`,
    // and the check after the joins catches it.
    auto worker = [&](bool reverse) {
        sandbox::SandboxOptions options;
        options.database = m_sb.databaseFile();
        sandbox::SandboxServer server(options);
        QString error;
        if (!server.start(&error))
            return;
        ++started;
        QList<int> order = documents;
        // The second thread goes through the documents in reverse, so the two threads contend for
        // documents as their orders cross.
        if (reverse)
            std::reverse(order.begin(), order.end());
        for (int movement : order) {
            auto rq = payment(movementText({movement}), 100.0);
            rq.NUMOPERACION = QStringLiteral("SPEI %1-%2").arg(reverse ? "B" : "A").arg(movement);
            int status = 0;
            const QByteArray answer =
                server.handleSoap(soap::encodeRequest(ops::Cliente_AbonoMultiple::info(), &rq), &status);
            ops::Cliente_AbonoMultiple::Response rs;
            try {
                soap::decodeResponse(answer, ops::Cliente_AbonoMultiple::info(), &rs);
                // An answer with result false counts as a refusal, just like a Fault.
                ++(rs.result ? accepted : refused);
            } catch (const ServiceError&) {
                ++refused;
            }
        }
    };
    std::thread one(worker, false);
    std::thread two(worker, true);
    one.join();
    two.join();

    QCOMPARE(started.load(), 2);
    // Each document is accepted exactly once: 12 accepted and 12 refused over 24 attempts.
    QCOMPARE(accepted.load(), int(documents.size()));
    QCOMPARE(refused.load(), int(documents.size()));
    for (int movement : documents) {
        QCOMPARE(balance(movement), 0.0);
        QCOMPARE(
            m_sb.scalar(QStringLiteral("SELECT COUNT(*) FROM abonos_mov WHERE NuCliente_Mov = ?"), {movement}).toInt(),
            1);
    }
    // 12 × 100.00 = 1,200.00 received in total, matching one payment per document.
    QCOMPARE(m_sb.scalar(QStringLiteral("SELECT SUM(Importe) FROM abonos WHERE NuCliente = ?"), {client}).toDouble(),
             1200.0);
}

void TestSandboxCollections::resentPaymentIsBookedOnce()
{
    const int client = newClient(0, QStringLiteral("Cliente Reenvío"));
    const int first = newDocument(0, client, 1000.0);
    const int second = newDocument(0, client, 1000.0);
    auto receipts = [&] {
        return m_sb.scalar(QStringLiteral("SELECT COUNT(*) FROM abonos WHERE NuCliente = ?"), {client}).toInt();
    };

    // 100.00 over two documents of 1,000.00 all goes to the first one named, which leaves 900.00
    // and 1,000.00.
    auto rq = payment(movementText({first, second}), 100.0);
    rq.NUMOPERACION = QStringLiteral("SPEI 5501");
    const auto paid = m_sb.call<ops::Cliente_AbonoMultiple>(rq);
    QVERIFY(paid.result && paid.FOLIOABONO > 0);
    QCOMPARE(balance(first), 900.0);

    // The same request again (its answer was lost): the first receipt, the balance lowered once.
    const auto resent = m_sb.call<ops::Cliente_AbonoMultiple>(rq);
    QVERIFY(resent.result);
    QCOMPARE(resent.FOLIOABONO, paid.FOLIOABONO);
    QCOMPARE(resent.FOLIOINTERNO, paid.FOLIOINTERNO);
    QCOMPARE(balance(first), 900.0);
    QCOMPARE(balance(second), 1000.0);
    QCOMPARE(receipts(), 1);
    // The documents named in another order are the same request.
    rq.NUMOPERACION = QStringLiteral(" SPEI 5501 ");
    rq.NUCLIENTE_MOVS = movementText({second, first});
    QCOMPARE(m_sb.call<ops::Cliente_AbonoMultiple>(rq).FOLIOABONO, paid.FOLIOABONO);
    QCOMPARE(receipts(), 1);

    // What differs is another payment.
    struct Change {
        const char* what;
        std::function<void(ops::Cliente_AbonoMultiple::Request&)> apply;
    };
    const Change changes[] = {
        {"operation number", [](auto& r) { r.NUMOPERACION = QStringLiteral("SPEI 5502"); }},
        {"amount", [](auto& r) { r.ABONO = 100.01; }},
        {"documents", [&](auto& r) { r.NUCLIENTE_MOVS = movementText({first}); }},
    };
    int expected = 1;
    for (const Change& c : changes) {
        // Every change starts again from the original request with "SPEI 5501", so only that one
        // field differs.
        auto other = payment(movementText({first, second}), 100.0);
        other.NUMOPERACION = QStringLiteral("SPEI 5501");
        c.apply(other);
        const auto booked = m_sb.call<ops::Cliente_AbonoMultiple>(other);
        QVERIFY2(booked.result && booked.FOLIOABONO != paid.FOLIOABONO, c.what);
        // Each change books a new receipt, so the count goes up by one every time.
        QCOMPARE(receipts(), ++expected);
    }

    // A day later the same request is a new payment.
    m_sb.store().exec(
        QStringLiteral("UPDATE abonos_recibidos SET Recibido = '2001-01-01T00:00:00' WHERE NuCliente = ?"), {client});
    const double before = balance(first) + balance(second);
    const auto later = m_sb.call<ops::Cliente_AbonoMultiple>(rq);
    QVERIFY(later.result && later.FOLIOABONO != paid.FOLIOABONO);
    // The new booking lowers the two balances together by exactly the 100.00 sent.
    QCOMPARE(balance(first) + balance(second), before - 100.0);
}

void TestSandboxCollections::documentHistoryAndSaleRecords()
{
    const Account a = newAccount(QStringLiteral("Cliente Historial"));
    auto rq = SandboxCalls::request<ops::ListaCliente_Facturas>();
    rq.NuCliente = a.client;
    const TListaCobranza docs = m_sb.call<ops::ListaCliente_Facturas>(rq).result;
    // Ticket (newest), invoice, then the two opening balances.
    QCOMPARE(docs.Count, 4);
    const TCobranza& ticket = docs.ArrayCobranza[0];
    const TCobranza& invoice = docs.ArrayCobranza[1];
    QVERIFY(ticket.FolioTicket > 0);
    // No stamp was inserted for the ticket, so its row has no UUID.
    QVERIFY(ticket.UUID.isEmpty());
    QCOMPARE(ticket.ImporteOriginal, 580.0);
    QCOMPARE(ticket.NuCliente_Mov, a.ticketDoc);
    QCOMPARE(invoice.SerieFactura, QStringLiteral("A"));
    QCOMPARE(invoice.UUID, a.invoiceUuid);
    QCOMPARE(invoice.Fecha->date, QDate(2026, 10, 5));

    // The invoice by its series and folio, the ticket by the "NUPEDIDO" key
    // of its history row.
    auto cfdi = SandboxCalls::request<ops::GeneraClass_Factura>();
    cfdi.Serie = invoice.SerieFactura;
    cfdi.Folio = invoice.FolioFactura;
    const TCFDI f = m_sb.call<ops::GeneraClass_Factura>(cfdi).result;
    QCOMPARE(f.UUID, a.invoiceUuid);
    QCOMPARE(f.Count, 2);
    QCOMPARE(f.ArrayConcepto[0].Descripcion, QStringLiteral("MARTILLO UÑA CURVA"));
    // The first concept is the 2 × 300.00 line without tax.
    QCOMPARE(f.ArrayConcepto[0].Importe, 600.0);
    QCOMPARE(f.Total, 1160.0);
    QCOMPARE(f.IVA, 160.0);
    QCOMPARE(f.RECEPTOR, QStringLiteral("Cliente Historial"));
    // The issuer is the company 0 name from the store.
    QCOMPARE(f.EMISOR, m_sb.scalar(QStringLiteral("SELECT Nombre FROM empresas WHERE NuEmpresa = 0")).toString());
    // The stamp time comes from the stamp row inserted by newAccount.
    QCOMPARE(f.FechaTimbrado, QStringLiteral("2026-10-05T10:01:00"));
    QVERIFY(f.QRCodeMin.contains(a.invoiceUuid));
    QCOMPARE(f.NuCliente_Mov, a.invoiceDoc);

    cfdi.Serie = QStringLiteral("NUPEDIDO");
    cfdi.Folio = ticket.NuPedido;
    const TCFDI t = m_sb.call<ops::GeneraClass_Factura>(cfdi).result;
    // A ticket record carries "TICKET" where an invoice has its stamp time.
    QCOMPARE(t.FechaTimbrado, QStringLiteral("TICKET"));
    QVERIFY(t.UUID.isEmpty());
    QVERIFY(!t.Fecha.isEmpty());
    QCOMPARE(t.Count, 1);
    QCOMPARE(t.Total, 580.0);

    cfdi.Serie = QStringLiteral("A");
    cfdi.Folio = 0;
    // Folio 0 matches no invoice. The message quotes series and folio as "A-0".
    QCOMPARE(m_sb.fault<ops::GeneraClass_Factura>(cfdi), QStringLiteral("No existe el documento A-0"));
    // A sale of another company is not found from this one.
    cfdi.Serie = QStringLiteral("NUPEDIDO");
    // The newest sale of company 1 in the store's demo data, asked for by the company 0 user.
    cfdi.Folio = m_sb.scalar(QStringLiteral("SELECT MAX(FolioVenta) FROM ventas WHERE NuEmpresa = 1")).toInt();
    QCOMPARE(m_sb.fault<ops::GeneraClass_Factura>(cfdi), QStringLiteral("No existe la venta %1").arg(cfdi.Folio));
    auto recibo = SandboxCalls::request<ops::GeneraClass_Recibo>();
    recibo.Serie = QStringLiteral("NUCLIENTE_MOV");
    // The same check for receipts: the newest company 1 payment, looked up by its key.
    recibo.Folio = m_sb.scalar(QStringLiteral("SELECT MAX(NuAbono) FROM abonos WHERE NuEmpresa = 1")).toInt();
    QCOMPARE(m_sb.fault<ops::GeneraClass_Recibo>(recibo), QStringLiteral("No existe el abono %1").arg(recibo.Folio));
}

void TestSandboxCollections::paymentHistoryOfAnotherClientIsRefused_data()
{
    QTest::addColumn<int>("company");
    QTest::newRow("client of another company") << 1;
    // -1 marks the case of a key with no client row at all.
    QTest::newRow("unknown client") << -1;
}

void TestSandboxCollections::paymentHistoryOfAnotherClientIsRefused()
{
    QFETCH(int, company);
    // 99999999 is used as a client key that no row has.
    const int client = company < 0 ? 99999999 : newClient(company, QStringLiteral("Ajeno"));
    auto pagos = SandboxCalls::request<ops::ListaCliente_Pagos>();
    pagos.NuCliente = client;
    // Both history operations refuse with the same text for an unknown client and for another
    // company's.
    QCOMPARE(m_sb.fault<ops::ListaCliente_Pagos>(pagos), QStringLiteral("El cliente %1 no existe").arg(client));
    auto facturas = SandboxCalls::request<ops::ListaCliente_Facturas>();
    facturas.NuCliente = client;
    QCOMPARE(m_sb.fault<ops::ListaCliente_Facturas>(facturas), QStringLiteral("El cliente %1 no existe").arg(client));
}

void TestSandboxCollections::pdfsOfDocuments()
{
    const Account a = newAccount(QStringLiteral("Cliente PDF"));
    // The invoice's folio is read back from the sale rather than taken from the static counter.
    const QString invoiceFolio =
        m_sb.scalar(QStringLiteral("SELECT Folio FROM ventas WHERE FolioVenta = ?"), {a.invoiceSale}).toString();

    auto factura = SandboxCalls::request<ops::GeneraPDF_Factura>();
    factura.Serie = QStringLiteral("A");
    factura.Folio = invoiceFolio.toInt();
    const QByteArray invoicePdf = m_sb.call<ops::GeneraPDF_Factura>(factura).result;
    // isPdf requires the PDF header at the start and the end-of-file marker after trailing
    // whitespace is trimmed.
    QVERIFY(isPdf(invoicePdf));
    // The stamped UUID appears in the PDF bytes as Latin-1 text.
    QVERIFY(invoicePdf.contains(a.invoiceUuid.toLatin1()));

    // A ticket row has no invoice folio: no bytes, and the reason is kept.
    factura.Serie = QString();
    factura.Folio = 0;
    QVERIFY(m_sb.call<ops::GeneraPDF_Factura>(factura).result.isEmpty());
    QVERIFY(m_sb.lastError().startsWith(QStringLiteral("No existe")));

    // 160.00 on the stamped invoice gives a receipt whose PDF can be asked for by series P and the
    // returned folio.
    const auto paid = m_sb.call<ops::Cliente_AbonoMultiple>(payment(movementText({a.invoiceDoc}), 160));
    auto recibo = SandboxCalls::request<ops::GeneraPDF_Recibo>();
    recibo.Serie = QStringLiteral("P");
    recibo.Folio = paid.FOLIOABONO;
    const QByteArray receiptPdf = m_sb.call<ops::GeneraPDF_Recibo>(recibo).result;
    QVERIFY(isPdf(receiptPdf));
    auto cfdi = SandboxCalls::request<ops::GeneraClass_Recibo>();
    cfdi.Serie = recibo.Serie;
    cfdi.Folio = recibo.Folio;
    // The receipt PDF contains the UUID that GeneraClass_Recibo reports for the same series and
    // folio.
    QVERIFY(receiptPdf.contains(m_sb.call<ops::GeneraClass_Recibo>(cfdi).result.UUID.toLatin1()));

    // Another company's receipt folio is not found from company 0.
    recibo.Serie = QStringLiteral("PG");
    recibo.Folio = 1;
    // call would throw on a Fault, so this refusal too comes back as an empty result, not a Fault.
    QVERIFY(m_sb.call<ops::GeneraPDF_Recibo>(recibo).result.isEmpty());
}

QTEST_GUILESS_MAIN(TestSandboxCollections)
#include "tst_sandbox_collections.moc"
