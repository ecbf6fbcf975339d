// The feature pages through their controllers, without a window: every back
// move, the add button of the order list, and each page's part of the common
// refresh.

#include "AppParts.h"

#include <QTest>

#include <functional>

using namespace korvel;
using korvel::testing::AppParts;
using namespace korvel::Pages;

namespace {

struct App : AppParts {
    App() { grantAll(); }
};

using Setup = std::function<void(App&)>;

} // namespace

Q_DECLARE_METATYPE(Setup)

class PagesTest : public QObject {
    Q_OBJECT

private slots:
    void back_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("title");
        const Setup none = [](App&) {};
        auto pick = [](ProductPick m) { return [m](App& a) { a.session.setProductPick(m); }; };
        auto client = [](ClientPick m) { return [m](App& a) { a.session.setClientPick(m); }; };
        auto row = [](const char* n, Page from, Setup s, Page to, const char* title = "") {
            QTest::newRow(n) << int(from) << s << int(to) << QString::fromUtf8(title);
        };
        row("product-file-order-mode", TabPro, pick(ProductPick::OrderLine), TabListaPro, "Pedido > Productos");
        row("product-file-lookup", TabPro, none, TabListaPro, "Productos");
        row("product-list-lookup", TabListaPro, none, TabEmpresa, "Menú Principal");
        row(
            "product-list-order", TabListaPro,
            [](App& a) {
                a.session.setProductPick(ProductPick::OrderLine);
                a.features.orderEditor()->setEntry(OrderEntry::New);
            },
            TabPedido, "Nuevo Pedido");
        row("product-list-inventory", TabListaPro, pick(ProductPick::InventoryCount), TabTI, "Toma Inventario");
        row("product-list-statistics", TabListaPro, pick(ProductPick::StatisticsFilter), TabEstadisticaMenu,
            "Estadísticas");
        row("product-list-purchases", TabListaPro, pick(ProductPick::PurchaseHistory), TabCompra, "Compras");
        row("client-list-lookup", TabListaCte, none, TabEmpresa, "Menú Principal");
        row("client-list-order", TabListaCte, client(ClientPick::OrderClient), TabPedido);
        row("client-list-collection", TabListaCte, client(ClientPick::CollectionClient), TabCobranza, "Cobranza");
        row("client-file", TabCte, client(ClientPick::CollectionClient), TabListaCte, "Cobranza > Cliente");
        row("order", TabPedido, none, TabListaPedido, "Lista Pedidos");
        row("invoice-history", TabFacturas, none, TabCte, "Cliente > Expediente");
    }

    void back()
    {
        QFETCH(int, from);
        QFETCH(Setup, setup);
        QFETCH(int, to);
        QFETCH(QString, title);
        App a;
        a.nav.showPage(Page(from));
        setup(a);
        a.nav.Validar();
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), Page(to));
        if (!title.isEmpty())
            QCOMPARE(a.nav.title(), title);
        if (from == TabListaPro)
            QCOMPARE(a.session.productPick(), ProductPick::Lookup); // leaving the list ends its pick mode
        QVERIFY(!a.shell.messages()->msgVisible());
    }

    void theCollectionClientListGoesBackToTheCollection()
    {
        App a;
        a.session.setClientPick(ClientPick::CollectionClient);
        a.nav.ClientesBtnClick();
        QCOMPARE(a.nav.title(), QStringLiteral("Cobranza > Cliente"));
        QVERIFY(a.nav.screen().backVisible);
        QVERIFY(a.nav.FormKeyDown(Qt::Key_Back));
        QCOMPARE(a.nav.page(), TabCobranza);
        QCOMPARE(a.nav.title(), QStringLiteral("Cobranza"));
        QCOMPARE(a.session.clientPick(), ClientPick::Lookup);
    }

    void newOrderFromTheOrderList()
    {
        App a;
        OrderEditorController& editor = *a.features.orderEditor();
        a.nav.MenuListaPedidos();
        QVERIFY(a.nav.screen().nuevoVisible);
        // A modified order in dollars is closed first; the new one is in pesos.
        editor.setEntry(OrderEntry::Modify);
        editor.setCurrency(Currency::Dollars);
        a.nav.NuevoBtnClick();
        QCOMPARE(editor.entry(), OrderEntry::New);
        QCOMPARE(editor.currency(), Currency::Pesos);
        QCOMPARE(a.nav.page(), TabPedido);
        QCOMPARE(a.nav.title(), QStringLiteral("Nuevo Pedido"));
        // Without a client the order page offers add, not search.
        QVERIFY(a.nav.screen().nuevoVisible);
        QVERIFY(!a.nav.screen().collectVisible);
        QVERIFY(!a.session.orderPricing().active);
    }

    void pagesAddTheirToolbarButtons()
    {
        App a;
        a.nav.CobranzaBtnClick();
        QVERIFY(a.nav.screen().nuevoVisible); // no collection client yet
        a.nav.TomaInventarioBtnClick();
        QVERIFY(!a.nav.screen().collectVisible); // no open list
        a.features.inventoryCount()->setFolioLista(7);
        QVERIFY(a.nav.screen().collectVisible);
        a.session.Reiniciar(); // a new login closes the list
        QCOMPARE(a.features.inventoryCount()->folioLista(), 0);
        QVERIFY(!a.nav.screen().collectVisible);
    }
};

QTEST_GUILESS_MAIN(PagesTest)
#include "tst_pages.moc"
