// Prices captured from the local catalogue are checked before the order
// leaves, through the real window: with the catalogue downloaded and the
// sandbox stopped, a two-line order is captured from the catalogue; the
// company raises one product's prices meanwhile. With the sandbox back,
// "Guardar" sends nothing: a box shows that product's old and new price and
// the line takes the new one. The next "Guardar" saves the order with the
// price the user saw.

#include "LiveScript.h"
#include "SandboxDatabase.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"
#include "ServiceLookups.h"

#include "util/Formatting.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using namespace korvel::testing;

namespace {

const QString kUser = QStringLiteral("demo");
const QString kPass = QStringLiteral("demo");

// Every price column of the product raised by a quarter and a peso.
bool raisePrices(const QString& databaseFile, const QString& id)
{
    SandboxDatabase db(databaseFile);
    if (!db.open())
        return false;
    QStringList columns;
    for (int i = 1; i <= 20; ++i)
        columns << QStringLiteral("Precio%1 = round(Precio%1 * 1.25 + 1, 2)").arg(i, 2, 10, QLatin1Char('0'));
    db.exec(QStringLiteral("UPDATE productos SET %1 WHERE ID = ?").arg(columns.join(QStringLiteral(", "))), {id});
    return db.value(QStringLiteral("SELECT changes()")).toInt() == 1;
}

} // namespace

class OutboxPricesScriptTest : public QObject {
    Q_OBJECT

private slots:
    void aChangedPriceIsShownBeforeTheOrderIsSaved()
    {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.running(), qPrintable(sandbox.errors()));
        Ikorvel service;
        service.configure(sandbox.descriptionUrl());
        const TCliente cash = cashClient(service, kUser, kPass);
        QVERIFY(cash.NuClienteKorvel > 0);
        const QStringList products = productsByThePiece(service, kUser, kPass, 2);
        QCOMPARE(products.size(), 2);
        const int before = ordersOfToday(service, kUser, kPass, cash.NuClienteKorvel).size();

        const QString script = loginSteps(kUser, kPass) + downloadCatalogue()
            + QStringLiteral("dump\n" // 0: the catalogue is in; the test stops the sandbox and raises a price
                             "sleep 6000\nkey Escape\ntap PedidoLayout\nwait TabListaPedido\n")
            + newOrderOnTheList(cash.RFC.trimmed()) + addProduct(products[0], true) + addProduct(products[1], false)
            + openSendPanel()
            + QStringLiteral("dump\n" // 1: captured offline; the test starts the sandbox again
                             "sleep 5000\ntap EnviarGuardarBtn\nwait msgCaption 60\ndump\n" // 2: the prices box
                             "key Escape\nwait PanelEnviarPed\ntap EnviarGuardarBtn\nwait TabListaPedido 60\n"
                             "sleep 500\ndump\n"); // 3: saved
        QTemporaryDir docs;
        LiveScript live(docs.path(), docs.filePath(QStringLiteral("script.txt")), script, sandbox.hostAndPort());
        QVERIFY2(live.waitFor([&] { return live.dumps().size() >= 1; }, 180000), qPrintable(live.errors()));
        sandbox.stop();
        QVERIFY(raisePrices(sandbox.databaseFile(), products[0]));
        QVERIFY2(live.waitFor([&] { return live.dumps().size() >= 2; }, 180000), qPrintable(live.errors()));
        QVERIFY(sandbox.restart());
        QVERIFY2(live.waitFor([&] { return !live.running(); }, 180000), qPrintable(live.errors()));
        QVERIFY2(live.exitCode() == 0 && live.dumps().size() == 4, qPrintable(live.errors()));
        auto dump = [&](int i) { return live.dumps()[i].json; };

        // Nothing was sent with the catalogue's price: the box shows the one
        // line whose price changed, old and new.
        const QJsonObject box = ScriptResult::message(dump(2));
        QCOMPARE(box.value(QStringLiteral("title")).toString(), QStringLiteral("Precios"));
        const QString told = box.value(QStringLiteral("text")).toString();
        const QStringList changed = told.split(u'\n').filter(QStringLiteral(" → "));
        QCOMPARE(changed.size(), 1);
        const QRegularExpressionMatch prices =
            QRegularExpression(QStringLiteral(": (\\S+) → (\\S+)$")).match(changed.front());
        QVERIFY2(prices.hasMatch() && prices.captured(1) != prices.captured(2), qPrintable(told));

        // Saved once, with the price the box showed; the other line as captured.
        const QList<TPedido> after = ordersOfToday(service, kUser, kPass, cash.NuClienteKorvel);
        QCOMPARE(after.size(), before + 1);
        const TListaPedido stored = service.Lista_CarroXID(kUser, kPass, after.last().NuPedido);
        QCOMPARE(rowCount(stored), 1);
        const TArrayDetalle& lines = stored.ArrayPedido.front().ArrayDetalle;
        QCOMPARE(int(lines.size()), 2);
        QCOMPARE(lines[0].NuProducto.trimmed(), products[0]);
        QCOMPARE(moneyText(lines[0].Precio), prices.captured(2));
        QVERIFY(!told.contains(lines[1].Producto));
        QCOMPARE(ScriptResult::message(dump(3)).value(QStringLiteral("title")).toString(), QStringLiteral("Pedido"));
        QVERIFY(!ScriptResult::names(dump(3)).contains(QStringLiteral("LabelPendientes")));
    }
};

QTEST_GUILESS_MAIN(OutboxPricesScriptTest)
#include "tst_outbox_prices_script.moc"
