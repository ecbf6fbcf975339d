// A refusal in the outbox never holds up the orders behind it, through the
// real window: with the catalogue downloaded and the sandbox stopped, an
// order on credit for a client the server refuses credit to is saved into
// the outbox, then one for a client with credit ("2 pedidos por enviar").
// With the sandbox back, "Enviar pendientes" parks the first with the
// server's reason and sends the second (its number on the page, "1 pedido
// por enviar"); the server has the second only. Discarding the parked one
// leaves nothing waiting.

#include "LiveScript.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"
#include "ServiceLookups.h"

#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using namespace korvel::testing;

namespace {

const QString kUser = QStringLiteral("demo");
const QString kPass = QStringLiteral("demo");

// From the order list: a one-line order for a credit client, its send
// panel dumped (a credit client's order is on credit from the start), then
// saved with "Guardar" while the server is away; ends on the order list with
// the box that says it waits on the device.
QString creditOrderSavedOffline(const QString& rfc, const QString& product, bool firstSearch)
{
    return newOrderOnTheList(rfc, QStringLiteral("MXNBtn"), firstSearch) + addProduct(product, firstSearch)
        + openSendPanel() + QStringLiteral("dump\ntap EnviarGuardarBtn\nwait TabListaPedido\nwait msgCaption 30\n");
}

} // namespace

class OutboxRefusalScriptTest : public QObject {
    Q_OBJECT

private slots:
    void aCreditRefusalParksOnlyItsOrder()
    {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.running(), qPrintable(sandbox.errors()));
        Ikorvel service;
        service.configure(sandbox.descriptionUrl());
        // Two credit clients of the demo data: one the server refuses credit to, one it grants.
        QString refusal;
        const TCliente refused = creditClient(service, kUser, kPass, false, &refusal);
        const TCliente granted = creditClient(service, kUser, kPass, true);
        QVERIFY2(refused.NuClienteKorvel > 0, "no credit client of the demo data is refused credit");
        QVERIFY(granted.NuClienteKorvel > 0);
        QVERIFY(!refusal.isEmpty());
        const QStringList products = productsByThePiece(service, kUser, kPass, 2);
        QCOMPARE(products.size(), 2);
        const int refusedBefore = ordersOfToday(service, kUser, kPass, refused.NuClienteKorvel).size();
        const int grantedBefore = ordersOfToday(service, kUser, kPass, granted.NuClienteKorvel).size();

        const QString script = loginSteps(kUser, kPass) + downloadCatalogue()
            + QStringLiteral("dump\n" // 0: the catalogue is in; the test stops the sandbox
                             "sleep 6000\nkey Escape\ntap PedidoLayout\nwait TabListaPedido\n")
            + creditOrderSavedOffline(refused.RFC.trimmed(), products[0], true)  // 1: its panel
            + QStringLiteral("dump\nkey Escape\n")                               // 2: the refused client's order waits
            + creditOrderSavedOffline(granted.RFC.trimmed(), products[1], false) // 3: its panel
            + QStringLiteral("dump\n") // 4: both wait; the test starts the sandbox again
            + QStringLiteral("sleep 5000\nkey Escape\n") + openOutbox()
            + QStringLiteral("tap EnviarPendientesBtn\nwait \"1 pedido por enviar\" 90\ndump\n" // 5: sent and parked
                             "tap ListaPendientesRow0\nwait DescartarPendienteBtn\ndump\n"      // 6: the parked one
                             "tap DescartarPendienteBtn\nwait PreguntaSiBtn\ntap PreguntaSiBtn\nsleep 2000\n"
                             "dump\n"); // 7: discarded
        QTemporaryDir docs;
        LiveScript live(docs.path(), docs.filePath(QStringLiteral("script.txt")), script, sandbox.hostAndPort());
        QVERIFY2(live.waitFor([&] { return live.dumps().size() >= 1; }, 180000), qPrintable(live.errors()));
        sandbox.stop();
        QVERIFY2(live.waitFor([&] { return live.dumps().size() >= 5; }, 180000), qPrintable(live.errors()));
        QVERIFY(sandbox.restart());
        QVERIFY2(live.waitFor([&] { return !live.running(); }, 180000), qPrintable(live.errors()));
        QVERIFY2(live.dumps().size() >= 5, qPrintable(live.errors()));
        auto dump = [&](int i) { return live.dumps()[i].json; };

        // Both on credit, saved on the device while the server was away, and counted.
        for (int i : {1, 3})
            QCOMPARE(ScriptResult::text(dump(i), QStringLiteral("MetodoPago")), QStringLiteral("PPD - Crédito"));
        for (int i : {2, 4})
            QCOMPARE(ScriptResult::message(dump(i)).value(QStringLiteral("title")).toString(),
                     QStringLiteral("Sin conexión"));
        // Saved after calls that found no server (the searches above), each
        // is still kept under the signed-in server and counted.
        QCOMPARE(ScriptResult::text(dump(2), QStringLiteral("LabelPendientes")), QStringLiteral("1 pedido por enviar"));
        QCOMPARE(ScriptResult::text(dump(4), QStringLiteral("LabelPendientes")),
                 QStringLiteral("2 pedidos por enviar"));
        QVERIFY2(live.exitCode() == 0 && live.dumps().size() == 8, qPrintable(live.errors()));

        // The server has the second order only, on credit, with its line.
        QCOMPARE(ordersOfToday(service, kUser, kPass, refused.NuClienteKorvel).size(), refusedBefore);
        const QList<TPedido> sent = ordersOfToday(service, kUser, kPass, granted.NuClienteKorvel);
        QCOMPARE(sent.size(), grantedBefore + 1);
        const TListaPedido stored = service.Lista_CarroXID(kUser, kPass, sent.last().NuPedido);
        QCOMPARE(rowCount(stored), 1);
        QCOMPARE(stored.ArrayPedido.front().MetodoPago, QStringLiteral("PPD"));
        QCOMPARE(int(stored.ArrayPedido.front().ArrayDetalle.size()), 1);
        QCOMPARE(stored.ArrayPedido.front().ArrayDetalle.front().NuProducto.trimmed(), products[1]);

        // The page: the refused order first, parked with the server's reason;
        // the one behind it sent, with its number; one order still waits.
        const QJsonObject after = dump(5);
        QCOMPARE(after.value(QStringLiteral("page")).toString(), QStringLiteral("TabPendientes"));
        QCOMPARE(ScriptResult::text(after, QStringLiteral("LabelPendientes")), QStringLiteral("1 pedido por enviar"));
        const QStringList rows = ScriptResult::rows(after, QStringLiteral("ListaPendientes"));
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows[0].startsWith(refused.Nombre + QStringLiteral("\nRequiere atención · ")), qPrintable(rows[0]));
        QVERIFY2(rows[0].contains(refusal.section(QLatin1Char('\n'), 0, 0)), qPrintable(rows[0]));
        QVERIFY2(rows[1].startsWith(granted.Nombre + QStringLiteral("\nEnviado: pedido %1").arg(sent.last().NuPedido)),
                 qPrintable(rows[1]));
        QVERIFY(ScriptResult::message(after).isEmpty());

        // Opened: the whole reason, and a way to discard it.
        const QJsonObject parked = dump(6);
        QCOMPARE(ScriptResult::text(parked, QStringLiteral("LabelMotivoPendiente")), refusal);
        QVERIFY(ScriptResult::enabled(parked, QStringLiteral("DescartarPendienteBtn")));

        // Discarded: nothing waits, the sent order stays listed, the server unchanged.
        const QJsonObject discarded = dump(7);
        QVERIFY2(!ScriptResult::names(discarded).contains(QStringLiteral("LabelPendientes")),
                 qPrintable(ScriptResult::text(discarded, QStringLiteral("LabelPendientes"))));
        const QStringList left = ScriptResult::rows(discarded, QStringLiteral("ListaPendientes"));
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0], rows[1]);
        QVERIFY(!ScriptResult::enabled(discarded, QStringLiteral("EnviarPendientesBtn")));
        QCOMPARE(ordersOfToday(service, kUser, kPass, refused.NuClienteKorvel).size(), refusedBefore);
        QCOMPARE(ordersOfToday(service, kUser, kPass, granted.NuClienteKorvel).size(), grantedBefore + 1);
    }
};

QTEST_GUILESS_MAIN(OutboxRefusalScriptTest)
#include "tst_outbox_refusal_script.moc"
