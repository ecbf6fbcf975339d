// Capturing an order through the real window against the sandbox: the app
// killed (SIGKILL) at random moments over twenty rounds of capture offers back
// every line the screen showed; a quantity of 0 is refused where it is typed;
// an order sent says so and is shown selected on the list of its step.

#include "LiveScript.h"
#include "OrderSandbox.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include "service/Ikorvel.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace korvel;
using namespace korvel::testing;

namespace {

const QString kUser = QStringLiteral("demo");
const QString kPass = QStringLiteral("demo");

// The product list searched for hammers, from the order.
const QString kHammers =
    QStringLiteral("tap CollectBtn\nwait TabListaPro\ntype Filtro martillo\ntap BuscarBtn\nwait ListaProRow3\n");

QStringList orderLines(const QJsonObject& dump)
{
    return ScriptResult::rows(dump, QStringLiteral("ListPed"));
}

} // namespace

class OrderCaptureScriptTest : public QObject, private OrderSandbox {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A cash client with a tax number to find it by, and products sold by the piece.
        const QString missing = startSandbox(kUser, kPass, 3);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void aSentOrderIsShownSelectedInItsStep()
    {
        ScriptRun run;
        const QString rfc = m_cash.RFC.trimmed();
        const QString send = openSendPanel() + QStringLiteral("tap EnviarGuardarBtn\nwait TabListaPedido\n");
        // Two orders sent as orders ("Enviar como Pedido"), one line, then two.
        const ScriptResult r = run.play(
            loginSteps(kUser, kPass) + newOrder(rfc) + addProduct(m_products[0], true) + send
                + QStringLiteral("dump\ntap MsgImg1\n") + newOrderOnTheList(rfc, QStringLiteral("MXNBtn"), false)
                + addProduct(m_products[1], false) + addProduct(m_products[2], false) + send
                + QStringLiteral("dump\nshot %1/enviado.png\ntap MsgImg1\ntap ModificarPedidoBtn\nwait TabPedido\n"
                                 "dump\n")
                      .arg(run.documents()),
            m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 3);
        const QList<TPedido> mine = ordersOf(m_cash.NuClienteKorvel);
        QVERIFY(mine.size() >= 2);
        const TPedido first = mine[mine.size() - 2];
        const TPedido second = mine.last();
        QCOMPARE(second.NuPaso, 1);

        QCOMPARE(ScriptResult::messageText(r.dumps[0]), QStringLiteral("Pedido %1 guardado").arg(first.NuPedido));
        const QJsonObject& listed = r.dumps[1];
        QCOMPARE(ScriptResult::messageText(listed), QStringLiteral("Pedido %1 guardado").arg(second.NuPedido));
        QCOMPARE(listed.value(QStringLiteral("page")).toString(), QStringLiteral("TabListaPedido"));
        // The order's own step, where both are listed.
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("Paso")), QStringLiteral("En Proceso"));
        const QStringList rows = ScriptResult::rows(listed, QStringLiteral("Lista"));
        QVERIFY2(rows.size() >= 2, qPrintable(rows.join('\n')));
        const QString prefix = QStringLiteral("%1  ").arg(second.NuPedido, 6, 10, QLatin1Char('0'));
        QVERIFY(std::any_of(rows.begin(), rows.end(), [&](const QString& row) { return row.startsWith(prefix); }));
        // The one selected is the order just sent: opened, it has its two lines.
        const QJsonObject& opened = r.dumps[2];
        QCOMPARE(opened.value(QStringLiteral("title")).toString(), QStringLiteral("Consultar Pedido"));
        QCOMPARE(orderLines(opened).size(), 2);
    }

    void aQuantityOfZeroIsRefusedWhereItIsTyped()
    {
        ScriptRun run;
        const ScriptResult r =
            run.play(loginSteps(kUser, kPass) + newOrder(m_cash.RFC.trimmed())
                         + kHammers
                         // The capture bar.
                         + QStringLiteral("type EditCant 0\ntap ListaProRow0\ntap SelProductoBtn\ndump\ntap MsgImg2\n"
                                          "type EditCant 2\ntap SelProductoBtn\nwait TabPedido\n"
                                          // The quantity panel.
                                          "tap ActivarModBtn\nwait EditCantidad\ntype EditCantidad 0\n"
                                          "tap CantidadOKBtn\ndump\ntap MsgImg2\n"
                                          "type EditCantidad 3\ntap CantidadOKBtn\ndump\n"),
                     m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 3);
        QCOMPARE(r.dumps[0].value(QStringLiteral("page")).toString(), QStringLiteral("TabListaPro"));
        QCOMPARE(ScriptResult::messageText(r.dumps[0]), QStringLiteral("La cantidad debe ser mayor a cero"));

        const QJsonObject& panel = r.dumps[1];
        QCOMPARE(ScriptResult::messageText(panel), QStringLiteral("La cantidad debe ser mayor a cero"));
        QVERIFY(ScriptResult::names(panel).contains(QStringLiteral("PanelCantidad")));
        QCOMPARE(orderLines(panel).size(), 1);
        QVERIFY2(orderLines(panel)[0].contains(u"\n2 "), qPrintable(orderLines(panel)[0]));

        const QJsonObject& changed = r.dumps[2];
        QVERIFY(!ScriptResult::names(changed).contains(QStringLiteral("PanelCantidad")));
        QVERIFY2(orderLines(changed)[0].contains(u"\n3 "), qPrintable(orderLines(changed)[0]));
    }

    // Each round starts the app on the draft the last one left, adds hammers
    // line after line and is killed at a random moment; the draft the next
    // round opens must hold every line a dump had shown by then. A line
    // reaches the screen at the next frame and the disk a few milliseconds
    // after it is added, so only what was shown 100 ms before the kill is
    // held against the draft.
    void killedAtRandomMomentsEveryShownLineIsOffered()
    {
        constexpr int kRounds = 20;
        constexpr int kLinesPerRound = 40;
        constexpr qint64 kSettleMs = 100;
        QRandomGenerator random(20261213);
        ScriptRun run;
        QString lines;
        for (int i = 0; i < kLinesPerRound; ++i)
            lines += QStringLiteral("tap ListaProRow%1\ntap SelProductoBtn\nwait TabPedido\ndump\n"
                                    "tap CollectBtn\nwait TabListaPro\n")
                         .arg(i % 4);
        QStringList shown;  // the lines of the last dump held against the next draft
        QStringList rounds; // lines shown before a kill / lines the next round was offered
        for (int round = 0; round < kRounds; ++round) {
            const QString start = round == 0 ? loginSteps(kUser, kPass) + newOrder(m_cash.RFC.trimmed())
                                             : loginAgain(kUser, kPass)
                    + QStringLiteral("tap PedidoLayout\nwait TabListaPedido\ntap NuevoBtn\n"
                                     "wait AbrirPedidoRecuperadoBtn\ntap AbrirPedidoRecuperadoBtn\nwait TabPedido\n"
                                     "dump\n");
            LiveScript live(run.documents(), run.documents() + QStringLiteral("/round-%1.txt").arg(round),
                            start + kHammers + lines + QStringLiteral("sleep 600000\n"), m_sandbox->hostAndPort());
            // The draft offered: every line shown before the last kill, in order.
            const int firstCapture = round == 0 ? 0 : 1;
            QVERIFY2(live.waitFor([&] { return live.dumps().size() >= firstCapture + 1; }, 120000),
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(live.errors())));
            if (round > 0) {
                const QStringList offered = orderLines(live.dumps()[0].json);
                QVERIFY2(offered.size() >= shown.size() && offered.mid(0, shown.size()) == shown,
                         qPrintable(QStringLiteral("round %1: %2 lines shown, %3 offered")
                                        .arg(round)
                                        .arg(shown.size())
                                        .arg(offered.size())));
                rounds.last() += QStringLiteral("/%1").arg(offered.size());
            }
            // Killed at a random moment of the capture.
            const qint64 killAt = live.dumps()[firstCapture].readAtMs + random.bounded(2500);
            live.waitFor([&] { return live.now() >= killAt; }, 60000);
            QVERIFY2(live.running(), qPrintable(live.errors()));
            live.kill();
            for (const LiveScript::Dump& d : live.dumps())
                if (d.readAtMs + kSettleMs <= killAt && d.json.value(QStringLiteral("page")).toString() == u"TabPedido")
                    shown = orderLines(d.json);
            rounds << QString::number(shown.size());
        }
        qInfo("lines shown before each kill / offered by the next round: %s", qPrintable(rounds.join(u' ')));
    }
};

QTEST_GUILESS_MAIN(OrderCaptureScriptTest)
#include "tst_order_capture_script.moc"
