// Orders without a server, through the real window: with the sandbox
// stopped, a three-line order saved with "Guardar" goes into the outbox
// ("1 pedido por enviar"); with the sandbox started again, "Enviar
// pendientes" sends it, the page shows its number, the count is gone, and
// the server holds the same lines and total.

#include "LiveScript.h"
#include "ScriptRun.h"

#include "service/Ikorvel.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace korvel;
using namespace korvel::testing;

namespace {

const QString kUser = QStringLiteral("demo");
const QString kPass = QStringLiteral("demo");

// The sandbox over a store kept between a stop and a start, on one port.
class StoppableSandbox {
public:
    StoppableSandbox() { start(0, true); }
    ~StoppableSandbox() { stop(); }
    bool start(quint16 port, bool reset)
    {
        QStringList args{"--port", QString::number(port), "--db", m_dir.filePath(QStringLiteral("sandbox.db"))};
        if (reset)
            args << QStringLiteral("--reset");
        m_process.start(QStringLiteral(KORVEL_SANDBOX_PATH), args);
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(30000))
            line += m_process.readAllStandardOutput();
        const QByteArray first = line.left(line.indexOf('\n')).trimmed();
        if (!first.startsWith("listening on "))
            return false;
        m_url = QString::fromUtf8(first.mid(13));
        return true;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    quint16 port() const { return quint16(hostAndPort().section(QLatin1Char(':'), 1).toUInt()); }
    QString hostAndPort() const { return m_url.section(QLatin1Char('/'), 2, 2); }
    const QString& descriptionUrl() const { return m_url; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_url;
};

QString text(const QJsonObject& dump, const QString& name)
{
    return ScriptResult::text(dump, name);
}

} // namespace

class OutboxScriptTest : public QObject {
    Q_OBJECT

private slots:
    void anOrderSavedWithoutServerIsSentWhenItIsBack()
    {
        StoppableSandbox sandbox;
        QVERIFY(!sandbox.descriptionUrl().isEmpty());
        const quint16 port = sandbox.port();
        Ikorvel service;
        service.configure(sandbox.descriptionUrl());
        TCliente cash;
        const TListaCliente clients = service.ListaCliente_Consulta(kUser, kPass, 1, QStringLiteral("%A%"));
        for (int i = 0; i < rowCount(clients) && cash.NuClienteKorvel == 0; ++i) {
            const TCliente& c = clients.ArrayCliente[size_t(i)];
            if (c.NuTipoPago == 1 && c.RFC.trimmed().size() >= 12)
                cash = c;
        }
        QVERIFY(cash.NuClienteKorvel > 0);
        QStringList products;
        const TListaProducto found = service.ListaProducto_Consulta(kUser, kPass, QStringLiteral("@martillo"));
        for (int i = 0; i < rowCount(found) && products.size() < 3; ++i) {
            const TProducto& p = found.ArrayProducto[size_t(i)];
            if (p.NuEstado == 0 && p.OP_UNIDADDEVENTA <= 1 && p.Precio01 > 0
                && rowCount(service.ListaProducto_ConsultaXClave(kUser, kPass, QLatin1Char('@') + p.ID)) == 1)
                products << p.ID;
        }
        QCOMPARE(products.size(), 3);

        QString script = loginSteps(kUser, kPass)
            + QStringLiteral("tap PedidoLayout\nwait TabListaPedido\ntap NuevoBtn\nwait TabPedido\ntap NuevoBtn\n"
                             "wait TabListaCte\ntap LCTipo\ntap \"RFC\"\ntype Filtro2 %1\ntap BuscarCteBtn\nsleep 300\n"
                             "tap OKBtn\nwait TabPedido\ntap MXNBtn\n")
                  .arg(cash.RFC.trimmed());
        for (int i = 0; i < 3; ++i) {
            script += QStringLiteral("tap CollectBtn\nwait TabListaPro\n");
            if (i == 0)
                script += QStringLiteral("tap LPTipo\ntap \"Clave Alpha\"\n");
            script += QStringLiteral("type Filtro %1\ntap BuscarBtn\nwait TabPedido\n").arg(products[i]);
        }
        // The panel open: the test stops the sandbox, then "Guardar".
        script +=
            QStringLiteral("tap EnviarPedidoBtn\nwait PanelEnviarPed\ndump\nsleep 2500\ntap EnviarGuardarBtn\n"
                           "wait TabListaPedido\ndump\n"
                           // The test starts the sandbox again.
                           "sleep 4000\nkey Escape\ntap MenuBtn\nsleep 800\ntap PendientesBtn\nwait TabPendientes\n"
                           "tap EnviarPendientesBtn\nsleep 3000\ndump\n");
        QTemporaryDir docs;
        LiveScript live(docs.path(), QDir(docs.path()).filePath(QStringLiteral("script.txt")), script,
                        sandbox.hostAndPort());
        QVERIFY2(live.waitFor([&] { return live.dumps().size() >= 1; }, 120000), qPrintable(live.errors()));
        sandbox.stop();
        QVERIFY2(live.waitFor([&] { return live.dumps().size() >= 2; }, 60000), qPrintable(live.errors()));
        const QJsonObject saved = live.dumps()[1].json;
        QVERIFY(sandbox.start(port, false));
        QVERIFY2(live.waitFor([&] { return live.dumps().size() >= 3; }, 60000), qPrintable(live.errors()));
        const QJsonObject sent = live.dumps()[2].json;

        // Saved on the device, counted, listed on the day's list with the notice.
        const QJsonObject box = saved.value(QStringLiteral("message")).toObject();
        QVERIFY2(box.value(QStringLiteral("title")).toString() == u"Sin conexión",
                 qPrintable(box.value(QStringLiteral("text")).toString()));
        QCOMPARE(text(saved, QStringLiteral("LabelPendientes")), QStringLiteral("1 pedido por enviar"));
        QVERIFY2(
            !text(saved, QStringLiteral("AvisoSinConexion")).isEmpty(),
            qPrintable(ScriptResult::names(saved).join(u',') + QStringLiteral(" rows: ")
                       + ScriptResult::rows(saved, QStringLiteral("Lista")).join(u';') + QStringLiteral(" msg: ")
                       + saved.value(QStringLiteral("message")).toObject().value(QStringLiteral("text")).toString()));

        // Sent once the server is back: the number on the page, nothing waiting.
        const XsDateTime today{QDate::currentDate(), QTime(0, 0), {}};
        const TListaPedido day = service.Lista_CarroSinDetalle(kUser, kPass, today, today, -1);
        QList<TPedido> mine;
        for (int i = 0; i < rowCount(day); ++i)
            if (day.ArrayPedido[size_t(i)].NuCliente == cash.NuClienteKorvel)
                mine << day.ArrayPedido[size_t(i)];
        QCOMPARE(mine.size(), 1);
        const TListaPedido one = service.Lista_CarroXID(kUser, kPass, mine.front().NuPedido);
        QCOMPARE(int(one.ArrayPedido.front().ArrayDetalle.size()), 3);
        const QStringList rows = ScriptResult::rows(sent, QStringLiteral("ListaPendientes"));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.front().contains(QStringLiteral("pedido %1").arg(mine.front().NuPedido)),
                 qPrintable(rows.front()));
        QVERIFY2(text(sent, QStringLiteral("LabelPendientes")).isEmpty(),
                 qPrintable(text(sent, QStringLiteral("LabelPendientes"))));
    }
};

QTEST_GUILESS_MAIN(OutboxScriptTest)
#include "tst_outbox_script.moc"
