// A payment is money: through the real window, against the sandbox behind a
// loopback proxy that cuts or holds the answer of `Cliente_AbonoMultiple`,
// a payment whose answer was lost stays locked ("Verificar Abono") after
// Back and a return to "Cobranza", after a restart and after the app is killed while it waits; each ends with exactly
// one payment on the server. Then the payment panel as a collector meets it:
// the amount checked first, no operation number asked for cash, a typed
// payment not discarded by Back without asking; and the client search of a
// collection has a way back.

#include "CuttingProxy.h"
#include "LiveScript.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace korvel::testing;

namespace {

const QString kPendingFile = QStringLiteral("AbonosPendientes.json");

// The proxy on a thread of its own: the script runs block this one.
class ProxyThread : public QThread {
public:
    ProxyThread(quint16 upstream, CuttingProxy::Cut how) : m_upstream(upstream), m_how(how) { start(); }
    ~ProxyThread() override
    {
        quit();
        wait();
    }
    bool waitListening()
    {
        for (int i = 0; i < 500 && m_port == 0; ++i)
            QThread::msleep(10);
        return m_port != 0;
    }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port.load()); }
    int cutAnswered() const { return m_answered; }
    // Payment requests that reached the proxy; once the thread has ended.
    int payments()
    {
        quit();
        wait();
        return m_seen;
    }

protected:
    void run() override
    {
        CuttingProxy proxy(m_upstream);
        proxy.cutNext("Cliente_AbonoMultiple", m_how);
        m_port = proxy.port();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] { m_answered = proxy.cutAnswered(); });
        tick.start(20);
        exec();
        m_seen = proxy.seen("Cliente_AbonoMultiple");
    }

private:
    quint16 m_upstream;
    CuttingProxy::Cut m_how;
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_answered{0};
    std::atomic<int> m_seen{0};
};

class Store {
public:
    explicit Store(const QString& file) : m_name(QStringLiteral("lock-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_open = db.open();
    }
    ~Store() { QSqlDatabase::removeDatabase(m_name); }
    bool open() const { return m_open; }

    QVariant exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        if (q.isSelect())
            return q.next() ? q.value(0) : QVariant();
        return q.lastInsertId();
    }

    // A client of company 0 with two open invoices in pesos: 1,160.00 and 580.00.
    int debtor(const QString& name, QList<int>* invoices = nullptr)
    {
        const int client =
            exec(QStringLiteral("INSERT INTO clientes (NuEmpresa, Nombre, RFC, NuTipoPago, DiasCredito, BuscaNombre)"
                                " VALUES (0, ?, 'LOK010101AB1', 2, 30, ?)"),
                 {name, name + QStringLiteral(" | ")})
                .toInt();
        const double amounts[] = {1160.0, 580.0};
        for (int i = 0; i < 2; ++i) {
            const int movement =
                exec(QStringLiteral("INSERT INTO cliente_movs (NuEmpresa, NuCliente, Tipo, Fecha, FechaVence,"
                                    " Descripcion, SerieFactura, FolioFactura, ImporteOriginal, ImporteDeuda, UUID)"
                                    " VALUES (0, ?, 2, ?, ?, ?, 'L', ?, ?, ?, '')"),
                     {client, QStringLiteral("2026-0%1-01").arg(i + 1), QStringLiteral("2026-0%1-28").arg(i + 2),
                      QStringLiteral("Factura L-%1").arg(700 + i), 700 + i, amounts[i], amounts[i]})
                    .toInt();
            if (invoices)
                *invoices << movement;
        }
        return client;
    }
    int payments(int client)
    {
        return exec(QStringLiteral("SELECT COUNT(*) FROM abonos WHERE NuCliente = ?"), {client}).toInt();
    }
    int folio(int client)
    {
        return exec(QStringLiteral("SELECT FolioAbono FROM abonos WHERE NuCliente = ?"), {client}).toInt();
    }
    double balance(int movement)
    {
        return exec(QStringLiteral("SELECT ImporteDeuda FROM cliente_movs WHERE NuCliente_Mov = ?"), {movement})
            .toDouble();
    }

private:
    QString m_name;
    bool m_open = false;
};

QString loginAgain()
{
    return QStringLiteral("wait TabItem1\ntap IngresarBtn\nwait SignInRect\ntype iUser demo\ntype iPass demo\n"
                          "tap SignInRectBTN\nwait TabEmpresa\n");
}

// The client picked on the client search of a collection.
QString pickClient(const QString& name)
{
    return QStringLiteral("tap NuevoBtn\nwait TabListaCte\ntype Filtro2 %1\nkey Enter\nwait ListaCteRow0\n"
                          "tap ListaCteRow0\ntap OKBtn\n")
        .arg(name);
}

// From the main menu to the client's open documents in pesos.
QString toTheDebts(const QString& name)
{
    return QStringLiteral("tap CobranzaLayout\nwait TabCobranza\n") + pickClient(name)
        + QStringLiteral("wait MXNBtn\ntap MXNBtn\nwait ListCobRow1\n");
}

// 1,000.00 by transfer over the first invoice, registered.
const QString kPay = QStringLiteral("tap ListCobRow0\ntap GenerarCobranzaBtn\ntype EditPago 1000\ntap FP\n"
                                    "wait \"Transferencia Electrónica\"\ntap \"Transferencia Electrónica\"\n"
                                    "type NumOpera SPEI 000123\ntap RegistrarAbonoBtn\n");

bool enabled(const QJsonObject& dump, const QString& name)
{
    return ScriptResult::item(dump, name).value(QStringLiteral("enabled")).toBool();
}

QJsonObject message(const QJsonObject& dump)
{
    return dump.value(QStringLiteral("message")).toObject();
}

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
        QVERIFY(!enabled(dump, QStringLiteral("EditPago")));
        QVERIFY(!enabled(dump, QStringLiteral("NumOpera")));
        QVERIFY(!enabled(dump, QStringLiteral("CancelarGuAbonoBtn")));
        QVERIFY(enabled(dump, QStringLiteral("RegistrarAbonoBtn")));
    }

    static void verifyFound(const QJsonObject& dump, int folio)
    {
        QCOMPARE(dump.value(QStringLiteral("page")).toString(), QStringLiteral("TabEmpresa"));
        QCOMPARE(message(dump).value(QStringLiteral("title")).toString(), QStringLiteral("Recibo"));
        QCOMPARE(message(dump).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Se genero exitosamente el Abono con Folio %1").arg(folio));
    }

private slots:
    void backAndReturnKeepTheLock()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        Store store(sandbox.databaseFile());
        QVERIFY(store.open());
        QList<int> invoices;
        const int client = store.debtor(QStringLiteral("CANDADO REGRESO"), &invoices);
        ProxyThread proxy(quint16(sandbox.hostAndPort().section(u':', 1).toUInt()), CuttingProxy::Cut::AfterForward);
        QVERIFY(proxy.waitListening());
        ScriptRun run;
        const QString steps = loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
            + toTheDebts(QStringLiteral("CANDADO REGRESO")) + kPay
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
        verifyFound(r.dumps[2], store.folio(client));
        QCOMPARE(proxy.payments(), 1);
        QCOMPARE(store.payments(client), 1);
        QCOMPARE(store.balance(invoices[0]), 160.0);
        QCOMPARE(pendingFile(run.documents()), QByteArray("[]"));
    }

    void aRestartKeepsTheLock()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        Store store(sandbox.databaseFile());
        QVERIFY(store.open());
        const int client = store.debtor(QStringLiteral("CANDADO REINICIO"));
        ProxyThread proxy(quint16(sandbox.hostAndPort().section(u':', 1).toUInt()), CuttingProxy::Cut::AfterForward);
        QVERIFY(proxy.waitListening());
        ScriptRun run;
        ScriptResult r = run.play(loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
                                      + toTheDebts(QStringLiteral("CANDADO REINICIO")) + kPay
                                      + QStringLiteral("wait MsgImg2\ntap MsgImg2\ndump\n"),
                                  proxy.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        verifyLocked(r.dumps.value(0), QStringLiteral("CANDADO REINICIO"));
        QVERIFY(pendingFile(run.documents()).contains("CANDADO REINICIO"));

        // The next run: entering "Cobranza" shows the waiting payment at once.
        r = run.play(loginAgain()
                         + QStringLiteral("tap CobranzaLayout\nwait LabelAbonoPendiente\ndump\n"
                                          "tap RegistrarAbonoBtn\nwait TabEmpresa\ndump\n"),
                     proxy.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 2);
        verifyLocked(r.dumps[0], QStringLiteral("CANDADO REINICIO"));
        verifyFound(r.dumps[1], store.folio(client));
        QCOMPARE(proxy.payments(), 1);
        QCOMPARE(store.payments(client), 1);
    }

    void killedWhileTheAnswerIsHeldKeepsTheLock()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        Store store(sandbox.databaseFile());
        QVERIFY(store.open());
        const int client = store.debtor(QStringLiteral("CANDADO MUERTO"));
        ProxyThread proxy(quint16(sandbox.hostAndPort().section(u':', 1).toUInt()), CuttingProxy::Cut::Hold);
        QVERIFY(proxy.waitListening());
        ScriptRun run;
        {
            LiveScript live(run.documents(), run.documents() + QStringLiteral("/held.txt"),
                            loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
                                + toTheDebts(QStringLiteral("CANDADO MUERTO")) + kPay
                                + QStringLiteral("sleep 600000\n"),
                            proxy.hostAndPort());
            // The sandbox has registered it; the app still waits for the answer.
            QVERIFY2(live.waitFor([&] { return proxy.cutAnswered() >= 1; }, 120000), qPrintable(live.errors()));
            QTest::qWait(300);
            QVERIFY(live.running());
            live.kill();
        }
        QCOMPARE(store.payments(client), 1);

        const ScriptResult r = run.play(loginAgain()
                                            + QStringLiteral("tap CobranzaLayout\nwait LabelAbonoPendiente\ndump\n"
                                                             "tap RegistrarAbonoBtn\nwait TabEmpresa\ndump\n"),
                                        proxy.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 2);
        verifyLocked(r.dumps[0], QStringLiteral("CANDADO MUERTO"));
        verifyFound(r.dumps[1], store.folio(client));
        QCOMPARE(proxy.payments(), 1);
        QCOMPARE(store.payments(client), 1);
    }

    void thePaymentPanelAsACollectorMeetsIt()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        Store store(sandbox.databaseFile());
        QVERIFY(store.open());
        const int client = store.debtor(QStringLiteral("PANEL DE ABONO"));
        ScriptRun run;
        const QString steps = loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
            // The client search of a collection has its back button and key.
            + QStringLiteral("tap CobranzaLayout\nwait TabCobranza\ntap NuevoBtn\nwait TabListaCte\ndump\n"
                             "key Back\nwait TabCobranza\ndump\n"
                             "tap NuevoBtn\nwait TabListaCte\ntap BackBtn\nwait TabCobranza\ndump\n"
                             "key Back\nwait TabEmpresa\n")
            + toTheDebts(QStringLiteral("PANEL DE ABONO"))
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
            + toTheDebts(QStringLiteral("PANEL DE ABONO"))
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

        QCOMPARE(message(r.dumps[3]).value(QStringLiteral("text")).toString(),
                 QStringLiteral("El Importe debe ser mayor a Cero"));
        QCOMPARE(message(r.dumps[4]).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Falta definir el Num. Operacion"));
        // The panel asks the amount before the operation number.
        const QStringList names = ScriptResult::names(r.dumps[4]);
        QVERIFY(names.indexOf(QStringLiteral("EditPago")) < names.indexOf(QStringLiteral("NumOpera")));

        QCOMPARE(ScriptResult::text(r.dumps[5], QStringLiteral("ConfirmarCobroTexto")),
                 QStringLiteral("¿Desea descartar el abono capturado?"));
        QCOMPARE(r.dumps[6].value(QStringLiteral("page")).toString(), QStringLiteral("TabCobranza"));
        QCOMPARE(ScriptResult::text(r.dumps[6], QStringLiteral("EditPago")), QStringLiteral("100"));
        QVERIFY(ScriptResult::names(r.dumps[6]).contains(QStringLiteral("PanelCob")));

        QCOMPARE(message(r.dumps[7]).value(QStringLiteral("title")).toString(), QStringLiteral("Recibo"));
        QCOMPARE(store.payments(client), 1);
        QCOMPARE(
            store.exec(QStringLiteral("SELECT MetodoPagoCob FROM abonos WHERE NuCliente = ?"), {client}).toString(),
            QStringLiteral("F"));
        QVERIFY(store.exec(QStringLiteral("SELECT NumOperacion FROM abonos WHERE NuCliente = ?"), {client})
                    .toString()
                    .startsWith(u"EFECTIVO "));

        QCOMPARE(r.dumps[8].value(QStringLiteral("page")).toString(), QStringLiteral("TabEmpresa"));
        QCOMPARE(store.payments(client), 1);
    }
};

QTEST_GUILESS_MAIN(PaymentLockScriptTest)
#include "tst_payment_lock_script.moc"
