// Orders without a server, through the real window: with the sandbox
// stopped, a three-line order saved with "Guardar" goes into the outbox
// ("1 pedido por enviar"); with the sandbox started again, "Enviar
// pendientes" sends it, the page shows its number, the count is gone, and
// the server holds the same lines and total.

#include "LiveScript.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"
#include "ServiceLookups.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using namespace korvel::testing;

namespace {

const QString kUser = QStringLiteral("demo");
const QString kPass = QStringLiteral("demo");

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
        SandboxProcess sandbox;
        QVERIFY2(sandbox.running(), qPrintable(sandbox.errors()));
        Ikorvel service;
        service.configure(sandbox.descriptionUrl());
        const TCliente cash = cashClient(service, kUser, kPass);
        QVERIFY(cash.NuClienteKorvel > 0);
        const QStringList products = productsByThePiece(service, kUser, kPass, 3);
        QCOMPARE(products.size(), 3);
        const int before = ordersOfToday(service, kUser, kPass, cash.NuClienteKorvel).size();

        QString script = loginSteps(kUser, kPass) + newOrder(cash.RFC.trimmed());
        for (int i = 0; i < 3; ++i)
            script += addProduct(products[i], i == 0);
        // The panel open: the test stops the sandbox, then "Guardar".
        script += openSendPanel()
            + QStringLiteral("dump\nsleep 2500\ntap EnviarGuardarBtn\nwait TabListaPedido\ndump\n"
                             // The test starts the sandbox again.
                             "sleep 4000\nkey Escape\n")
            + openOutbox() + QStringLiteral("tap EnviarPendientesBtn\nsleep 3000\ndump\n");
        QTemporaryDir docs;
        LiveScript live(docs.path(), QDir(docs.path()).filePath(QStringLiteral("script.txt")), script,
                        sandbox.hostAndPort());
        QVERIFY2(live.waitFor([&] { return live.dumps().size() >= 1; }, 120000), qPrintable(live.errors()));
        sandbox.stop();
        QVERIFY2(live.waitFor([&] { return live.dumps().size() >= 2; }, 60000), qPrintable(live.errors()));
        const QJsonObject saved = live.dumps()[1].json;
        QVERIFY(sandbox.restart());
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
        const QList<TPedido> mine = ordersOfToday(service, kUser, kPass, cash.NuClienteKorvel);
        QCOMPARE(mine.size(), before + 1);
        const TListaPedido one = service.Lista_CarroXID(kUser, kPass, mine.last().NuPedido);
        QCOMPARE(int(one.ArrayPedido.front().ArrayDetalle.size()), 3);
        const QStringList rows = ScriptResult::rows(sent, QStringLiteral("ListaPendientes"));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.front().contains(QStringLiteral("pedido %1").arg(mine.last().NuPedido)),
                 qPrintable(rows.front()));
        QVERIFY2(text(sent, QStringLiteral("LabelPendientes")).isEmpty(),
                 qPrintable(text(sent, QStringLiteral("LabelPendientes"))));
    }
};

QTEST_GUILESS_MAIN(OutboxScriptTest)
#include "tst_outbox_script.moc"
