// Collections as a collector meets them, through the real window against the
// sandbox: the client picked in the client search, its open invoices in
// pesos, two of three checked, a partial payment registered, its receipt
// printed on a network ticket printer and the balances lowered on the
// server; the payment then listed under the client's "Pagos" and its fiscal
// ticket printed; and a payment whose answer is lost on the way back, which a
// second tap looks up instead of sending again.

#include "Debtors.h"
#include "EmulatedPrinter.h"
#include "ProxyThread.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QTest>

using namespace korvel::testing;

namespace {

// A client with three open invoices, the first a CFDI.
Debtor threeInvoices(SandboxDatabase& db, const QString& name)
{
    // Plants a client with three open invoices of 1160.00, 580.00 and 600.00 and returns its
    // client number and invoice keys. The series "E" and the number 9100 come back in the first
    // row that the first test expects, "Factura E-9100".
    return plantDebtor(db, name, QStringLiteral("CET010101AB1"), QStringLiteral("E"), 9100, {1160.0, 580.0, 600.0},
                       QStringLiteral("A1B2C3D4-0000-4000-8000-00000000E2E0"));
}

} // namespace

// Each slot starts its own server process and database, so no state passes between the two tests.
// The app runs from a played script, and the screen is read back through JSON dumps.
class CollectionsScriptTest : public QObject {
    Q_OBJECT

private slots:
    void partialPaymentOverTwoOfThreeInvoices()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        QVERIFY(store.open());
        // The client is planted before the script is played, so the app's first search already
        // finds it.
        const Debtor d = threeInvoices(store, QStringLiteral("FERRETERIA COBRO PARCIAL"));
        // Collects the bytes the app sends to the network printer it is told to connect to; they
        // are only read after the script has ended.
        EmulatedPrinter printer;
        ScriptRun run;
        // The four dump commands fill r.dumps[0..3] in order: the debts listed, two rows checked,
        // the screen after the payment, and the client's payment history. %1 is the run's
        // documents folder, where the shots land. The sleeps leave time for the message box and
        // the printer before the next step.
        const QString steps = loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
            + connectNetworkPrinter(printer.deviceName()) + QStringLiteral("key Back\nwait TabEmpresa\n")
            + toTheDebts(QStringLiteral("COBRO PARCIAL"), 2)
            + QStringLiteral("dump\n"
                             "tap ListCobRow0\ntap ListCobRow1\n"
                             "shot %1/debts.png\n"
                             "dump\n"
                             "tap GenerarCobranzaBtn\n"
                             "type NumOpera SPEI 5521\n"
                             "type EditPago 1500.00\n"
                             "tap FP\nwait \"Transferencia Electrónica\"\ntap \"Transferencia Electrónica\"\n"
                             "shot %1/panel.png\n"
                             "tap RegistrarAbonoBtn\n"
                             "wait TabEmpresa\n"
                             "dump\n"
                             "sleep 1000\n"
                             "tap MsgImg1\n"
                             "tap ClientesLayout\nwait TabListaCte\n")
                  .arg(run.documents())
            + searchClients(QStringLiteral("COBRO PARCIAL"))
            + QStringLiteral("tap MasCteBtn0\nwait TabCte\ntap HistoriaPagosBtn\nwait ListFacRow0\n"
                             "dump\n"
                             "tap ListFacImprimir0\n"
                             "sleep 1500\n");
        const ScriptResult r = run.play(steps, sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        // One entry per dump command in the script.
        QCOMPARE(r.dumps.size(), 4);

        const QJsonObject& listed = r.dumps[0];
        QCOMPARE(listed.value(QStringLiteral("title")).toString(), QStringLiteral("Cobranza"));
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("LabelCobNum")), QString::number(d.client));
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("LabelCobNombre")),
                 QStringLiteral("FERRETERIA COBRO PARCIAL"));
        const QStringList rows = ScriptResult::rows(listed, QStringLiteral("ListCob"));
        QCOMPARE(rows.size(), 3);
        // Commas are removed before comparing, so the check holds whether or not amounts are
        // grouped.
        QVERIFY2(QString(rows[0]).remove(u',')
                     == u"Factura E-9100\nFecha [01/01/2026] - Vence [28/02/2026]\nF E9100 | $ 1160.00",
                 qPrintable(rows[0]));
        // The app runs in the C locale here: no thousands separator.
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("EditTotalCob")).remove(u','), QStringLiteral("2340.00"));
        // Before any row is checked, the total field holds the client's whole balance, 1160 + 580
        // + 600 = 2340.00, under the label "Saldo:".
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("LabelCobTotal")), QStringLiteral("Saldo:"));
        QVERIFY(!ScriptResult::enabled(listed, QStringLiteral("mxn")));

        // With rows 0 and 1 checked, the sum counts two invoices: 1160 + 580 = 1740.00.
        QCOMPARE(ScriptResult::text(r.dumps[1], QStringLiteral("LabelSuma")).remove(u','),
                 QStringLiteral("Suma de Facturas (2) $ 1740.00"));

        const QJsonObject& after = r.dumps[2];
        // The folio is read from the server's table, not from the screen, so the message is
        // checked against what was stored.
        const int folio = paymentFolio(store, d.client);
        QVERIFY(folio > 0);
        const QJsonObject message = after.value(QStringLiteral("message")).toObject();
        QCOMPARE(message.value(QStringLiteral("title")).toString(), QStringLiteral("Recibo"));
        QCOMPARE(message.value(QStringLiteral("text")).toString(),
                 QStringLiteral("Se genero exitosamente el Abono con Folio %1").arg(folio));
        // 1,500.00 of 1,740.00: the oldest invoice paid, the second lowered, the third untouched.
        QCOMPARE(paymentsOf(store, d.client), 1);
        QCOMPARE(balanceOf(store, d.invoices[0]), 0.0);
        QCOMPARE(balanceOf(store, d.invoices[1]), 240.0);
        QCOMPARE(balanceOf(store, d.invoices[2]), 600.0);
        // Choosing "Transferencia Electrónica" must be stored as method "R", and the text typed
        // into NumOpera must be stored as typed.
        QCOMPARE(
            store.value(QStringLiteral("SELECT MetodoPagoCob FROM abonos WHERE NuCliente = ?"), {d.client}).toString(),
            QStringLiteral("R"));
        QCOMPARE(
            store.value(QStringLiteral("SELECT NumOperacion FROM abonos WHERE NuCliente = ?"), {d.client}).toString(),
            QStringLiteral("SPEI 5521"));

        // The payment under the client's "Pagos", and the printer's bytes: the
        // receipt (its folio and the operation number), then the fiscal
        // ticket of the payment (its folio again).
        const QJsonObject& history = r.dumps[3];
        QCOMPARE(history.value(QStringLiteral("title")).toString(), QStringLiteral("Historial Pagos"));
        const QStringList payments = ScriptResult::rows(history, QStringLiteral("ListFac"));
        QCOMPARE(payments.size(), 1);
        // Only one payment is listed, and it carries the folio stored on the server.
        QVERIFY2(payments[0].contains(QString::number(folio)), qPrintable(payments[0]));
        const QByteArray printed = printer.received();
        const QByteArray folioText = QByteArray::number(folio);
        // Each later search starts at the previous find, so these checks also prove the order:
        // receipt, its folio, then the fiscal ticket and its folio.
        const qsizetype receipt = printed.indexOf("Num. Operacion SPEI 5521");
        QVERIFY2(receipt >= 0, printed.constData());
        QVERIFY(printed.indexOf("Folio Abono " + folioText, receipt) > receipt);
        const qsizetype fiscal = printed.indexOf("RECIBO ELECTRONICO PAGO", receipt);
        QVERIFY2(fiscal > receipt, "no fiscal ticket after the receipt");
        QVERIFY(printed.indexOf("Folio P " + folioText, fiscal) > fiscal);
        // Both printouts went over a single connection to the printer.
        QCOMPARE(printer.connections(), 1);
    }

    void aLostAnswerIsLookedUpOnTheSecondTap()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        QVERIFY(store.open());
        const Debtor d = threeInvoices(store, QStringLiteral("TLAPALERIA RESPUESTA PERDIDA"));
        // The proxy forwards the call named Cliente_AbonoMultiple to the server and then cuts the
        // connection, so the payment is stored while the app gets no answer.
        ProxyThread proxy(sandbox.port(), "Cliente_AbonoMultiple", CuttingProxy::Cut::AfterForward);
        QVERIFY(proxy.waitListening());
        ScriptRun run;
        const QString steps = loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
            + toTheDebts(QStringLiteral("RESPUESTA PERDIDA"), 2)
            + QStringLiteral("tap ListCobRow0\n"
                             "tap GenerarCobranzaBtn\n"
                             "type NumOpera 000123\n"
                             "type EditPago 1000\n"
                             "tap RegistrarAbonoBtn\n"
                             "wait MsgImg2\n"
                             "dump\n"
                             "tap MsgImg2\n"
                             "shot %1/lost.png\n"
                             "dump\n"
                             "tap RegistrarAbonoBtn\n"
                             "wait TabEmpresa\n"
                             "dump\n")
                  .arg(run.documents());
        // The app is pointed at the proxy's address, so every call passes through it.
        const ScriptResult r = run.play(steps, proxy.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 3);

        // The first dump, taken when MsgImg2 shows, holds an error box whose text starts with "En
        // llamada: ".
        const QJsonObject lost = r.dumps[0].value(QStringLiteral("message")).toObject();
        QCOMPARE(lost.value(QStringLiteral("title")).toString(), QStringLiteral("Error"));
        QVERIFY2(lost.value(QStringLiteral("text")).toString().startsWith(u"En llamada: "),
                 qPrintable(lost.value(QStringLiteral("text")).toString()));

        // The screen says what happened and how to check it; its button looks the payment up.
        const QJsonObject& locked = r.dumps[1];
        QVERIFY(ScriptResult::text(locked, QStringLiteral("LabelAbonoPendiente")).contains(u"Verificar Abono"));
        QCOMPARE(ScriptResult::text(locked, QStringLiteral("RegistrarAbonoBtn")), QStringLiteral("Verificar Abono"));
        // The amount and the cancel button stay disabled while the payment waits to be verified.
        QVERIFY(!ScriptResult::enabled(locked, QStringLiteral("EditPago")));
        QVERIFY(!ScriptResult::enabled(locked, QStringLiteral("CancelarGuAbonoBtn")));

        // The second tap finds the stored payment and shows the same receipt message as a normal
        // payment, with the folio the server holds.
        const QJsonObject found = r.dumps[2].value(QStringLiteral("message")).toObject();
        QCOMPARE(found.value(QStringLiteral("title")).toString(), QStringLiteral("Recibo"));
        QCOMPARE(found.value(QStringLiteral("text")).toString(),
                 QStringLiteral("Se genero exitosamente el Abono con Folio %1").arg(paymentFolio(store, d.client)));
        QCOMPARE(proxy.seen(), 1); // sent once, looked up once
        // One stored payment, and the first invoice lowered once: 1160 - 1000 = 160.
        QCOMPARE(paymentsOf(store, d.client), 1);
        QCOMPARE(balanceOf(store, d.invoices[0]), 160.0);
    }
};

// GUI-less main, because the window runs in the played app and this process only drives it and
// reads the results.
QTEST_GUILESS_MAIN(CollectionsScriptTest)
#include "tst_collections_script.moc"
