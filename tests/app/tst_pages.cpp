// The feature pages through their controllers, without a window: every back
// move, the product and client requests each page sends, the add button of
// the order list, and each page's part of the common refresh.

#include "AppParts.h"

#include <QTest>

#include <functional>

using namespace korvel;
using korvel::testing::AppParts;
using namespace korvel::Pages;

namespace {

// App is AppParts with grantAll() called in its constructor, so every test starts from it.
struct App : AppParts {
    App() { grantAll(); }
};

using Setup = std::function<void(App&)>;

} // namespace

// Registering Setup as a metatype lets a std::function be placed in a QTest data column.
Q_DECLARE_METATYPE(Setup)

class PagesTest : public QObject {
    Q_OBJECT

private slots:
    void back_data()
    {
        // Each row gives the starting page, a setup that puts the app in the right context, the
        // page Back must reach, and the title expected there; an empty title is not checked.
        QTest::addColumn<int>("from");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("title");
        // The none setup does nothing, so Back from the page is tested with no prior context.
        const Setup none = [](App&) {};
        // The search button of a page: that page's request.
        auto searchFrom = [](Page page) {
            return [page](App& a) {
                a.nav.showPage(page);
                a.nav.CollectBtnClick();
            };
        };
        // The collection page's new button asks for a client, which gives the client list its
        // collection context.
        const Setup collectionClient = [](App& a) {
            a.nav.CobranzaBtnClick();
            a.features.collection()->NuevoCobranzaBtnClick();
        };
        // A row helper; its title defaults to empty, which skips the title check.
        auto row = [](const char* n, Page from, Setup s, Page to, const char* title = "") {
            QTest::newRow(n) << int(from) << s << int(to) << QString::fromUtf8(title);
        };
        // The same product list page is reached from the order, the inventory count, statistics
        // and purchases, and its Back goes to each of them in turn.
        row("product-file-order-request", TabPro, searchFrom(TabPedido), TabListaPro, "Pedido > Productos");
        row("product-file-lookup", TabPro, none, TabListaPro, "Productos");
        row(
            "product-list-lookup", TabListaPro, [](App& a) { a.nav.ArticulosBtnClick(); }, TabEmpresa,
            "Menú Principal");
        row(
            "product-list-order", TabListaPro,
            [](App& a) {
                a.features.orderEditor()->setEntry(OrderEntry::New);
                a.nav.showPage(TabPedido);
                a.nav.CollectBtnClick();
            },
            TabPedido, "Nuevo Pedido");
        row("product-list-inventory", TabListaPro, searchFrom(TabTI), TabTI, "Toma Inventario");
        row(
            "product-list-statistics", TabListaPro,
            [](App& a) { a.features.statisticsMenu()->FiltroXProdcutoRectClick(); }, TabEstadisticaMenu,
            "Estadísticas");
        row(
            "product-list-purchases", TabListaPro,
            [](App& a) { a.features.purchaseHistory()->BuscarProductoBtnClick(); }, TabCompra, "Compras");
        row(
            "client-list-lookup", TabListaCte, [](App& a) { a.nav.ClientesBtnClick(); }, TabEmpresa, "Menú Principal");
        row(
            "client-list-order", TabListaCte, [](App& a) { a.features.orderEditor()->NuevoPedidoBtnClick(); },
            TabPedido);
        row("client-list-collection", TabListaCte, collectionClient, TabCobranza, "Cobranza");
        row("client-file", TabCte, collectionClient, TabListaCte, "Cobranza > Cliente");
        row("order", TabPedido, none, TabListaPedido, "Lista Pedidos");
        row("invoice-history", TabFacturas, none, TabCte, "Cliente > Expediente");
    }

    void back()
    {
        QFETCH(int, from);
        QFETCH(Setup, setup);
        QFETCH(int, to);
        QFETCH(QString, title);
        // A fresh App per row means no context leaks between rows.
        App a;
        setup(a);
        a.nav.showPage(Page(from));
        // Validar runs before backVisible is read, so the toolbar state matches the shown page.
        a.nav.Validar();
        QVERIFY(a.nav.screen().backVisible);
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), Page(to));
        if (!title.isEmpty())
            QCOMPARE(a.nav.title(), title);
        // No Back step may end in a message box.
        QVERIFY(!a.shell.messages()->msgVisible());
    }

    void pagesAskForProductsWithTheirOwnTitleAndCapture_data()
    {
        QTest::addColumn<Setup>("request");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("capture");
        // Each row gives a way to open the product list, the title the list must show, and whether
        // its capture part is visible.
        QTest::newRow("order") << Setup([](App& a) {
            a.features.orderEditor()->setEntry(OrderEntry::New);
            a.nav.showPage(TabPedido);
            a.nav.CollectBtnClick();
        }) << "Pedido > Productos"
                               << true;
        QTest::newRow("inventory") << Setup([](App& a) {
            a.nav.TomaInventarioBtnClick();
            a.features.inventoryCount()->setFolioLista(7);
            a.nav.CollectBtnClick();
        }) << "Toma Inventario > Productos"
                                   << true;
        QTest::newRow("statistics") << Setup([](App& a) {
            a.nav.MenuEstadistica();
            a.nav.CollectBtnClick();
        }) << "Filtro > Productos" << false;
        QTest::newRow("purchases") << Setup([](App& a) { a.features.purchaseHistory()->BuscarProductoBtnClick(); })
                                   << "Compra > Sucursal" << false;
        // Main menu tile 2 opens the product list as a plain look-up.
        QTest::newRow("main-menu") << Setup([](App& a) { a.nav.MenuTileClick(2); }) << "Productos" << false;
    }

    void pagesAskForProductsWithTheirOwnTitleAndCapture()
    {
        QFETCH(Setup, request);
        QFETCH(QString, title);
        QFETCH(bool, capture);
        App a;
        request(a);
        QCOMPARE(a.nav.page(), TabListaPro);
        QCOMPARE(a.nav.title(), title);
        QCOMPARE(a.features.productSearch()->captureVisible(), capture);
        // The product file goes back to the list under the same title.
        a.nav.open(TabPro);
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), TabListaPro);
        QCOMPARE(a.nav.title(), title);
    }

    void onlyTheOrderAndAPlainLookUpShowTheOrdersPrices()
    {
        App a;
        OrderEditorController& editor = *a.features.orderEditor();
        ProductSearchController& products = *a.features.productSearch();
        editor.setEntry(OrderEntry::New);
        TCliente client;
        // The order's client has price letter "B", and the USD button sets the currency to
        // dollars, so both can be seen in the pricing below.
        client.NuClienteKorvel = 7;
        client.NuPrecio = QStringLiteral("B");
        editor.setOrderClient(client);
        a.messages.USDBtnClick();
        // The main menu's list: the order in progress sets the letter and the currency.
        a.nav.MenuTileClick(2);
        QCOMPARE(products.request().purpose, ProductPickPurpose::Lookup);
        QCOMPARE(products.request().pricing.clientLetter, QStringLiteral("B"));
        QCOMPARE(products.request().pricing.currency, Currency::Dollars);
        QVERIFY(products.request().pricing.active);
        // A count is no sale: the user's own prices.
        a.nav.TomaInventarioBtnClick();
        a.features.inventoryCount()->setFolioLista(7);
        // The count's search button makes a CountLine request, and it carries no client.
        a.nav.CollectBtnClick();
        QCOMPARE(products.request().purpose, ProductPickPurpose::CountLine);
        QVERIFY(!products.request().pricing.hasClient);
        // Once the order is closed a look-up has no order prices either.
        editor.CerrarPedido();
        a.nav.ArticulosBtnClick();
        QVERIFY(!products.request().pricing.hasClient);
    }

    void theCollectionClientListGoesBackToTheCollection()
    {
        App a;
        a.nav.CobranzaBtnClick();
        // The new button on the collection page opens the client list in its collection context.
        a.nav.NuevoBtnClick();
        QCOMPARE(a.nav.page(), TabListaCte);
        QCOMPARE(a.nav.title(), QStringLiteral("Cobranza > Cliente"));
        QVERIFY(a.nav.screen().backVisible);
        // FormKeyDown returns true when it handles the key; here the Back key returns to the
        // collection page.
        QVERIFY(a.nav.FormKeyDown(Qt::Key_Back));
        QCOMPARE(a.nav.page(), TabCobranza);
        QCOMPARE(a.nav.title(), QStringLiteral("Cobranza"));
        // The main menu's client list is a plain look-up again.
        a.nav.ClientesBtnClick();
        QCOMPARE(a.nav.title(), QStringLiteral("Clientes"));
        // Opened from the main menu, the client list accepts no picks; it is a plain look-up
        // again.
        QVERIFY(!a.features.clientSearch()->request().okPicks());
    }

    void newOrderFromTheOrderList()
    {
        App a;
        OrderEditorController& editor = *a.features.orderEditor();
        a.nav.MenuListaPedidos();
        // The order list offers its add button.
        QVERIFY(a.nav.screen().nuevoVisible);
        // A modified order in dollars is closed first; the new one is in pesos.
        editor.setEntry(OrderEntry::Modify);
        editor.setCurrency(Currency::Dollars);
        // With a modified order in dollars, the add button closes that order and starts a new one
        // in pesos.
        a.nav.NuevoBtnClick();
        QCOMPARE(editor.entry(), OrderEntry::New);
        QCOMPARE(editor.currency(), Currency::Pesos);
        QCOMPARE(a.nav.page(), TabPedido);
        QCOMPARE(a.nav.title(), QStringLiteral("Nuevo Pedido"));
        // Without a client the order page offers add, not search.
        QVERIFY(a.nav.screen().nuevoVisible);
        QVERIFY(!a.nav.screen().collectVisible);
        QVERIFY(!editor.pricing().active);
    }

    void pagesAddTheirToolbarButtons()
    {
        App a;
        a.nav.CobranzaBtnClick();
        // The collection page shows add while it has no client.
        QVERIFY(a.nav.screen().nuevoVisible); // no collection client yet
        a.nav.TomaInventarioBtnClick();
        QVERIFY(!a.nav.screen().collectVisible); // no open list
        // Setting a list folio of 7 makes the search button appear. Reiniciar resets the folio to
        // 0, which hides the button again.
        a.features.inventoryCount()->setFolioLista(7);
        QVERIFY(a.nav.screen().collectVisible);
        a.session.Reiniciar(); // a new login closes the list
        QCOMPARE(a.features.inventoryCount()->folioLista(), 0);
        QVERIFY(!a.nav.screen().collectVisible);
    }
};

QTEST_GUILESS_MAIN(PagesTest)
#include "tst_pages.moc"
