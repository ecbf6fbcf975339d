// An order's life through the real window (`korvel-movil --script`) against
// the sandbox, as a seller would go: a new order of three lines in dollars
// saved as a quotation, listed under "Cotización", reopened to modify,
// changed and sent as an invoice, processed, and its invoice PDF shared; a
// credit order refused with the server's reason and a delivery date of
// yesterday refused; the app closed in the middle of an order offers it again.
// Each script is one run of the app over the same documents folder; between
// runs the test reads the server to know which row is whose.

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

// Later runs start on the start screen with the settings kept.
QString loginAgain()
{
    return QStringLiteral("wait TabItem1\ntap IngresarBtn\nwait SignInRect\ntype iUser %1\ntype iPass %2\n"
                          "tap SignInRectBTN\nwait TabEmpresa\n")
        .arg(kUser, kPass);
}

// The order list of the step, from the main menu.
QString orderList(const QString& step)
{
    return QStringLiteral("tap PedidoLayout\nwait TabListaPedido\ntap Paso\ntap \"%1\"\nsleep 300\n").arg(step);
}

// A new order for the client found by its RFC, in the currency given.
QString newOrder(const QString& rfc, const QString& currencyButton)
{
    return QStringLiteral("tap PedidoLayout\nwait TabListaPedido\ntap NuevoBtn\nwait TabPedido\ntap NuevoBtn\n"
                          "wait TabListaCte\ntap LCTipo\ntap \"RFC\"\ntype Filtro2 %1\ntap BuscarCteBtn\nsleep 300\n"
                          "tap OKBtn\nwait TabPedido\ntap %2\n")
        .arg(rfc, currencyButton);
}

// One product by its key: found alone, it is added at once and the order shows again.
QString addProduct(const QString& id, bool firstSearch)
{
    QString s = QStringLiteral("tap CollectBtn\nwait TabListaPro\n");
    if (firstSearch)
        s += QStringLiteral("tap LPTipo\ntap \"Clave Alpha\"\n");
    return s + QStringLiteral("type Filtro %1\ntap BuscarBtn\nwait TabPedido\n").arg(id);
}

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

QString messageText(const QJsonObject& dump)
{
    return dump.value(QStringLiteral("message")).toObject().value(QStringLiteral("text")).toString();
}

} // namespace

class OrdersFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;
    Ikorvel m_service;
    TCliente m_cash;
    QStringList m_products;

    // The day's orders of the demo user for the client, newest last.
    QList<TPedido> ordersOf(int nuCliente)
    {
        const XsDateTime today{QDate::currentDate(), QTime(0, 0), {}};
        const TListaPedido day = m_service.Lista_CarroSinDetalle(kUser, kPass, today, today, -1);
        QList<TPedido> out;
        for (int i = 0; i < rowCount(day); ++i)
            if (day.ArrayPedido[size_t(i)].NuCliente == nuCliente)
                out << day.ArrayPedido[size_t(i)];
        std::sort(out.begin(), out.end(), [](const TPedido& a, const TPedido& b) { return a.NuPedido < b.NuPedido; });
        return out;
    }

private slots:
    void initTestCase()
    {
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->running(), qPrintable(m_sandbox->errors()));
        m_service.configure(m_sandbox->descriptionUrl());
        // A cash client with a tax number to find it by, and three products sold by the piece.
        const TListaCliente clients = m_service.ListaCliente_Consulta(kUser, kPass, 1, QStringLiteral("%A%"));
        for (int i = 0; i < rowCount(clients) && m_cash.NuClienteKorvel == 0; ++i) {
            const TCliente& c = clients.ArrayCliente[size_t(i)];
            if (c.NuTipoPago == 1 && c.RFC.trimmed().size() >= 12)
                m_cash = c;
        }
        QVERIFY(m_cash.NuClienteKorvel > 0);
        const TListaProducto products = m_service.ListaProducto_Consulta(kUser, kPass, QStringLiteral("@martillo"));
        for (int i = 0; i < rowCount(products) && m_products.size() < 4; ++i) {
            const TProducto& p = products.ArrayProducto[size_t(i)];
            if (p.NuEstado == 0 && p.OP_UNIDADDEVENTA <= 1 && p.Precio01 > 0
                && rowCount(m_service.ListaProducto_ConsultaXClave(kUser, kPass, QLatin1Char('@') + p.ID)) == 1)
                m_products << p.ID;
        }
        QCOMPARE(m_products.size(), 4);
    }

    void aQuotationBecomesAnInvoice()
    {
        ScriptRun run;
        const QString rfc = m_cash.RFC.trimmed();
        const int before = ordersOf(m_cash.NuClienteKorvel).size();

        // 1. Three lines in dollars, saved as a quotation.
        ScriptResult r = run.play(loginSteps(kUser, kPass) + newOrder(rfc, QStringLiteral("USDBtn"))
                                      + addProduct(m_products[0], true) + addProduct(m_products[1], false)
                                      + addProduct(m_products[2], false)
                                      + QStringLiteral("dump\nshot %1/pedido.png\n").arg(run.documents())
                                      + QStringLiteral("tap EnviarPedidoBtn\nwait PanelEnviarPed\ntap PedidoPaso\n"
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
        r = run.play(loginAgain() + orderList(QStringLiteral("Cotización")) + QStringLiteral("dump\n"),
                     m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        const int row = rowOf(r.dumps.value(0), quotation.NuPedido);
        QVERIFY2(row >= 0, qPrintable(ScriptResult::rows(r.dumps.value(0), QStringLiteral("Lista")).join('\n')));
        QVERIFY(ScriptResult::rows(r.dumps[0], QStringLiteral("Lista"))[row].contains(
            QStringLiteral("  USD  Cotización  ")));
        r = run.play(loginAgain() + orderList(QStringLiteral("Cotización"))
                         + QStringLiteral("tap Lista_%1\ntap ModificarPedidoBtn\nwait TabPedido\ndump\n").arg(row)
                         + addProduct(m_products[3], true)
                         + QStringLiteral("tap EnviarPedidoBtn\nwait PanelEnviarPed\ndump\ntap PedidoPaso\n"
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
        QCOMPARE(messageText(r.dumps[2]), QStringLiteral("Se ha Facturado con Exito"));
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
        r = run.play(loginAgain() + orderList(QStringLiteral("Facturado"))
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
        const QString message = messageText(r.dumps[0]);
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
                + addProduct(m_products[1], false)
                + QStringLiteral("tap EnviarPedidoBtn\nwait PanelEnviarPed\ntap MetodoPago\ntap \"PPD - Crédito\"\n"
                                 "tap EnviarGuardarBtn\nsleep 300\ndump\ntap MsgImg2\n"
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
        QCOMPARE(messageText(r.dumps[1]), QStringLiteral("La fecha de entrega no puede ser menor a la fecha de hoy"));
        QCOMPARE(ordersOf(m_cash.NuClienteKorvel).size(), before);

        // Reopened: the new order offers the draft, which opens with its two lines.
        r = run.play(loginAgain()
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
