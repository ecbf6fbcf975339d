// A payment is money: through the real window, against the sandbox behind a
// loopback proxy that cuts or holds the answer of `Cliente_AbonoMultiple`,
// a payment whose answer was lost stays locked ("Verificar Abono") after
// Back and a return to "Cobranza", after a restart and after the app is killed while it waits; each ends with exactly
// one payment on the server. Then the payment panel as a collector meets it:
// the amount checked first, no operation number asked for cash, a typed
// payment not discarded by Back without asking; and the client search of a
// collection has a way back.

#include "Debtors.h"
#include "LiveScript.h"
#include "ProxyThread.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace korvel::testing;

namespace {

const QString kPendingFile = QStringLiteral("AbonosPendientes.json");

// A client with two open invoices: 1,160.00 and 580.00.
Debtor twoInvoices(SandboxDatabase& db, const QString& name)
{
    return plantDebtor(db, name, QStringLiteral("LOK010101AB1"), QStringLiteral("L"), 700, {1160.0, 580.0});
}

// 1,000.00 by transfer over the first invoice, registered.
const QString kPay = QStringLiteral("tap ListCobRow0\ntap GenerarCobranzaBtn\ntype EditPago 1000\ntap FP\n"
                                    "wait \"Transferencia Electrónica\"\ntap \"Transferencia Electrónica\"\n"
                                    "type NumOpera SPEI 000123\ntap RegistrarAbonoBtn\n");

QByteArray pendingFile(const QString& documents)
{
    QFile f(QDir(documents).filePath(kPendingFile));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class PaymentLockScriptTest : public QObject {
    Q_OBJECT

    // The panel as a lost payment leaves it: locked on what was sent.
    static void verifyLocked(const QJsonObject& dump, const QString& client)
    {
        QCOMPARE(dump.value(QStringLiteral("page")).toString(), QStringLiteral("TabCobranza"));
        QCOMPARE(ScriptResult::text(dump, QStringLiteral("LabelCobNombre")), client);
        QCOMPARE(ScriptResult::text(dump, QStringLiteral("RegistrarAbonoBtn")), QStringLiteral("Verificar Abono"));
        QVERIFY(ScriptResult::text(dump, QStringLiteral("LabelAbonoPendiente")).contains(u"Verificar Abono"));
        QCOMPARE(ScriptResult::text(dump, QStringLiteral("EditPago")), QStringLiteral("1000"));
        QCOMPARE(ScriptResult::text(dump, QStringLiteral("NumOpera")), QStringLiteral("SPEI 000123"));
        QCOMPARE(ScriptResult::text(dump, QStringLiteral("FP")), QStringLiteral("Transferencia Electrónica"));
        QVERIFY(!ScriptResult::enabled(dump, QStringLiteral("EditPago")));
        QVERIFY(!ScriptResult::enabled(dump, QStringLiteral("NumOpera")));
        QVERIFY(!ScriptResult::enabled(dump, QStringLiteral("CancelarGuAbonoBtn")));
        QVERIFY(ScriptResult::enabled(dump, QStringLiteral("RegistrarAbonoBtn")));
    }

    static void verifyFound(const QJsonObject& dump, int folio)
    {
        QCOMPARE(dump.value(QStringLiteral("page")).toString(), QStringLiteral("TabEmpresa"));
        QCOMPARE(ScriptResult::message(dump).value(QStringLiteral("title")).toString(), QStringLiteral("Recibo"));
        QCOMPARE(ScriptResult::message(dump).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Se genero exitosamente el Abono con Folio %1").arg(folio));
    }

    // The next run: entering "Cobranza" shows the waiting payment at once,
    // locked, and its button finds it on the server.
    static void verifyLookedUpOnTheNextRun(ScriptRun& run, const QString& hostAndPort, const QString& name,
                                           const SandboxDatabase& store, int client)
    {
        const ScriptResult r = run.play(loginAgain(QStringLiteral("demo"), QStringLiteral("demo"))
                                            + QStringLiteral("tap CobranzaLayout\nwait LabelAbonoPendiente\ndump\n"
                                                             "tap RegistrarAbonoBtn\nwait TabEmpresa\ndump\n"),
                                        hostAndPort);
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 2);
        verifyLocked(r.dumps[0], name);
        verifyFound(r.dumps[1], paymentFolio(store, client));
    }

private slots:
    void backAndReturnKeepTheLock()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        QVERIFY(store.open());
        const Debtor debtor = twoInvoices(store, QStringLiteral("CANDADO REGRESO"));
        const int client = debtor.client;
        ProxyThread proxy(sandbox.port(), "Cliente_AbonoMultiple", CuttingProxy::Cut::AfterForward);
        QVERIFY(proxy.waitListening());
        ScriptRun run;
        const QString steps = loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
            + toTheDebts(QStringLiteral("CANDADO REGRESO"), 1) + kPay
            + QStringLiteral("wait MsgImg2\ntap MsgImg2\n"
                             // Back to the main menu and in again, twice.
                             "key Back\nwait TabEmpresa\ntap CobranzaLayout\nwait LabelAbonoPendiente\ndump\n"
                             "key Back\nwait TabEmpresa\ntap CobranzaLayout\nwait LabelAbonoPendiente\ndump\n"
                             "tap RegistrarAbonoBtn\nwait TabEmpresa\ndump\n");
        const ScriptResult r = run.play(steps, proxy.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 3);
        verifyLocked(r.dumps[0], QStringLiteral("CANDADO REGRESO"));
        verifyLocked(r.dumps[1], QStringLiteral("CANDADO REGRESO"));
        // The currency is the payment's: not asked again.
        QVERIFY(!ScriptResult::names(r.dumps[1]).contains(QStringLiteral("MXNBtn")));
        verifyFound(r.dumps[2], paymentFolio(store, client));
        QCOMPARE(proxy.seen(), 1);
        QCOMPARE(paymentsOf(store, client), 1);
        QCOMPARE(balanceOf(store, debtor.invoices[0]), 160.0);
        QCOMPARE(pendingFile(run.documents()), QByteArray("[]"));
    }

    void aRestartKeepsTheLock()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        QVERIFY(store.open());
        const int client = twoInvoices(store, QStringLiteral("CANDADO REINICIO")).client;
        ProxyThread proxy(sandbox.port(), "Cliente_AbonoMultiple", CuttingProxy::Cut::AfterForward);
        QVERIFY(proxy.waitListening());
        ScriptRun run;
        const ScriptResult r = run.play(loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
                                            + toTheDebts(QStringLiteral("CANDADO REINICIO"), 1) + kPay
                                            + QStringLiteral("wait MsgImg2\ntap MsgImg2\ndump\n"),
                                        proxy.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        verifyLocked(r.dumps.value(0), QStringLiteral("CANDADO REINICIO"));
        QVERIFY(pendingFile(run.documents()).contains("CANDADO REINICIO"));

        // The next run: entering "Cobranza" shows the waiting payment at once.
        verifyLookedUpOnTheNextRun(run, proxy.hostAndPort(), QStringLiteral("CANDADO REINICIO"), store, client);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(proxy.seen(), 1);
        QCOMPARE(paymentsOf(store, client), 1);
    }

    void killedWhileTheAnswerIsHeldKeepsTheLock()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        QVERIFY(store.open());
        const int client = twoInvoices(store, QStringLiteral("CANDADO MUERTO")).client;
        ProxyThread proxy(sandbox.port(), "Cliente_AbonoMultiple", CuttingProxy::Cut::Hold);
        QVERIFY(proxy.waitListening());
        ScriptRun run;
        {
            LiveScript live(run.documents(), run.documents() + QStringLiteral("/held.txt"),
                            loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
                                + toTheDebts(QStringLiteral("CANDADO MUERTO"), 1) + kPay
                                + QStringLiteral("sleep 600000\n"),
                            proxy.hostAndPort());
            // The sandbox has registered it; the app still waits for the answer.
            QVERIFY2(live.waitFor([&] { return proxy.cutAnswered() >= 1; }, 120000), qPrintable(live.errors()));
            QTest::qWait(300);
            QVERIFY(live.running());
            live.kill();
        }
        QCOMPARE(paymentsOf(store, client), 1);

        verifyLookedUpOnTheNextRun(run, proxy.hostAndPort(), QStringLiteral("CANDADO MUERTO"), store, client);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(proxy.seen(), 1);
        QCOMPARE(paymentsOf(store, client), 1);
    }

    void thePaymentPanelAsACollectorMeetsIt()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        QVERIFY(store.open());
        const int client = twoInvoices(store, QStringLiteral("PANEL DE ABONO")).client;
        ScriptRun run;
        const QString steps = loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
            // The client search of a collection has its back button and key.
            + QStringLiteral("tap CobranzaLayout\nwait TabCobranza\ntap NuevoBtn\nwait TabListaCte\ndump\n"
                             "key Back\nwait TabCobranza\ndump\n"
                             "tap NuevoBtn\nwait TabListaCte\ntap BackBtn\nwait TabCobranza\ndump\n"
                             "key Back\nwait TabEmpresa\n")
            + toTheDebts(QStringLiteral("PANEL DE ABONO"), 1)
            + QStringLiteral("tap ListCobRow0\ntap ListCobRow1\ntap GenerarCobranzaBtn\n"
                             // By transfer, with no number: the amount is checked first.
                             "tap FP\nwait \"Transferencia Electrónica\"\ntap \"Transferencia Electrónica\"\n"
                             "type EditPago 0\ntap RegistrarAbonoBtn\ndump\ntap MsgImg2\n"
                             "type EditPago 100\ntap RegistrarAbonoBtn\ndump\ntap MsgImg2\n"
                             // Back asks before the typed payment goes; "No" keeps it.
                             "key Back\ndump\ntap CancelarCobroNoBtn\ndump\n"
                             // Cash needs no number.
                             "tap FP\nwait \"Efectivo\"\ntap \"Efectivo\"\ntap RegistrarAbonoBtn\nwait TabEmpresa\n"
                             "dump\ntap MsgImg1\n")
            // A second payment typed and dropped with Back and "Sí".
            + toTheDebts(QStringLiteral("PANEL DE ABONO"), 1)
            + QStringLiteral("tap ListCobRow1\ntap GenerarCobranzaBtn\ntype EditPago 10\n"
                             "key Back\ntap CancelarCobroSiBtn\nwait TabEmpresa\ndump\n");
        const ScriptResult r = run.play(steps, sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 9);

        // The client search: a way back, by the button and by the key.
        const QJsonObject& search = r.dumps[0];
        QCOMPARE(search.value(QStringLiteral("title")).toString(), QStringLiteral("Cobranza > Cliente"));
        QVERIFY(search.value(QStringLiteral("toolbar")).toArray().contains(QStringLiteral("BackBtn")));
        for (int i : {1, 2}) {
            QCOMPARE(r.dumps[i].value(QStringLiteral("page")).toString(), QStringLiteral("TabCobranza"));
            QCOMPARE(r.dumps[i].value(QStringLiteral("title")).toString(), QStringLiteral("Cobranza"));
            QCOMPARE(ScriptResult::text(r.dumps[i], QStringLiteral("LabelCobNombre")),
                     QStringLiteral("Nombre del Cliente"));
        }

        QCOMPARE(ScriptResult::message(r.dumps[3]).value(QStringLiteral("text")).toString(),
                 QStringLiteral("El Importe debe ser mayor a Cero"));
        QCOMPARE(ScriptResult::message(r.dumps[4]).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Falta definir el Num. Operacion"));
        // The panel asks the amount before the operation number.
        const QStringList names = ScriptResult::names(r.dumps[4]);
        QVERIFY(names.indexOf(QStringLiteral("EditPago")) < names.indexOf(QStringLiteral("NumOpera")));

        QCOMPARE(ScriptResult::text(r.dumps[5], QStringLiteral("ConfirmarCobroTexto")),
                 QStringLiteral("¿Desea descartar el abono capturado?"));
        QCOMPARE(r.dumps[6].value(QStringLiteral("page")).toString(), QStringLiteral("TabCobranza"));
        QCOMPARE(ScriptResult::text(r.dumps[6], QStringLiteral("EditPago")), QStringLiteral("100"));
        QVERIFY(ScriptResult::names(r.dumps[6]).contains(QStringLiteral("PanelCob")));

        QCOMPARE(ScriptResult::message(r.dumps[7]).value(QStringLiteral("title")).toString(), QStringLiteral("Recibo"));
        QCOMPARE(paymentsOf(store, client), 1);
        QCOMPARE(
            store.value(QStringLiteral("SELECT MetodoPagoCob FROM abonos WHERE NuCliente = ?"), {client}).toString(),
            QStringLiteral("F"));
        QVERIFY(store.value(QStringLiteral("SELECT NumOperacion FROM abonos WHERE NuCliente = ?"), {client})
                    .toString()
                    .startsWith(u"EFECTIVO "));

        QCOMPARE(r.dumps[8].value(QStringLiteral("page")).toString(), QStringLiteral("TabEmpresa"));
        QCOMPARE(paymentsOf(store, client), 1);
    }
};

QTEST_GUILESS_MAIN(PaymentLockScriptTest)
#include "tst_payment_lock_script.moc"
