// Collections as a collector meets them, through the real window against the
// sandbox: the client picked in the client search, its open invoices in
// pesos, two of three checked, a partial payment registered, its receipt
// printed on a network ticket printer and the balances lowered on the
// server; the payment then listed under the client's "Pagos" and its fiscal
// ticket printed; and a payment whose answer is lost on the way back, which a
// second tap looks up instead of sending again.

#include "CuttingProxy.h"
#include "EmulatedPrinter.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace korvel::testing;

namespace {

// The cutting proxy on a thread of its own: the script run blocks this one.
class ProxyThread : public QThread {
public:
    ProxyThread(quint16 upstream, QByteArray operation) : m_upstream(upstream), m_operation(std::move(operation)) {}
    ~ProxyThread() override
    {
        quit();
        wait();
    }
    bool waitListening()
    {
        for (int i = 0; i < 200 && m_port == 0; ++i)
            QThread::msleep(10);
        return m_port != 0;
    }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port.load()); }
    // Once the thread has ended.
    int seen() const { return m_seen; }

protected:
    void run() override
    {
        CuttingProxy proxy(m_upstream);
        proxy.cutNext(m_operation, CuttingProxy::Cut::AfterForward);
        m_port = proxy.port();
        exec();
        m_seen = proxy.seen(m_operation);
    }

private:
    quint16 m_upstream;
    QByteArray m_operation;
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_seen{0};
};

// A client of company 0 with three open invoices, oldest due date first;
// the first is a CFDI.
struct Debtor {
    int client = 0;
    QList<int> invoices;
};

class Store {
public:
    explicit Store(const QString& file) : m_name(QStringLiteral("collections-%1").arg(quintptr(this)))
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

    Debtor debtor(const QString& name)
    {
        Debtor d;
        d.client =
            exec(QStringLiteral("INSERT INTO clientes (NuEmpresa, Nombre, RFC, NuTipoPago, DiasCredito, BuscaNombre)"
                                " VALUES (0, ?, 'CET010101AB1', 2, 30, ?)"),
                 {name, name + QStringLiteral(" | ")})
                .toInt();
        const double amounts[] = {1160.0, 580.0, 600.0};
        for (int i = 0; i < 3; ++i)
            d.invoices << exec(QStringLiteral(
                                   "INSERT INTO cliente_movs (NuEmpresa, NuCliente, Tipo, Fecha, FechaVence,"
                                   " Descripcion, SerieFactura, FolioFactura, ImporteOriginal, ImporteDeuda, UUID)"
                                   " VALUES (0, ?, 2, ?, ?, ?, 'E', ?, ?, ?, ?)"),
                               {d.client, QStringLiteral("2026-0%1-01").arg(i + 1),
                                QStringLiteral("2026-0%1-28").arg(i + 2), QStringLiteral("Factura E-%1").arg(9100 + i),
                                9100 + i, amounts[i], amounts[i],
                                i == 0 ? QStringLiteral("A1B2C3D4-0000-4000-8000-00000000E2E0") : QStringLiteral("")})
                              .toInt();
        return d;
    }
    double balance(int movement)
    {
        return exec(QStringLiteral("SELECT ImporteDeuda FROM cliente_movs WHERE NuCliente_Mov = ?"), {movement})
            .toDouble();
    }
    int payments(int client)
    {
        return exec(QStringLiteral("SELECT COUNT(*) FROM abonos WHERE NuCliente = ?"), {client}).toInt();
    }
    int folio(int client)
    {
        return exec(QStringLiteral("SELECT FolioAbono FROM abonos WHERE NuCliente = ?"), {client}).toInt();
    }

private:
    QString m_name;
    bool m_open = false;
};

// From the main menu to the client's open documents in pesos.
QString toTheDebts(const QString& clientName)
{
    return QStringLiteral("tap CobranzaLayout\nwait TabCobranza\ntap NuevoBtn\nwait TabListaCte\n"
                          "type Filtro2 %1\nkey Enter\nwait ListaCteRow0\ntap ListaCteRow0\ntap OKBtn\n"
                          "wait MXNBtn\ntap MXNBtn\nwait ListCobRow2\n")
        .arg(clientName);
}

} // namespace

class CollectionsScriptTest : public QObject {
    Q_OBJECT

private slots:
    void partialPaymentOverTwoOfThreeInvoices()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        Store store(sandbox.databaseFile());
        QVERIFY(store.open());
        const Debtor d = store.debtor(QStringLiteral("FERRETERIA COBRO PARCIAL"));
        EmulatedPrinter printer;
        ScriptRun run;
        const QString steps = loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
            + QStringLiteral("key Menu\nsleep 600\ntap PrinterSetupBtn\nwait TabPrinter\n"
                             "type ImpresoraRed %1\ntap AgregarImpresoraRedBtn\n"
                             "tap btnConectar\nwait \"Conectado\" 20\nkey Back\nwait TabEmpresa\n")
                  .arg(printer.deviceName())
            + toTheDebts(QStringLiteral("COBRO PARCIAL"))
            + QStringLiteral(
                  "dump\n"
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
                  "tap ClientesLayout\nwait TabListaCte\ntype Filtro2 COBRO PARCIAL\nkey Enter\nwait ListaCteRow0\n"
                  "tap MasCteBtn0\nwait TabCte\ntap HistoriaPagosBtn\nwait ListFacRow0\n"
                  "dump\n"
                  "tap ListFacImprimir0\n"
                  "sleep 1500\n")
                  .arg(run.documents());
        const ScriptResult r = run.play(steps, sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 4);

        const QJsonObject& listed = r.dumps[0];
        QCOMPARE(listed.value(QStringLiteral("title")).toString(), QStringLiteral("Cobranza"));
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("LabelCobNum")), QString::number(d.client));
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("LabelCobNombre")),
                 QStringLiteral("FERRETERIA COBRO PARCIAL"));
        const QStringList rows = ScriptResult::rows(listed, QStringLiteral("ListCob"));
        QCOMPARE(rows.size(), 3);
        QVERIFY2(QString(rows[0]).remove(u',')
                     == u"Factura E-9100\nFecha [01/01/2026] - Vence [28/02/2026]\nF E9100 | $ 1160.00",
                 qPrintable(rows[0]));
        // The app runs in the C locale here: no thousands separator.
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("EditTotalCob")).remove(u','), QStringLiteral("2340.00"));
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("LabelCobTotal")), QStringLiteral("Saldo:"));
        QVERIFY(!ScriptResult::item(listed, QStringLiteral("mxn")).value(QStringLiteral("enabled")).toBool());

        QCOMPARE(ScriptResult::text(r.dumps[1], QStringLiteral("LabelSuma")).remove(u','),
                 QStringLiteral("Suma de Facturas (2) $ 1740.00"));

        const QJsonObject& after = r.dumps[2];
        const int folio = store.folio(d.client);
        QVERIFY(folio > 0);
        const QJsonObject message = after.value(QStringLiteral("message")).toObject();
        QCOMPARE(message.value(QStringLiteral("title")).toString(), QStringLiteral("Recibo"));
        QCOMPARE(message.value(QStringLiteral("text")).toString(),
                 QStringLiteral("Se genero exitosamente el Abono con Folio %1").arg(folio));
        // 1,500.00 of 1,740.00: the oldest invoice paid, the second lowered, the third untouched.
        QCOMPARE(store.payments(d.client), 1);
        QCOMPARE(store.balance(d.invoices[0]), 0.0);
        QCOMPARE(store.balance(d.invoices[1]), 240.0);
        QCOMPARE(store.balance(d.invoices[2]), 600.0);
        QCOMPARE(
            store.exec(QStringLiteral("SELECT MetodoPagoCob FROM abonos WHERE NuCliente = ?"), {d.client}).toString(),
            QStringLiteral("R"));
        QCOMPARE(
            store.exec(QStringLiteral("SELECT NumOperacion FROM abonos WHERE NuCliente = ?"), {d.client}).toString(),
            QStringLiteral("SPEI 5521"));

        // The payment under the client's "Pagos", and the printer's bytes: the
        // receipt (its folio and the operation number), then the fiscal
        // ticket of the payment (its folio again).
        const QJsonObject& history = r.dumps[3];
        QCOMPARE(history.value(QStringLiteral("title")).toString(), QStringLiteral("Historial Pagos"));
        const QStringList payments = ScriptResult::rows(history, QStringLiteral("ListFac"));
        QCOMPARE(payments.size(), 1);
        QVERIFY2(payments[0].contains(QString::number(folio)), qPrintable(payments[0]));
        const QByteArray printed = printer.received();
        const QByteArray folioText = QByteArray::number(folio);
        const qsizetype receipt = printed.indexOf("Num. Operacion SPEI 5521");
        QVERIFY2(receipt >= 0, printed.constData());
        QVERIFY(printed.indexOf("Folio Abono " + folioText, receipt) > receipt);
        const qsizetype fiscal = printed.indexOf("RECIBO ELECTRONICO PAGO", receipt);
        QVERIFY2(fiscal > receipt, "no fiscal ticket after the receipt");
        QVERIFY(printed.indexOf("Folio P " + folioText, fiscal) > fiscal);
        QCOMPARE(printer.connections(), 1);
    }

    void aLostAnswerIsLookedUpOnTheSecondTap()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        Store store(sandbox.databaseFile());
        QVERIFY(store.open());
        const Debtor d = store.debtor(QStringLiteral("TLAPALERIA RESPUESTA PERDIDA"));
        ProxyThread proxy(quint16(sandbox.hostAndPort().section(u':', 1).toUInt()), "Cliente_AbonoMultiple");
        proxy.start();
        QVERIFY(proxy.waitListening());
        ScriptRun run;
        const QString steps = loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
            + toTheDebts(QStringLiteral("RESPUESTA PERDIDA"))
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
        const ScriptResult r = run.play(steps, proxy.hostAndPort());
        proxy.quit();
        proxy.wait();
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 3);

        const QJsonObject lost = r.dumps[0].value(QStringLiteral("message")).toObject();
        QCOMPARE(lost.value(QStringLiteral("title")).toString(), QStringLiteral("Error"));
        QVERIFY2(lost.value(QStringLiteral("text")).toString().startsWith(u"En llamada: "),
                 qPrintable(lost.value(QStringLiteral("text")).toString()));

        // The screen says what happened and how to check it; its button looks the payment up.
        const QJsonObject& locked = r.dumps[1];
        QVERIFY(ScriptResult::text(locked, QStringLiteral("LabelAbonoPendiente")).contains(u"Verificar Abono"));
        QCOMPARE(ScriptResult::text(locked, QStringLiteral("RegistrarAbonoBtn")), QStringLiteral("Verificar Abono"));
        QVERIFY(!ScriptResult::item(locked, QStringLiteral("EditPago")).value(QStringLiteral("enabled")).toBool());
        QVERIFY(!ScriptResult::item(locked, QStringLiteral("CancelarGuAbonoBtn"))
                     .value(QStringLiteral("enabled"))
                     .toBool());

        const QJsonObject found = r.dumps[2].value(QStringLiteral("message")).toObject();
        QCOMPARE(found.value(QStringLiteral("title")).toString(), QStringLiteral("Recibo"));
        QCOMPARE(found.value(QStringLiteral("text")).toString(),
                 QStringLiteral("Se genero exitosamente el Abono con Folio %1").arg(store.folio(d.client)));
        QCOMPARE(proxy.seen(), 1); // sent once, looked up once
        QCOMPARE(store.payments(d.client), 1);
        QCOMPARE(store.balance(d.invoices[0]), 160.0);
    }
};

QTEST_GUILESS_MAIN(CollectionsScriptTest)
#include "tst_collections_script.moc"
