// The product and client screens' controllers against the sandbox, without a
// window: searches by key, barcode and description with their prices, a
// search without results and one that fails, the stock query's refusal,
// pick requests answered on their own replies only, and what the file
// buttons ask of the other screens.

#include "AppParts.h"
#include "SandboxProcess.h"

#include "products/ClientListModel.h"
#include "products/Pricing.h"

#include <QSignalSpy>
#include <QTest>

using namespace korvel;
using korvel::testing::AppParts;
using korvel::testing::SandboxProcess;

namespace {

// Test application built on AppParts, holding references to the product and client search
// controllers taken from its features.
struct App : AppParts {
    ProductSearchController& products = *features.productSearch();
    ClientSearchController& clients = *features.clientSearch();

    // Runs one product search as the screen would: dismiss a message left by an earlier step,
    // choose the kind, set the text and press search; it returns idle()'s result, which the tests
    // require before reading the list.
    bool search(ProductSearchKind kind, const QString& text)
    {
        messages.MsgImg1Click();
        products.LPTipoChange(int(kind), false);
        products.setFilterText(text);
        products.BuscarBtnClick();
        return idle();
    }

    // Reads a row's detail text from the controller's list model, the same text the list shows.
    QString detail(int row) const { return products.model()->index(row).data(ProductListModel::DetailRole).toString(); }
};

// Builds a pick request with a fixed title; pricing defaults to no order and the way back to
// TabPedido. The reply is passed as a pointer, and each test keeps its reply object alive for the
// whole test.
ProductPickRequest productRequest(ProductPickPurpose purpose, ProductPickReply* reply, const OrderPricing& pricing = {},
                                  Page back = Pages::TabPedido)
{
    ProductPickRequest r;
    r.purpose = purpose;
    r.title = QStringLiteral("Para > Productos");
    r.pricing = pricing;
    r.back = back;
    r.reply = reply;
    return r;
}

// An order that is active and has a client, the state in which a pick hands a line over;
// productRequest's default pricing is neither.
OrderPricing activeOrder(Currency currency = Currency::Pesos)
{
    OrderPricing order;
    order.active = order.hasClient = true;
    order.currency = currency;
    return order;
}

} // namespace

class ProductScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;

private slots:
    void initTestCase()
    {
        // Expected texts are built with QLocale(), so the default locale is fixed before any test
        // formats a number.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // One sandbox server serves every test; if it does not start, initTestCase fails with the
        // sandbox's errors and QtTest skips the tests.
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->running(), qPrintable(m_sandbox->errors()));
    }

    void keySearchByABoxBarcodeShowsThatUnit()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        // A description search first finds a product whose box barcode the key search can then
        // use; the sandbox lists it first with UXC5 of 1728.
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("desarmador plano")));
        QVERIFY(a.products.count() >= 4);
        const TProducto five = a.products.ProductosBuscados().ArrayProducto.front();
        QCOMPARE(five.UXC5, 1728.0);

        QVERIFY(a.search(ProductSearchKind::ClaveNum, five.Barcode3));
        QCOMPARE(a.products.count(), 1);
        QCOMPARE(a.products.currentIndex(), 0); // a single result is selected
        // An empty order keeps prices in the product's currency, matching a list shown without a
        // pick request.
        const PricingContext c = pricingContext(a.session, {});
        // Same layout as the box row of entryDetail: stock in boxes, Unidad3, level 3 price times
        // UXC3, raw with "+ IVA", then the category.
        const QString expected = QLocale().toString(five.Existencia / five.UXC3, 'f', 2) + QStringLiteral(" ")
            + five.Unidad3 + QStringLiteral("  $ ") + QLocale().toString(GetPrecioCte(five, 3, c) * five.UXC3, 'f', 2)
            + QStringLiteral(" + IVA - ") + five.Categoria;
        QCOMPARE(a.detail(0), expected);
        QCOMPARE(a.products.filterText(), QString()); // found: the text is cleared
    }

    void descriptionPricesAreInTheOrderCurrencyWithTaxes()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("vendedor"), QStringLiteral("vende123")));
        ProductPickReply reply;
        const OrderPricing dollars = activeOrder(Currency::Dollars);
        // The pick request comes before the search so the list is priced for a dollar order.
        emit a.handoffs.productPickRequested(productRequest(ProductPickPurpose::OrderLine, &reply, dollars));
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("martillo")));
        QVERIFY(a.products.count() > 1);
        const PricingContext c = pricingContext(a.session, dollars);
        QCOMPARE(c.letters[0], QStringLiteral("B")); // the seller's own letters
        const TProducto& first = a.products.ProductosBuscados().ArrayProducto.front();
        const double price = GetPrecioCteImp(first, 1, c);
        // The upper bound Precio02 holds only because the price was divided by the exchange rate;
        // in pesos with taxes it would exceed that column.
        QVERIFY(price > 0 && price < first.Precio02); // in dollars
        // The list shows the same price with two decimals in the current locale.
        QVERIFY2(a.detail(0).contains(QStringLiteral("$ ") + QLocale().toString(price, 'f', 2)),
                 qPrintable(a.detail(0)));
    }

    void noResultsAndFailuresKeepTheList()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("martillo")));
        // Row count of a successful search, which the searches with no result and with a failure
        // below must leave unchanged.
        const int listed = a.products.count();
        QVERIFY(listed > 0);

        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("zzqqxx")));
        QCOMPARE(a.products.filterText(), QStringLiteral("zzqqxx")); // put back
        QCOMPARE(a.products.count(), listed);
        QVERIFY(a.products.listVisible());
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("No se encontraron productos"));

        // A server that cannot be reached: "Error" with the reason; the list stays usable.
        a.service.setEndpoint(QUrl(QStringLiteral("http://127.0.0.1:9/soap")));
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("pinza")));
        QVERIFY(a.messages.msgVisible());
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Error"));
        // The caption starts with "Error: " and carries the failure reason after it.
        QVERIFY(a.messages.msgCaption().startsWith(u"Error: "));
        QCOMPARE(a.products.filterText(), QStringLiteral("pinza"));
        QCOMPARE(a.products.count(), listed);
        QVERIFY(a.products.listVisible());
    }

    void clientFoundByItsTradeNameSaysSo()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        a.clients.LCTipoChange(0, false);
        a.clients.setFilterText(QStringLiteral("ferre"));
        a.clients.BuscarCteBtnClick();
        QVERIFY(a.idle());
        QVERIFY(a.clients.count() > 0);
        QCOMPARE(a.clients.filterText(), QStringLiteral("ferre")); // kept after the search
        // Counts rows whose Nombre lacks the text, so they can only have matched on the trade
        // name.
        int byTradeName = 0;
        for (int i = 0; i < a.clients.count(); ++i) {
            const TCliente& c = a.clients.ClientesBuscados().ArrayCliente[std::size_t(i)];
            if (c.Nombre.contains(u"FERRE", Qt::CaseInsensitive))
                continue;
            // Matched by its trade name only: the row shows it.
            ++byTradeName;
            const QString text = a.clients.model()->index(i).data(ClientListModel::TextRole).toString();
            QVERIFY2(text.contains(u"FERRE", Qt::CaseInsensitive), qPrintable(text));
        }
        // At least one such row must exist, or the loop checked nothing.
        QVERIFY(byTradeName > 0);
    }

    void emptySearchesSayWhatHappened()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        // A blank pattern is refused before any request, with a prompt to type something.
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("  ")));
        QVERIFY(a.messages.msgVisible());
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("Escriba qué buscar"));
        a.messages.MsgImg1Click();

        // The client search refuses an empty pattern the same way, without waiting for the server.
        a.clients.setFilterText(QString());
        a.clients.BuscarCteBtnClick();
        QVERIFY(a.messages.msgVisible());
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("Escriba qué buscar"));
        a.messages.MsgImg1Click();

        // A pattern with no matches keeps the typed text so it can be corrected.
        a.clients.setFilterText(QStringLiteral("zzqqxxnadie"));
        a.clients.BuscarCteBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("No se encontraron clientes"));
        QCOMPARE(a.clients.filterText(), QStringLiteral("zzqqxxnadie"));
        a.messages.MsgImg1Click();

        // "Imprimir" with no product chosen.
        a.products.ImprimirBtnClick();
        QVERIFY(a.messages.msgVisible());
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("Seleccione un Producto"));
    }

    void stockQueryRefusedWithoutAccess()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("martillo")));
        // MasBtnClick opens the product file for row 0 of the list.
        a.products.MasBtnClick(0);
        ProductFileController& file = *a.features.productFile();
        QCOMPARE(file.view().clave, a.products.ProductosBuscados().ArrayProducto.front().ID);
        file.ExistenciaBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Existencia"));
        QVERIFY(a.messages.msgCaption().contains(u"Saldo Existencia: "));
        a.messages.MsgImg1Click();
        // The same query with the credentials of a driver, who has no product module.
        a.session.setCredentials(QStringLiteral("chofer"), QStringLiteral("ruta123"));
        file.ExistenciaBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("No se tiene acceso"));
    }

    void aProductPickAnswersOnlyItsOwnRequester()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        ProductPickReply order, count;
        QSignalSpy toOrder(&order, &ProductPickReply::picked);
        QSignalSpy toCount(&count, &ProductPickReply::picked);
        // An order that takes no lines: "Agregar" hands nothing over.
        emit a.handoffs.productPickRequested(productRequest(ProductPickPurpose::OrderLine, &order));
        // A pick request switches to the product list under the request's title and shows the
        // capture fields.
        QCOMPARE(a.nav.page(), Pages::TabListaPro);
        QCOMPARE(a.nav.title(), QStringLiteral("Para > Productos"));
        QVERIFY(a.products.captureVisible());
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("desarmador plano")));
        a.products.setCurrentIndex(0);
        // With an inactive order, "Agregar" emits nothing.
        a.products.SelProductoBtnClick();
        QCOMPARE(toOrder.count(), 0);

        // A new request on the same reply replaces the first; with an active order the selected
        // row goes out.
        emit a.handoffs.productPickRequested(productRequest(ProductPickPurpose::OrderLine, &order, activeOrder()));
        a.products.setCurrentIndex(0);
        a.products.setQuantity(QStringLiteral("2"));
        a.products.SelProductoBtnClick();
        QCOMPARE(toOrder.count(), 1);
        const auto pick = toOrder.last().at(0).value<PickedProduct>();
        QCOMPARE(pick.product.ID, a.products.ProductosBuscados().ArrayProducto.front().ID);
        // Level 1 is the piece; requestedUnit 0 marks a line from the list's button rather than
        // from a unit of the product file.
        QCOMPARE(pick.unitLevel, 1);
        QCOMPARE(pick.requestedUnit, 0); // "Agregar" of the list
        QCOMPARE(pick.quantity, 2.0);
        QCOMPARE(pick.price, pick.product.Precio01); // demo sells unit 1 at letter A, no order currency change

        // A later request takes over: its lines go to it alone, and a late
        // answer of the earlier requester moves nothing.
        emit a.handoffs.productPickRequested(productRequest(ProductPickPurpose::CountLine, &count, {}, Pages::TabTI));
        a.products.setCurrentIndex(0);
        a.products.SelProductoBtnClick();
        QCOMPARE(toOrder.count(), 1);
        QCOMPARE(toCount.count(), 1);
        QCOMPARE(toCount.last().at(0).value<PickedProduct>().price, 0.0); // a count has no price
        // setSwitchAC(false) turns "Auto cerrar" off, as the comments below name it.
        a.settings.setSwitchAC(false);
        // The superseded order reply accepts its old line; selection 0 and quantity 2 below show
        // that nothing moved.
        order.accept(toOrder.last().at(0).value<PickedProduct>());
        QCOMPARE(a.products.currentIndex(), 0);
        QCOMPARE(a.products.quantity(), QStringLiteral("2"));
        const auto counted = toCount.last().at(0).value<PickedProduct>();
        count.accept(counted); // "Auto cerrar" off: on to the next product
        QCOMPARE(a.products.currentIndex(), 1);
        // Moving on to the next product resets the quantity to 1.
        QCOMPARE(a.products.quantity(), QStringLiteral("1"));
        QCOMPARE(a.nav.page(), Pages::TabListaPro);
        a.settings.setSwitchAC(true);
        count.accept(counted); // on: back to the requester's page
        QCOMPARE(a.nav.page(), Pages::TabTI);
        QCOMPARE(a.nav.title(), QStringLiteral("Toma Inventario"));

        // A plain look-up hands nothing over, and Back leads to the main menu.
        a.nav.ArticulosBtnClick();
        QCOMPARE(a.nav.title(), QStringLiteral("Productos"));
        QVERIFY(!a.products.captureVisible());
        a.products.setCurrentIndex(0);
        a.products.SelProductoBtnClick();
        QCOMPARE(toCount.count(), 1);
        // With no requester, Back goes to the main menu page.
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), Pages::TabEmpresa);
        QCOMPARE(a.nav.title(), QStringLiteral("Menú Principal"));
    }

    void aLineNotTakenLeavesTheListAsItWas()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        ProductPickReply order;
        QSignalSpy handed(&order, &ProductPickReply::picked);
        emit a.handoffs.productPickRequested(productRequest(ProductPickPurpose::OrderLine, &order, activeOrder()));
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("desarmador plano")));
        a.products.setCurrentIndex(0);
        const TProducto p = a.products.ProductosBuscados().ArrayProducto.front();
        // The later check on uFiltro needs a box barcode.
        QVERIFY(!p.Barcode3.isEmpty());
        // The box button of the file; the order refuses the line (it answers nothing).
        a.products.addFromProductFile({3, QStringLiteral("Default"), QString(), QString()}, QStringLiteral("1"));
        const auto box = handed.last().at(0).value<PickedProduct>();
        QCOMPARE(box.unitLevel, 3);
        // requestedUnit 3 and fromProductFile tell the order that the line came from the file's
        // box button.
        QCOMPARE(box.requestedUnit, 3);
        QVERIFY(box.fromProductFile);
        // "Agregar" of the list is still the piece: the refused box did not become the list's unit.
        a.products.SelProductoBtnClick();
        QCOMPARE(handed.last().at(0).value<PickedProduct>().unitLevel, 1);
        // The list's unit is still the upper-cased description typed in the search.
        QCOMPARE(a.products.uFiltro(), QStringLiteral("DESARMADOR PLANO"));
        // Taken, the box's barcode is the list's unit from then on, and the file goes back to the list.
        a.nav.open(Pages::TabPro);
        order.accept(box);
        // After the accept uFiltro holds the box barcode in upper case, so "Agregar" sends unit 3.
        QCOMPARE(a.products.uFiltro(), p.Barcode3.toUpper());
        QCOMPARE(a.nav.page(), Pages::TabListaPro);
        a.products.SelProductoBtnClick();
        QCOMPARE(handed.last().at(0).value<PickedProduct>().unitLevel, 3);
    }

    void aFilterPickAnswersOnOkAndGoesBack()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        ProductPickReply reply;
        QSignalSpy chosen(&reply, &ProductPickReply::filterChosen);
        emit a.handoffs.productPickRequested(
            productRequest(ProductPickPurpose::Filter, &reply, {}, Pages::TabEstadisticaMenu));
        QVERIFY(!a.products.captureVisible());
        QVERIFY(!a.nav.screen().okVisible); // nothing listed yet
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("desarmador plano")));
        QVERIFY(a.nav.screen().okVisible);
        a.nav.OKBtnClick(); // nothing selected: nothing chosen, the list stays
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(a.nav.page(), Pages::TabListaPro);
        a.products.setCurrentIndex(1);
        a.nav.OKBtnClick();
        // One filterChosen carries the selected product's key, unit 1 name and entry text, and the
        // screen returns to the request's page.
        QCOMPARE(chosen.count(), 1);
        const TProducto& p = a.products.ProductosBuscados().ArrayProducto[1];
        const auto filter = chosen.last().at(0).value<ProductFilter>();
        QCOMPARE(filter.id, p.ID);
        QCOMPARE(filter.unit, p.Unidad);
        QCOMPARE(filter.name, productEntryText(p));
        QCOMPARE(a.nav.page(), Pages::TabEstadisticaMenu);
        QCOMPARE(a.nav.title(), QStringLiteral("Estadísticas"));
    }

    void aClientPickAnswersItsReplyOnce()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        ClientPickReply reply;
        QSignalSpy picked(&reply, &ClientPickReply::picked);
        ClientPickRequest request;
        request.title = QStringLiteral("Cobranza > Cliente");
        request.back = Pages::TabCobranza;
        request.reply = &reply;
        emit a.handoffs.clientPickRequested(request);
        QCOMPARE(a.nav.page(), Pages::TabListaCte);
        QCOMPARE(a.nav.title(), QStringLiteral("Cobranza > Cliente"));
        a.clients.LCTipoChange(0, false);
        a.clients.setFilterText(QStringLiteral("castillo"));
        a.clients.BuscarCteBtnClick();
        QVERIFY(a.idle());
        QVERIFY(a.clients.count() > 1);
        QVERIFY(a.nav.screen().okVisible);
        a.nav.OKBtnClick(); // nothing selected
        // OK with no client selected shows a prompt and emits nothing.
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("Debe seleccionar un Cliente"));
        a.clients.setCurrentIndex(1);
        a.nav.OKBtnClick();
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.last().at(0).value<TCliente>().NuClienteKorvel,
                 a.clients.ClientesBuscados().ArrayCliente[1].NuClienteKorvel);
        // Answered: the list picks nothing more until the next request.
        a.nav.OKBtnClick();
        QCOMPARE(picked.count(), 1);
        // OK is hidden once the request is answered.
        QVERIFY(!a.nav.screen().okVisible);
    }

    void aPickRefusedByTheModulesIsDropped()
    {
        App a;
        UserGrant grant;
        grant.modulos = QStringLiteral("FFTTTTTTTTTT"); // no products, no clients
        a.session.setGrant(grant);
        // Marked as logged in without logIn, so only the grant's modules decide and no server is
        // contacted.
        a.session.setLogged(true);
        ProductPickReply products;
        emit a.handoffs.productPickRequested(productRequest(ProductPickPurpose::OrderLine, &products, activeOrder()));
        // The refused product pick shows an "Acceso" message and does not change the page.
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Acceso"));
        QVERIFY(a.nav.page() != Pages::TabListaPro);
        QVERIFY(!a.products.captureVisible());
        ClientPickReply clients;
        ClientPickRequest request;
        request.reply = &clients;
        emit a.handoffs.clientPickRequested(request);
        QVERIFY(a.nav.page() != Pages::TabListaCte);
        // okPicks is false: the refused client request does not arm the list's OK.
        QVERIFY(!a.clients.request().okPicks());
    }

    void fileButtonsAskForTheSelectedEntry()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("demo"), QStringLiteral("demo")));
        Handoffs* h = a.shell.handoffs();
        QSignalSpy reports(h, &Handoffs::clientReportRequested);
        QSignalSpy histories(h, &Handoffs::clientHistoryRequested);
        QSignalSpy maps(h, &Handoffs::clientMapRequested);
        a.clients.LCTipoChange(0, false);
        a.clients.setFilterText(QStringLiteral("castillo"));
        a.clients.BuscarCteBtnClick();
        QVERIFY(a.idle());
        QVERIFY(a.clients.count() > 1);
        a.clients.setCurrentIndex(1);
        const int chosen = a.clients.ClientesBuscados().ArrayCliente[1].NuClienteKorvel;
        ClientFileController& file = *a.features.clientFile();

        // The destination starts on e-mail and cycles open, share, e-mail.
        using D = ClientReportRequest::Destination;
        const QList<D> cycle{D::Mail, D::Open, D::Share, D::Mail};
        // Each press of the ageing-balance report sends the current destination, then
        // DestinoReporteBtnClick moves to the next; four checks cover one full cycle back to Mail.
        for (D expected : cycle) {
            QCOMPARE(D(file.reportDestination()), expected);
            file.AntiguedadSaldosBtnClick();
            QCOMPARE(reports.last().at(0).value<ClientReportRequest>().destination, expected);
            file.DestinoReporteBtnClick();
        }
        // One press of MonedaReporteBtnClick switches the report currency to dollars for the
        // statement that follows.
        file.MonedaReporteBtnClick();
        file.EstadoCuentaBtnClick();
        const auto statement = reports.last().at(0).value<ClientReportRequest>();
        QCOMPARE(statement.kind, ClientReportRequest::Kind::AccountStatement);
        QCOMPARE(statement.currency, Currency::Dollars);
        // Every request below carries the client selected at row 1.
        QCOMPARE(statement.client.NuClienteKorvel, chosen);
        file.MapaBtnClick(true);
        QCOMPARE(maps.last().at(0).value<TCliente>().NuClienteKorvel, chosen);
        file.HistoriaPagosBtnClick();
        QCOMPARE(histories.last().at(0).value<TCliente>().NuClienteKorvel, chosen);
        // The history request's second argument names which history, payments here.
        QCOMPARE(histories.last().at(1).value<ClientHistory>(), ClientHistory::Payments);

        // Spies made after the client checks so only product-file requests are counted.
        QSignalSpy photos(h, &Handoffs::productPhotoRequested);
        QSignalSpy purchases(h, &Handoffs::clientPurchaseHistoryRequested);
        QVERIFY(a.idle()); // the report fetched by the orders side
        QVERIFY(a.search(ProductSearchKind::Descripcion, QStringLiteral("desarmador plano")));
        a.products.setCurrentIndex(0);
        ProductFileController& product = *a.features.productFile();
        // The product file page is opened before its buttons are pressed.
        a.shell.navigator()->open(Pages::TabPro);
        product.DesplegarFotoBtnClick();
        QCOMPARE(photos.count(), 1);
        QVERIFY(photos.last().at(1).toBool()); // tapped: its messages show
        // The client's purchases need an order client.
        product.CteHistoriaCompraBtnClick();
        // No pick request with an order client exists yet, so nothing is sent.
        QCOMPARE(purchases.count(), 0);
        ProductPickReply reply;
        // An active order request gives the file an order client; the request moves to the list,
        // so the file page is opened again.
        emit a.handoffs.productPickRequested(productRequest(ProductPickPurpose::OrderLine, &reply, activeOrder()));
        a.products.setCurrentIndex(0);
        a.shell.navigator()->open(Pages::TabPro);
        product.CteHistoriaCompraBtnClick();
        QCOMPARE(purchases.count(), 1);
        QCOMPARE(purchases.last().at(0).value<TProducto>().ID, a.products.ProductosBuscados().ArrayProducto.front().ID);
    }

    void clientSearchSendsTheUpperCasedPattern()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl(), QStringLiteral("vendedor"), QStringLiteral("vende123")));
        a.clients.LCTipoChange(0, false);
        a.clients.setFilterText(QStringLiteral("perez"));
        a.clients.BuscarCteBtnClick();
        QVERIFY(a.idle());
        const QByteArray request = a.service.lastRequest();
        // The typed pattern is sent upper-cased between % signs, and the body also carries a field
        // with the value 1.
        QVERIFY2(request.contains("%PEREZ%"), request.constData());
        QVERIFY(request.contains(">1</Field>"));
    }
};

QTEST_MAIN(ProductScreensTest)
#include "tst_productscreens.moc"
