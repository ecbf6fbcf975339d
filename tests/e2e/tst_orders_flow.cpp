// An order's life through the real window (`korvel-movil --script`) against
// the sandbox, as a seller would go: a new order of three lines in dollars
// saved as a quotation, listed under "Cotización", reopened to modify,
// changed and sent as an invoice, processed, and its invoice PDF shared; a
// credit order refused with the server's reason and a delivery date of
// yesterday refused; the app closed in the middle of an order offers it again.
// Each script is one run of the app over the same documents folder; between
// runs the test reads the server to know which row is whose.

#include "OrderSandbox.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include "service/Ikorvel.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace korvel;
using namespace korvel::testing;

namespace {

const QString kUser = QStringLiteral("demo");
const QString kPass = QStringLiteral("demo");

// The row of the dumped list that shows this order number.
int rowOf(const QJsonObject& dump, int nuPedido)
{
    const QStringList rows = ScriptResult::rows(dump, QStringLiteral("Lista"));
    const QString prefix = QStringLiteral("%1  ").arg(nuPedido, 6, 10, QLatin1Char('0'));
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].startsWith(prefix))
            return i;
    return -1;
}

} // namespace

class OrdersFlowTest : public QObject, private OrderSandbox {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A cash client with a tax number to find it by, and products sold by the piece.
        const QString missing = startSandbox(kUser, kPass, 4);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void aQuotationBecomesAnInvoice()
    {
        ScriptRun run;
        const QString rfc = m_cash.RFC.trimmed();
        const int before = ordersOf(m_cash.NuClienteKorvel).size();

        // 1. Three lines in dollars, saved as a quotation.
        ScriptResult r = run.play(
            loginSteps(kUser, kPass) + newOrder(rfc, QStringLiteral("USDBtn")) + addProduct(m_products[0], true)
                + addProduct(m_products[1], false) + addProduct(m_products[2], false)
                + QStringLiteral("dump\nshot %1/pedido.png\n").arg(run.documents()) + openSendPanel()
                + QStringLiteral("tap PedidoPaso\n"
                                 "tap \"Generar Cotización\"\ndump\nshot %1/enviar.png\n"
                                 "tap EnviarGuardarBtn\nwait TabListaPedido\ndump\n")
                      .arg(run.documents()),
            m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 3);
        const QJsonObject order = r.dumps[0];
        QCOMPARE(order.value(QStringLiteral("title")).toString(), QStringLiteral("Nuevo Pedido"));
        QCOMPARE(ScriptResult::rows(order, QStringLiteral("ListPed")).size(), 3);
        QCOMPARE(ScriptResult::text(order, QStringLiteral("LabelPedNombre")), m_cash.Nombre);
        QCOMPARE(ScriptResult::text(order, QStringLiteral("MonedaBtn")), QStringLiteral("US$ USD"));
        QCOMPARE(ScriptResult::text(r.dumps[1], QStringLiteral("PedidoPaso")), QStringLiteral("Generar Cotización"));
        QCOMPARE(r.dumps[2].value(QStringLiteral("page")).toString(), QStringLiteral("TabListaPedido"));
        QList<TPedido> mine = ordersOf(m_cash.NuClienteKorvel);
        QCOMPARE(mine.size(), before + 1);
        const TPedido quotation = mine.last();
        QCOMPARE(quotation.NuPaso, 9);
        QCOMPARE(quotation.NuMoneda, 2);
        // Saved: it says so, and the list shows the quotations.
        QCOMPARE(r.dumps[2].value(QStringLiteral("message")).toObject().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Pedido %1 guardado").arg(quotation.NuPedido));
        QCOMPARE(ScriptResult::text(r.dumps[2], QStringLiteral("Paso")), QStringLiteral("Cotización"));

        // 2. Listed under "Cotización", reopened modifiable, a fourth line, sent as an invoice.
        r = run.play(loginAgain(kUser, kPass) + orderList(QStringLiteral("Cotización")) + QStringLiteral("dump\n"),
                     m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        const int row = rowOf(r.dumps.value(0), quotation.NuPedido);
        QVERIFY2(row >= 0, qPrintable(ScriptResult::rows(r.dumps.value(0), QStringLiteral("Lista")).join('\n')));
        QVERIFY(ScriptResult::rows(r.dumps[0], QStringLiteral("Lista"))[row].contains(
            QStringLiteral("  USD  Cotización  ")));
        r = run.play(loginAgain(kUser, kPass) + orderList(QStringLiteral("Cotización"))
                         + QStringLiteral("tap Lista_%1\ntap ModificarPedidoBtn\nwait TabPedido\ndump\n").arg(row)
                         + addProduct(m_products[3], true) + openSendPanel()
                         + QStringLiteral("dump\ntap PedidoPaso\n"
                                          "tap \"Generar Factura\"\ntap EnviarGuardarBtn\nwait TabListaPedido\ndump\n"
                                          "tap MsgImg1\n")
                         // Invoiced, the list shows it among the invoiced ones.
                         + QStringLiteral("dump\n"),
                     m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 4);
        QCOMPARE(r.dumps[0].value(QStringLiteral("title")).toString(), QStringLiteral("Modificar Pedido"));
        QCOMPARE(ScriptResult::rows(r.dumps[0], QStringLiteral("ListPed")).size(), 3);
        QCOMPARE(ScriptResult::text(r.dumps[1], QStringLiteral("PedidoPaso")), QStringLiteral("Generar Cotización"));
        QCOMPARE(ScriptResult::messageText(r.dumps[2]), QStringLiteral("Se ha Facturado con Exito"));
        mine = ordersOf(m_cash.NuClienteKorvel);
        QCOMPARE(mine.size(), before + 1); // modified, not saved again
        const TPedido invoiced = mine.last();
        QCOMPARE(invoiced.NuPedido, quotation.NuPedido);
        QCOMPARE(invoiced.NuPaso, 2);
        QVERIFY(invoiced.FolioVenta > 0);
        QCOMPARE(ScriptResult::text(r.dumps[3], QStringLiteral("Paso")), QStringLiteral("Facturado"));
        const int invoicedRow = rowOf(r.dumps[3], invoiced.NuPedido);
        QVERIFY(invoicedRow >= 0);

        // 3. Its invoice shared.
        r = run.play(loginAgain(kUser, kPass) + orderList(QStringLiteral("Facturado"))
                         + QStringLiteral("tap Lista_%1\ntap ShareFacturaBtn\nsleep 500\ndump\nshot %2/lista.png\n")
                               .arg(invoicedRow)
                               .arg(run.documents()),
                     m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        const QString pdf = run.documents() + QStringLiteral("/Factura_%1.pdf").arg(invoiced.FolioVenta);
        QFile file(pdf);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(pdf));
        QCOMPARE(file.read(5), QByteArray("%PDF-"));
        // The file is handed to the platform; the offscreen platform has no program to take it.
        const QString message = ScriptResult::messageText(r.dumps[0]);
        QVERIFY2(message.isEmpty()
                     || message == QStringLiteral("No se pudo compartir ") + QFileInfo(pdf).absoluteFilePath(),
                 qPrintable(message));
    }

    void refusalsAndTheDraftOfAClosedApp()
    {
        ScriptRun run;
        const QString rfc = m_cash.RFC.trimmed();
        const int before = ordersOf(m_cash.NuClienteKorvel).size();
        // A credit order for a cash client, then a delivery date of yesterday;
        // the draft saved from the product list; the app closes with the order open.
        ScriptResult r = run.play(
            loginSteps(kUser, kPass) + newOrder(rfc, QStringLiteral("MXNBtn")) + addProduct(m_products[0], true)
                + addProduct(m_products[1], false) + openSendPanel() + creditPayment()
                + QStringLiteral("tap EnviarGuardarBtn\nsleep 300\ndump\ntap MsgImg2\n"
                                 "tap MetodoPago\ntap \"PUE - Contado\"\ntap FechaEntregaAnteriorBtn\n"
                                 "tap EnviarGuardarBtn\nsleep 300\ndump\ntap MsgImg2\n"
                                 "tap RegresarPedidoBtn\ntap CollectBtn\nwait TabListaPro\ntap GuardarPedidoBtn\n"
                                 "sleep 300\nkey Back\nwait TabPedido\n"),
            m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 2);
        const QJsonObject credit = r.dumps[0].value(QStringLiteral("message")).toObject();
        QCOMPARE(credit.value(QStringLiteral("title")).toString(), QStringLiteral("Crédito"));
        QCOMPARE(credit.value(QStringLiteral("text")).toString(),
                 QStringLiteral("El cliente no tiene crédito autorizado, solo puede comprar de contado"));
        QCOMPARE(ScriptResult::messageText(r.dumps[1]),
                 QStringLiteral("La fecha de entrega no puede ser menor a la fecha de hoy"));
        QCOMPARE(ordersOf(m_cash.NuClienteKorvel).size(), before);

        // Reopened: the new order offers the draft, which opens with its two lines.
        r = run.play(loginAgain(kUser, kPass)
                         + QStringLiteral("tap PedidoLayout\nwait TabListaPedido\ntap NuevoBtn\n"
                                          "wait PanelPedidoRecuperado\ndump\nshot %1/recuperado.png\n"
                                          "tap AbrirPedidoRecuperadoBtn\nwait TabPedido\ndump\n")
                               .arg(run.documents()),
                     m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 2);
        QCOMPARE(r.dumps[0].value(QStringLiteral("page")).toString(), QStringLiteral("TabListaPedido"));
        QCOMPARE(r.dumps[1].value(QStringLiteral("title")).toString(), QStringLiteral("Nuevo Pedido"));
        QCOMPARE(ScriptResult::text(r.dumps[1], QStringLiteral("LabelPedNombre")), m_cash.Nombre);
        const QStringList lines = ScriptResult::rows(r.dumps[1], QStringLiteral("ListPed"));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains(m_products[0]));
        QVERIFY(lines[1].contains(m_products[1]));
    }
};

QTEST_GUILESS_MAIN(OrdersFlowTest)
#include "tst_orders_flow.moc"
