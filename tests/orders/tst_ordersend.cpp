// Orders through the order screens' controllers against the sandbox, with a
// proxy in between that can lose the answer of a save: a quotation saved,
// listed, reopened, changed and invoiced with its documents fetched; a credit
// refused with the server's reason; a save whose answer is lost never
// stored twice; and lines priced from the local catalogue checked against
// the live prices before anything is saved.

#include "AppParts.h"
#include "CuttingProxy.h"
#include "SandboxProcess.h"

#include "orders/DraftStore.h"
#include "products/Pricing.h"
#include "util/Formatting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using korvel::testing::AppParts;
using namespace korvel::Pages;
using korvel::testing::CuttingProxy;
using korvel::testing::SandboxProcess;

namespace {

constexpr int kTaskMs = 30000;

struct App : AppParts {
    OrderEditorController& editor = *features.orderEditor();
    OrderListController& list = *features.orderList();
    OrderSendPanel& send = *editor.send();

    bool idle() { return AppParts::idle(kTaskMs); }

    // Logs in through the start screen, then talks to the server through the proxy.
    bool logIn(const QString& description, quint16 proxyPort)
    {
        if (!AppParts::logIn(description))
            return false;
        service.setEndpoint(QUrl(QStringLiteral("http://127.0.0.1:%1/WSKorvel.dll/soap/Ikorvel").arg(proxyPort)));
        return true;
    }

    TCliente clientPaying(int tipoPago)
    {
        const TListaCliente found =
            service.ListaCliente_Consulta(session.user(), session.pass(), 1, QStringLiteral("%A%"));
        for (int i = 0; i < rowCount(found); ++i) {
            const TCliente& c = found.ArrayCliente[size_t(i)];
            if (c.NuTipoPago == tipoPago && c.NuClienteKorvel > 0)
                return c;
        }
        return {};
    }

    QList<PickedProduct> products(int n)
    {
        QList<PickedProduct> out;
        const TListaProducto found =
            service.ListaProducto_Consulta(session.user(), session.pass(), QStringLiteral("@martillo"));
        for (int i = 0; i < rowCount(found) && out.size() < n; ++i) {
            const TProducto& p = found.ArrayProducto[size_t(i)];
            if (p.NuEstado != 0 || p.Precio01 <= 0 || p.OP_UNIDADDEVENTA > 1)
                continue;
            // Quantities differ from order to order: two orders of one test never look the same.
            static int serial = 0;
            PickedProduct pick;
            pick.product = p;
            pick.quantity = ++serial;
            pick.price = p.Precio01;
            out << pick;
        }
        return out;
    }

    // A new order of `lines` lines for the client, in the currency given.
    void capture(const TCliente& c, int lines, Currency currency = Currency::Pesos)
    {
        nav.MenuListaPedidos();
        idle();
        messages.MsgImg1Click();
        nav.NuevoBtnClick();
        if (list.draftPanelVisible())
            list.CerrarPedidoRecuperadoBtnClick();
        editor.setOrderClient(c);
        currency == Currency::Pesos ? messages.MXNBtnClick() : messages.USDBtnClick();
        for (const PickedProduct& p : products(lines))
            editor.AgregarProducto(p);
    }

    bool save(SendOperation operation)
    {
        messages.MsgImg1Click();
        if (!send.visible())
            editor.EnviarPedidoBtnClick();
        send.setOperacion(int(operation));
        editor.GuardarBtnClick();
        return idle();
    }

    // The day's orders of this user for the client.
    QList<TPedido> ordersOf(int nuCliente)
    {
        const XsDateTime today{QDate::currentDate(), QTime(0, 0), {}};
        const TListaPedido day = service.Lista_CarroSinDetalle(session.user(), session.pass(), today, today, -1);
        QList<TPedido> out;
        for (int i = 0; i < rowCount(day); ++i)
            if (day.ArrayPedido[size_t(i)].NuCliente == nuCliente
                && day.ArrayPedido[size_t(i)].NuUser == session.nuUser())
                out << day.ArrayPedido[size_t(i)];
        return out;
    }

    QString message() const { return messages.msgVisible() ? messages.msgCaption() : QString(); }
};

bool isPdfFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

} // namespace

class OrderSendTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;

    quint16 sandboxPort() const { return quint16(m_sandbox->hostAndPort().section(QLatin1Char(':'), 1).toUInt()); }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->running(), qPrintable(m_sandbox->errors()));
    }

    void aQuotationListedReopenedChangedAndInvoiced()
    {
        CuttingProxy proxy(sandboxPort());
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), proxy.port()));
        const TCliente cash = a.clientPaying(1);
        QVERIFY(cash.NuClienteKorvel > 0);
        a.capture(cash, 3, Currency::Dollars);
        QCOMPARE(a.editor.lineCount(), 3);
        QCOMPARE(a.send.metodo(), 0); // a cash client: "PUE - Contado"

        QVERIFY(a.save(SendOperation::GenerarCotizacion));
        QCOMPARE(a.nav.page(), TabListaPedido);
        QCOMPARE(a.editor.entry(), OrderEntry::None);
        const QList<TPedido> saved = a.ordersOf(cash.NuClienteKorvel);
        QCOMPARE(saved.size(), 1);
        // It says so, and the list shows it selected among the quotations.
        QCOMPARE(a.message(), QStringLiteral("Pedido %1 guardado").arg(saved.first().NuPedido));
        QCOMPARE(a.list.paso(), int(OrderListController::Cotizacion));
        QVERIFY(a.list.currentIndex() >= 0);
        QCOMPARE(a.list.ListaPedidosDia().ArrayPedido[size_t(a.list.currentIndex())].NuPedido, saved.first().NuPedido);
        const TPedido quotation = saved.first();
        QCOMPARE(quotation.NuPaso, 9);
        QCOMPARE(quotation.NuMoneda, 2);
        QCOMPARE(quotation.MetodoPago + quotation.FormaPago + quotation.UsoCFDI, QStringLiteral("PUE99G03"));

        // Listed under "Cotización"; picking the same filter again asks nothing.
        a.list.PasoChange(OrderListController::Cotizacion);
        QVERIFY(a.idle());
        a.list.PasoChange(OrderListController::Cotizacion);
        QVERIFY(!a.shell.tasks()->busy());
        int row = -1;
        for (int i = 0; i < a.list.orders()->count(); ++i)
            if (a.list.ListaPedidosDia().ArrayPedido[size_t(i)].NuPedido == quotation.NuPedido)
                row = i;
        QVERIFY(row >= 0);
        QVERIFY(a.list.orders()->rowAt(row)->text.startsWith(
            QStringLiteral("%1  USD  Cotización  PUE/99/G03\n").arg(quotation.NuPedido, 6, 10, QLatin1Char('0'))));
        QVERIFY(a.list.openVisible());

        // Shared and mailed as a quotation.
        a.list.setCurrentIndex(row);
        a.list.CompartirPedidoBtnClick();
        QVERIFY(a.idle());
        const QString quotationPdf = a.dir.filePath(QStringLiteral("Cotizacion_%1.pdf").arg(quotation.NuPedido));
        QVERIFY2(isPdfFile(quotationPdf), qPrintable(a.message()));
        QCOMPARE(a.launcher.openedUrls.last(), QUrl::fromLocalFile(quotationPdf));
        a.list.EmailPedidoBtnClick();
        QVERIFY(a.idle());
        QVERIFY(a.launcher.openedUrls.last().toString().startsWith(QStringLiteral("mailto:")));
        QVERIFY(a.launcher.openedUrls.last()
                    .toString(QUrl::FullyDecoded)
                    .contains(QStringLiteral("Le estoy enviado un Pedido")));

        // Reopened modifiable, with its operation.
        a.list.ModificarPedidoBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(a.editor.entry(), OrderEntry::Modify);
        QCOMPARE(a.nav.title(), QStringLiteral("Modificar Pedido"));
        QCOMPARE(a.send.operation(), SendOperation::GenerarCotizacion);
        QCOMPARE(a.editor.lineCount(), 3);
        QVERIFY(a.editor.printVisible());

        // Changed and sent as an invoice: processed at once.
        a.editor.AgregarProducto(a.products(4).last());
        QCOMPARE(a.editor.lineCount(), 4);
        QVERIFY(a.save(SendOperation::GenerarFactura));
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Pedido"));
        QCOMPARE(a.message(), QStringLiteral("Se ha Facturado con Exito"));
        QCOMPARE(a.messages.msgKind(), 1);
        QCOMPARE(a.nav.page(), TabListaPedido);
        QCOMPARE(a.ordersOf(cash.NuClienteKorvel).size(), 1);

        // The invoice: listed under "Facturado", its PDF shared.
        a.messages.MsgImg1Click();
        a.list.PasoChange(OrderListController::Facturado);
        QVERIFY(a.idle());
        row = -1;
        for (int i = 0; i < a.list.orders()->count(); ++i)
            if (a.list.ListaPedidosDia().ArrayPedido[size_t(i)].NuPedido == quotation.NuPedido)
                row = i;
        QVERIFY(row >= 0);
        const int folio = a.list.ListaPedidosDia().ArrayPedido[size_t(row)].FolioVenta;
        QVERIFY(folio > 0);
        QVERIFY(a.list.facturaEnabled());
        a.list.setCurrentIndex(row);
        a.list.ShareFacturaBtnClick();
        QVERIFY(a.idle());
        const QString invoicePdf = a.dir.filePath(QStringLiteral("Factura_%1.pdf").arg(folio));
        QVERIFY2(isPdfFile(invoicePdf), qPrintable(a.message()));
        QCOMPARE(a.launcher.openedUrls.last(), QUrl::fromLocalFile(invoicePdf));
        QCOMPARE(proxy.savesSeen(), 1);
    }

    void invoicingFromTheList()
    {
        CuttingProxy proxy(sandboxPort());
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), proxy.port()));
        const TCliente cash = a.clientPaying(1);
        a.capture(cash, 1);
        QVERIFY(a.save(SendOperation::EnviarPedido));
        QVERIFY(a.idle());
        QCOMPARE(a.list.paso(), int(OrderListController::EnProceso)); // the order's own step
        a.messages.MsgImg1Click();
        QVERIFY(a.list.generarFacturaEnabled());
        a.list.setCurrentIndex(a.list.orders()->count() - 1);
        const int nuPedido = a.list.ListaPedidosDia().ArrayPedido.back().NuPedido;
        a.list.GenerarFacturaBtnClick();
        QCOMPARE(a.list.question()->text(), QStringLiteral("¿Desea Facturar el Pedido?"));
        a.list.question()->SiBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(a.message(), QString()); // no message after a success
        // Processed: a second processing is refused with the server's code.
        const ProcessResult again = procesarCarro(a.service, a.session.user(), a.session.pass(), nuPedido, 2);
        QCOMPARE(procesarCarroMessage(again.code), QStringLiteral("Error. El pedido no esta En Proceso"));
    }

    void aTicketHasNoInvoiceToShare()
    {
        CuttingProxy proxy(sandboxPort());
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), proxy.port()));
        a.capture(a.clientPaying(1), 1);
        QVERIFY(a.save(SendOperation::GenerarTicket));
        QCOMPARE(a.message(), QStringLiteral("Se ha generado Ticket con Exito"));
        a.messages.MsgImg1Click();
        a.list.PasoChange(OrderListController::Facturado);
        QVERIFY(a.idle());
        a.list.setCurrentIndex(a.list.orders()->count() - 1);
        const int folio = a.list.ListaPedidosDia().ArrayPedido.back().FolioVenta;
        QVERIFY(folio > 0);
        const int opened = a.launcher.openedUrls.size();
        a.list.ShareFacturaBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(a.message(), QStringLiteral("El CFDI aun No esta Timbrado"));
        QVERIFY(!QFile::exists(a.dir.filePath(QStringLiteral("Factura_%1.pdf").arg(folio))));
        QCOMPARE(a.launcher.openedUrls.size(), opened);
    }

    void clientReportsMapAndCall()
    {
        CuttingProxy proxy(sandboxPort());
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), proxy.port()));
        const TCliente client = a.clientPaying(2);
        QVERIFY(client.NuClienteKorvel > 0);
        const int year = QDate::currentDate().year();
        auto request = [&](ClientReportRequest::Kind kind, ClientReportRequest::Destination destination,
                           const TCliente& c) {
            a.messages.MsgImg1Click();
            ClientReportRequest rq;
            rq.client = c;
            rq.kind = kind;
            rq.destination = destination;
            emit a.handoffs.clientReportRequested(rq);
            return a.idle();
        };
        using Kind = ClientReportRequest::Kind;
        using Destination = ClientReportRequest::Destination;

        QVERIFY(request(Kind::AgedBalances, Destination::Open, client));
        const QString aged = a.dir.filePath(QStringLiteral("AntiguedadSaldos_%1.pdf").arg(client.NuClienteKorvel));
        QVERIFY2(isPdfFile(aged), qPrintable(a.message()));
        QCOMPARE(a.launcher.openedUrls.last(), QUrl::fromLocalFile(aged)); // opened, no mail composed

        QVERIFY(request(Kind::AccountStatement, Destination::Mail, client));
        const QString statement =
            a.dir.filePath(QStringLiteral("EstadoCuenta_%1_%2.pdf").arg(client.NuClienteKorvel).arg(year));
        QVERIFY2(isPdfFile(statement), qPrintable(a.message()));
        const QString mail = a.launcher.openedUrls.last().toString(QUrl::PrettyDecoded);
        QVERIFY2(mail.startsWith(QStringLiteral("mailto:")) && mail.contains(QStringLiteral("Estado de Cuenta")),
                 qPrintable(mail));

        TCliente unknown = client;
        unknown.NuClienteKorvel = 987654;
        QVERIFY(request(Kind::AgedBalances, Destination::Share, unknown));
        QCOMPARE(a.message(), QStringLiteral("No hay Datos"));
        QVERIFY(!QFile::exists(a.dir.filePath(QStringLiteral("AntiguedadSaldos_987654.pdf"))));

        // The map: by the coordinates when the client has them; the second map by the address only.
        a.messages.MsgImg1Click();
        TCliente located = client;
        located.Latitud = 21.125;
        located.Longitud = -101.686;
        emit a.handoffs.clientMapRequested(located, true);
        QVERIFY(a.launcher.openedUrls.last().toString().contains(QStringLiteral("mlat=21.12500000")));
        emit a.handoffs.clientMapRequested(located, false);
        QVERIFY(a.launcher.openedUrls.last().toString().contains(QStringLiteral("search?query=")));

        // Calling: the dialer gets the digits; no telephone or no dialer is said so.
        TCliente phone = client;
        phone.Telefono = QStringLiteral("(477) 712-4580");
        emit a.handoffs.clientCallRequested(phone);
        QCOMPARE(a.launcher.openedUrls.last(), QUrl(QStringLiteral("tel:4777124580")));
        phone.Telefono.clear();
        emit a.handoffs.clientCallRequested(phone);
        QCOMPARE(a.message(), QStringLiteral("No cuenta con número telefonico"));
        a.launcher.accepts = false;
        phone.Telefono = QStringLiteral("4777124580");
        emit a.handoffs.clientCallRequested(phone);
        QCOMPARE(a.message(), QStringLiteral("Servicio de Marcado no disponible"));
    }

    void aCreditOrderIsRefusedWithTheServersReason()
    {
        CuttingProxy proxy(sandboxPort());
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), proxy.port()));
        const TCliente cash = a.clientPaying(1);
        a.capture(cash, 1);
        a.editor.EnviarPedidoBtnClick();
        a.send.MetodoPagoChange(1); // "PPD - Crédito" for a cash-only client
        QVERIFY(a.save(SendOperation::EnviarPedido));
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Crédito"));
        QCOMPARE(a.message(), QStringLiteral("El cliente no tiene crédito autorizado, solo puede comprar de contado"));
        QVERIFY(a.send.visible());
        QCOMPARE(a.editor.entry(), OrderEntry::New);
        QCOMPARE(proxy.savesSeen(), 0);
        // Pulling the list while an order with a client is under way does not reload it.
        a.editor.RegresarBtnClick();
        a.nav.MenuListaPedidos();
        QVERIFY(a.idle());
        a.list.ListaPullRefresh();
        QVERIFY(!a.shell.tasks()->busy());
    }

    // Lines priced from the local catalogue are checked before the save:
    // a changed price stops it, the line takes the live price and the user
    // is told both; the next "Guardar" sends what the user saw. A line the
    // user priced (not from the catalogue) is never repriced.
    void cataloguePricesAreCheckedBeforeSaving()
    {
        CuttingProxy proxy(sandboxPort());
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), proxy.port()));
        const TCliente cash = a.clientPaying(1);
        const int before = a.ordersOf(cash.NuClienteKorvel).size();
        a.capture(cash, 0);
        QList<PickedProduct> picks = a.products(3);
        QCOMPARE(picks.size(), 3);
        // What the product list shows for this order now.
        const PricingContext context = pricingContext(a.session, a.editor.pricing());
        QList<double> live;
        for (PickedProduct& p : picks) {
            live << newLinePrice(p.product, LinePriceInput{}, context).precio;
            p.price = live.back();
        }
        picks[0].price += 3.25; // the catalogue was older than this price
        picks[0].priceFromCatalogue = true;
        picks[1].priceFromCatalogue = true; // same as the live one
        picks[2].price += 2;                // the user's own price
        for (const PickedProduct& p : picks)
            a.editor.AgregarProducto(p);
        QCOMPARE(a.editor.pricedOffline().size(), 2);
        const double staleTotal = a.editor.PedidoActual().Total;

        QVERIFY(a.save(SendOperation::EnviarPedido));
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Precios"));
        const QString told = a.message();
        QVERIFY2(told.contains(moneyText(picks[0].price)) && told.contains(moneyText(live[0])), qPrintable(told));
        QCOMPARE(proxy.savesSeen(), 0);
        QCOMPARE(a.ordersOf(cash.NuClienteKorvel).size(), before);
        const TArrayDetalle& lines = a.editor.PedidoActual().ArrayDetalle;
        QVERIFY2(told.contains(lines[0].Producto) && !told.contains(lines[1].Producto), qPrintable(told));
        QCOMPARE(lines[0].Precio, live[0]);
        QCOMPARE(lines[1].Precio, live[1]);
        QCOMPARE(lines[2].Precio, live[2] + 2);
        QVERIFY(a.editor.PedidoActual().Total < staleTotal);
        QVERIFY(a.editor.pricedOffline().isEmpty());
        QCOMPARE(a.editor.entry(), OrderEntry::New);

        // Saved as the user now sees it.
        QVERIFY(a.save(SendOperation::EnviarPedido));
        const QList<TPedido> after = a.ordersOf(cash.NuClienteKorvel);
        QCOMPARE(after.size(), before + 1);
        const TListaPedido stored = a.service.Lista_CarroXID(a.session.user(), a.session.pass(), after.last().NuPedido);
        QCOMPARE(rowCount(stored), 1);
        const TArrayDetalle& kept = stored.ArrayPedido.front().ArrayDetalle;
        QCOMPARE(int(kept.size()), 3);
        QCOMPARE(kept[0].Precio, live[0]);
        QCOMPARE(kept[2].Precio, live[2] + 2);
    }

    void aLostAnswerIsLookedUpNotResent_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("then");
        QTest::newRow("answer-cut-before") << int(CuttingProxy::Mode::CutBeforeAnswer) << QStringLiteral("found");
        QTest::newRow("answer-cut-within") << int(CuttingProxy::Mode::CutMidAnswer) << QStringLiteral("found");
        QTest::newRow("request-cut") << int(CuttingProxy::Mode::DropSave) << QStringLiteral("ask");
        QTest::newRow("server-gone") << int(CuttingProxy::Mode::CutBeforeAnswerThenRefuse)
                                     << QStringLiteral("unconfirmed");
    }

    void aLostAnswerIsLookedUpNotResent()
    {
        QFETCH(int, mode);
        QFETCH(QString, then);
        CuttingProxy proxy(sandboxPort());
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), proxy.port()));
        const TCliente cash = a.clientPaying(1);
        const int before = a.ordersOf(cash.NuClienteKorvel).size();
        a.capture(cash, 2);
        emit a.handoffs.saveDraftRequested();
        QVERIFY(a.idle());
        proxy.setMode(CuttingProxy::Mode(mode));
        QVERIFY(a.save(SendOperation::EnviarPedido));

        if (then == u"ask") {
            // Not on the server: the user chooses to send again.
            QVERIFY(a.editor.question()->visible());
            QVERIFY(a.editor.saveUnconfirmed());
            QCOMPARE(a.ordersOf(cash.NuClienteKorvel).size(), before);
            proxy.setMode(CuttingProxy::Mode::Forward);
            a.editor.question()->SiBtnClick();
            QVERIFY(a.idle());
        } else if (then == u"unconfirmed") {
            // The server cannot be asked: nothing is resent; the next "Guardar" asks first.
            QVERIFY2(a.message().contains(QStringLiteral("no se pudo comprobar")), qPrintable(a.message()));
            QVERIFY(a.send.visible());
            QVERIFY(!a.send.saving());
            QVERIFY(a.editor.saveUnconfirmed());
            proxy.setMode(CuttingProxy::Mode::Forward);
            QVERIFY(a.save(SendOperation::EnviarPedido));
        }
        const QList<TPedido> after = a.ordersOf(cash.NuClienteKorvel);
        QCOMPARE(after.size(), before + 1);
        if (then != u"ask")
            QCOMPARE(a.message(),
                     QStringLiteral("El pedido ya fue registrado con el número %1").arg(after.last().NuPedido));
        QVERIFY(!a.editor.saveUnconfirmed());
        QCOMPARE(a.editor.entry(), OrderEntry::None);
        QCOMPARE(a.nav.page(), TabListaPedido);
        QVERIFY(!DraftStore(a.dir.path()).exists()); // the saved order's draft is dropped
        qInfo("saves seen by the proxy: %d, forwarded to the server: %d", proxy.savesSeen(), proxy.savesForwarded());
        // The app sends a save once, and so does the HTTP layer beneath it
        // (it would resend a POST whose connection closed before the answer);
        // a save that never reached the server is sent again only when the
        // user says so.
        QCOMPARE(proxy.savesSeen(), then == u"ask" ? 2 : 1);
        QCOMPARE(proxy.savesForwarded(), 1);
    }
};

QTEST_MAIN(OrderSendTest)
#include "tst_ordersend.moc"
