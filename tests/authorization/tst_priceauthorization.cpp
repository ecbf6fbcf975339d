// The price authorization queue without a window: how a request reads with
// its list price (from its order line), the kind and the date sent
// ("mm/dd/yyyy"), approving ("A") only after a question that shows both
// prices, denying ("D" or "d" by the switch), decisions refused or failing
// (an error, never a crash), a failed load, and pull to refresh.

#include "ShellFixture.h"

#include "authorization/PriceAuthorizationController.h"
#include "authorization/PriceRequests.h"

#include <QAbstractItemModelTester>

using namespace korvel;
using namespace korvel::testing;

namespace {

// Builds a request for order carro, movement mov. A pacto of 0 means no agreed price, so the row
// shows the price asked; any other value is shown as an agreed price per main unit.
TAutorizaPrecio request(int carro, int mov, double pacto = 0)
{
    TAutorizaPrecio r;
    r.Solicitud = XsDateTime{QDate(2024, 3, 5), QTime(9, 7, 30), {}};
    r.Vendedor = QStringLiteral("vendedor1");
    r.Cliente = QStringLiteral("FERRETERÍA LA ÚNICA");
    r.Producto = QStringLiteral("MARTILLO UÑA CURVA 16 OZ");
    r.Cantidad = 1200;
    r.Unidad = QStringLiteral("Caja");
    r.UnidadPpal = QStringLiteral("Pieza");
    // Three decimals on purpose: the texts show two, so this reads as 1,234,567.89.
    r.Precio = 1234567.891;
    r.Pacto = pacto;
    r.Moneda = QStringLiteral("MXN");
    r.N123 = QStringLiteral("MAR-16");
    // Main units per unit: a list price of 1200 per Caja becomes 1200 / 12 = 100.00 per Pieza when
    // set beside an agreed price.
    r.VUnidades = 12;
    r.NuCarro = carro;
    r.NuCarro_Mov = mov;
    return r;
}

// mark fills REQ_AUTH. Lines marked "R" are the pending ones a list price can be taken from; "A"
// lines are skipped.
TDetalle line(const QString& product, double quantity, const QString& unit, const QString& mark, double preOri)
{
    TDetalle d;
    d.NuProducto = product;
    d.Cantidad = quantity;
    d.Unidad = unit;
    d.REQ_AUTH = mark;
    d.PreOri = preOri;
    return d;
}

// A controller registered with the navigator and signed in as a manager, talking to a fake service
// whose handlers below read and change pending and decisionOk.
struct Queue : ShellFixture {
    PriceAuthorizationController c{shell.context()};
    // Two pending requests: order 501 movement 1 with no agreed price, and order 502 movement 7
    // with an agreed price of 80.
    QList<TAutorizaPrecio> pending{request(501, 1), request(502, 7, 80)};
    // Sets what the fake decision call answers; a false answer leaves the pending list as it is.
    bool decisionOk = true;

    Queue()
    {
        shell.navigator()->registerController(&c);
        signIn(QStringLiteral("gerente"), QStringLiteral("gerente123"));
        fake.on<ops::Lista_AutorizaPrecioXTipo>([this](const auto& rq, auto& rs) {
            // Kind 1 returns the pending list. Any other kind returns one request numbered 400
            // plus the kind, so kind 2 gives order 402.
            if (rq.Tipo == 1)
                rs.result.ArrayAutorizaPrecio.assign(pending.begin(), pending.end());
            else
                rs.result.ArrayAutorizaPrecio = {request(400 + rq.Tipo, 1)};
            rs.result.Count = int(rs.result.ArrayAutorizaPrecio.size());
        });
        fake.on<ops::AutorizarPrecio>([this](const auto& rq, auto& rs) {
            rs.result = decisionOk;
            if (decisionOk)
                pending.removeIf([&](const TAutorizaPrecio& r) { return r.NuCarro == rq.NuCarro; });
        });
        // The fixed text the app gets when it asks the service for the last error; it appears in
        // the failed-load message.
        fake.on<ops::UltimoError>([](const auto&, auto& rs) { rs.result = QStringLiteral("tabla bloqueada"); });
        // Order 501 keeps the list price of its pending line; 502 cannot be read.
        fake.on<ops::Lista_CarroXID>([](const auto& rq, auto& rs) {
            // Any order but 501 fails as a service fault, which leaves that request's list price
            // unknown.
            if (rq.NuCarro != 501)
                throw ServiceError(ServiceError::Kind::Fault, QStringLiteral("bloqueado"));
            TPedido order;
            order.NuPedido = 501;
            order.ArrayDetalle = {
                line(QStringLiteral("mar-16"), 1200, QStringLiteral("Caja"), QStringLiteral("R"), 1500000)};
            rs.result.ArrayPedido = {order};
            rs.result.Count = 1;
        });
    }
    // "Autoriza" on a row, then the answer to the question.
    void approve(int row, bool yes = true)
    {
        // Each answer must close the question before the decision's tasks are awaited.
        c.ListAuthButtonClick(row);
        QVERIFY(c.confirmVisible());
        if (yes)
            c.AutorizarSiBtnClick();
        else
            c.AutorizarNoBtnClick();
        QVERIFY(!c.confirmVisible());
        QVERIFY(waitTasks());
    }
    void open()
    {
        shell.navigator()->AutorizarPrecios();
        QVERIFY(waitTasks());
    }
    // Counts how many times the fake received the list call, to tell whether a step reloaded the
    // list.
    int loads() const { return int(fake.operations().count(QStringLiteral("Lista_AutorizaPrecioXTipo"))); }
};

} // namespace

class PriceAuthorizationTest : public QObject {
    Q_OBJECT

private slots:
    // The Mexican Spanish locale gives the comma thousands separators, the dot decimals and the
    // "Mar" month name the expected texts use.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); }

    void rowTexts_data()
    {
        QTest::addColumn<double>("pacto");
        QTest::addColumn<QString>("detail");
        QTest::newRow("price asked") << 0.0 << "Cant: 1,200.00 Caja   Precio: 1,234,567.89 MXN";
        QTest::newRow("agreed price") << 80.5 << "Cant: 1,200.00 Caja   Pactado: 80.50 X Pieza MXN";
    }
    void rowTexts()
    {
        QFETCH(double, pacto);
        const TAutorizaPrecio r = request(1, 1, pacto);
        // The title drops the seconds (09:07:30 shows as 09:07) and puts the seller, client and
        // product on separate lines.
        QCOMPARE(
            priceRequestTitle(r),
            QStringLiteral("[05/Mar/2024 09:07] Vendedor: vendedor1\nFERRETERÍA LA ÚNICA\nMARTILLO UÑA CURVA 16 OZ"));
        QTEST(priceRequestDetail(r), "detail");
    }

    void listPriceBesideThePriceAsked_data()
    {
        QTest::addColumn<double>("pacto");
        QTest::addColumn<double>("listPrice");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("prices");
        // The percentage is taken against the list price: (1,500,000 − 1,234,567.891) / 1,500,000
        // = 17.695 %, shown as 17.70 % below; (1,234,567.891 − 1,000,000) / 1,000,000 = 23.46 %
        // above. Per main unit, (100 − 80.5) / 100 gives 19.50 %.
        QTest::newRow("below the list")
            << 0.0 << 1500000.0
            << "Cant: 1,200.00 Caja   Precio: 1,234,567.89 MXN\n"
               "Lista: 1,500,000.00 MXN  (17.70 % abajo)"
            << "Precio pedido: 1,234,567.89 MXN\nPrecio de lista: 1,500,000.00 MXN  (17.70 % abajo)";
        QTest::newRow("agreed price per main unit") << 80.5 << 1200.0
                                                    << "Cant: 1,200.00 Caja   Pactado: 80.50 X Pieza MXN\n"
                                                       "Lista: 100.00 X Pieza MXN  (19.50 % abajo)"
                                                    << "Precio pactado: 80.50 X Pieza MXN\n"
                                                       "Precio de lista: 100.00 X Pieza MXN  (19.50 % abajo)";
        QTest::newRow("above the list")
            << 0.0 << 1000000.0
            << "Cant: 1,200.00 Caja   Precio: 1,234,567.89 MXN\n"
               "Lista: 1,000,000.00 MXN  (23.46 % arriba)"
            << "Precio pedido: 1,234,567.89 MXN\nPrecio de lista: 1,000,000.00 MXN  (23.46 % arriba)";
        // An unknown list price of 0 adds no line to the row and shows "no disponible" in the
        // question.
        QTest::newRow("list price not known") << 0.0 << 0.0 << "Cant: 1,200.00 Caja   Precio: 1,234,567.89 MXN"
                                              << "Precio pedido: 1,234,567.89 MXN\nPrecio de lista: no disponible";
    }
    void listPriceBesideThePriceAsked()
    {
        QFETCH(double, pacto);
        QFETCH(double, listPrice);
        const TAutorizaPrecio r = request(1, 1, pacto);
        QTEST(priceRequestDetail(r, listPrice), "detail");
        const QString question = approvalQuestion(r, listPrice);
        QVERIFY(question.startsWith(u"¿Autorizar este precio?\n\nMARTILLO UÑA CURVA 16 OZ\nFERRETERÍA LA ÚNICA\n"));
        QFETCH(QString, prices);
        QVERIFY2(question.endsWith(prices), qPrintable(question));
    }

    void listPriceFromTheOrderLine_data()
    {
        QTest::addColumn<QList<TDetalle>>("lines");
        QTest::addColumn<double>("listPrice");
        const QString caja = QStringLiteral("Caja");
        const QString key = QStringLiteral("MAR-16");
        // A price comes only from "R" lines with the request's product. Quantity and unit choose
        // between two such lines; when none matches them, the product's one pending line still
        // gives its price; otherwise the price is 0.
        QTest::newRow("the pending line")
            << QList<TDetalle>{line("PIN-1", 1200, caja, "R", 9), line(key, 1200, caja, "R", 75)} << 75.0;
        QTest::newRow("same product twice: quantity and unit decide")
            << QList<TDetalle>{line(key, 5, caja, "R", 60), line(key, 1200, caja, "R", 75)} << 75.0;
        QTest::newRow("only another quantity pending") << QList<TDetalle>{line(key, 5, caja, "R", 60)} << 60.0;
        QTest::newRow("no pending line") << QList<TDetalle>{line(key, 1200, caja, "A", 75)} << 0.0;
        QTest::newRow("server kept no price") << QList<TDetalle>{line(key, 1200, caja, "R", 0)} << 0.0;
        QTest::newRow("empty order") << QList<TDetalle>{} << 0.0;
    }
    void listPriceFromTheOrderLine()
    {
        QFETCH(QList<TDetalle>, lines);
        TPedido order;
        order.ArrayDetalle.assign(lines.begin(), lines.end());
        QTEST(requestListPrice(order, request(1, 1)), "listPrice");
    }

    void priceTextKeepsNineDigits()
    {
        // Nine significant digits are kept, so 123,456,789.126 loses its cents and shows as .00,
        // while 1234.5 keeps them.
        QCOMPARE(priceText(123456789.126), QStringLiteral("123,456,789.00"));
        QCOMPARE(priceText(1234.5), QStringLiteral("1,234.50"));
        QCOMPARE(priceText(0), QStringLiteral("0.00"));
    }

    void kindsAndDate()
    {
        Queue t;
        // The tester checks the request model's signals and indexes for consistency throughout the
        // test.
        QAbstractItemModelTester tester(t.c.requests());
        t.open();
        auto sent = t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>();
        QCOMPARE(sent.Tipo, 1);
        QCOMPARE(sent.FechaMDY, QStringLiteral("03/05/2024")); // 5 March 2024, month first
        // The first load asks for kind 1, the pending requests; with two rows, none is selected.
        QVERIFY(!t.c.fechaVisible() && t.c.pending() && t.c.listVisible());
        QCOMPARE(t.c.requests()->count(), 2);
        QCOMPARE(t.c.currentRow(), -1);

        // The switch index is one less than the kind sent, so index 1 sends kind 2 and index 2
        // sends kind 3. Any kind but pending shows the date.
        t.c.setAuthTipo(1);
        QVERIFY(t.waitTasks());
        sent = t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>();
        QCOMPARE(sent.Tipo, 2);
        QVERIFY(t.c.fechaVisible() && !t.c.pending());
        QCOMPARE(t.c.currentRow(), 0); // exactly one request comes back selected

        // The text is read day first and sent month first. A leap day is accepted; the impossible
        // date is refused and leaves the previous text in place.
        QVERIFY(t.c.setAuthFechaText(QStringLiteral("29/02/2024")));
        QVERIFY(t.waitTasks());
        QCOMPARE(t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>().FechaMDY, QStringLiteral("02/29/2024"));
        QVERIFY(!t.c.setAuthFechaText(QStringLiteral("31/02/2024")));
        QCOMPARE(t.c.authFechaText(), QStringLiteral("29/02/2024"));
        // Moving the date one day forward from the leap day gives the first of March.
        t.c.moveAuthFecha(1);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>().FechaMDY, QStringLiteral("03/01/2024"));

        // Decided requests take no decision, and need no list prices.
        t.fake.clearCalls();
        t.c.setAuthTipo(2);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>().Tipo, 3);
        // On the decided list, the approve action opens no question, and the swipe sends no
        // decision.
        t.c.ListAuthButtonClick(0);
        QVERIFY(!t.c.confirmVisible());
        t.c.ListAuthDeleteItem(0);
        QVERIFY(t.waitTasks());
        QVERIFY(!t.fake.operations().contains(QStringLiteral("AutorizarPrecio")));
        QVERIFY(!t.fake.operations().contains(QStringLiteral("Lista_CarroXID")));
        QCOMPARE(t.c.requests()->count(), 1);
    }

    void approving()
    {
        Queue t;
        t.open();
        // The list prices came from the orders; an order that cannot be read leaves its price unknown.
        QVERIFY(t.c.requests()
                    ->index(0)
                    .data(PriceRequestModel::DetailRole)
                    .toString()
                    .contains(u"\nLista: 1,500,000.00 MXN"));
        // Order 502 cannot be read, so its row has no list price line.
        QVERIFY(!t.c.requests()->index(1).data(PriceRequestModel::DetailRole).toString().contains(u"Lista"));
        const int before = t.loads();

        // The question shows both prices; "Cancelar" sends nothing, nor does Back.
        t.c.ListAuthButtonClick(0);
        QVERIFY(t.c.confirmText().contains(u"Precio pedido: 1,234,567.89 MXN\nPrecio de lista: 1,500,000.00 MXN"));
        t.c.AutorizarNoBtnClick();
        t.c.ListAuthButtonClick(0);
        // back() returns true when it closes an open question and false when none is open, leaving
        // the usual navigation to run.
        QVERIFY(t.c.back(Pages::TabAuth));
        QVERIFY(!t.c.confirmVisible());
        QVERIFY(!t.c.back(Pages::TabAuth)); // no question: the common move
        QVERIFY(t.waitTasks());
        QVERIFY(!t.fake.operations().contains(QStringLiteral("AutorizarPrecio")));

        t.approve(1);
        const auto sent = t.fake.lastRequest<ops::AutorizarPrecio>();
        QCOMPARE(sent.NuCarro, 502);
        QCOMPARE(sent.NuCarro_Mov, 7);
        QCOMPARE(sent.Auth, QStringLiteral("A"));
        // The approved request is gone from the reload, and the single row left comes back
        // selected.
        QCOMPARE(t.loads(), before + 1); // recorded: the list loads again
        QCOMPARE(t.c.requests()->count(), 1);
        QCOMPARE(t.c.currentRow(), 0);
    }

    void denying_data()
    {
        QTest::addColumn<bool>("regresa");
        QTest::addColumn<QString>("code");
        // The switch picks the denial code: "D" when regresa is on, "d" when off.
        QTest::newRow("back to capture") << true << "D";
        QTest::newRow("order stays") << false << "d";
    }
    void denying()
    {
        QFETCH(bool, regresa);
        Queue t;
        t.open();
        t.c.setRegresa(regresa);
        t.c.ListAuthDeleteItem(0);
        // The swiped row leaves the model before the service answers.
        QCOMPARE(t.c.requests()->count(), 1); // swiped away at once
        QVERIFY(t.waitTasks());
        const auto sent = t.fake.lastRequest<ops::AutorizarPrecio>();
        QTEST(sent.Auth, "code");
        QCOMPARE(sent.NuCarro, 501);
        QCOMPARE(t.c.requests()->count(), 1);
    }

    void refusedDecisions()
    {
        Queue t;
        t.open();
        t.decisionOk = false;
        const int before = t.loads();
        // A refused approval keeps both rows, so the swipe below removes the first of two.
        t.approve(0);
        t.c.ListAuthDeleteItem(0);
        QVERIFY(t.waitTasks());
        // A false answer shows no message and causes no reload.
        QVERIFY(t.message().isEmpty());
        QCOMPARE(t.loads(), before);
        QCOMPARE(t.c.requests()->count(), 1); // the denied row stays out until the next load
        // Only an explicit reload brings the locally removed row back.
        t.c.CargarListaAuth();
        QVERIFY(t.waitTasks());
        QCOMPARE(t.c.requests()->count(), 2);
    }

    void failingDecisionsShowAnError()
    {
        Queue t;
        t.open();
        // This handler replaces the fixture's, so every decision now fails as a service fault.
        t.fake.on<ops::AutorizarPrecio>([](const auto&, auto&) -> void {
            throw ServiceError(ServiceError::Kind::Fault, QStringLiteral("El pedido 501 está bloqueado"));
        });
        t.approve(0);
        QCOMPARE(t.messages().msgTitulo(), QStringLiteral("Error"));
        QCOMPARE(t.message(), QStringLiteral("Error: El pedido 501 está bloqueado"));
        // Dismisses the first error before the swipe, so the later message is a fresh one from the
        // failed denial.
        t.messages().MsgImg1Click();
        t.c.ListAuthDeleteItem(1);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.message(), QStringLiteral("Error: El pedido 501 está bloqueado"));
        // A failed denial puts the swiped row back in its place, as the second row for order 502.
        QCOMPARE(t.c.requests()->count(), 2); // the swiped row shows again
        QCOMPARE(t.c.requests()->at(1)->NuCarro, 502);
        // The wait indicator is hidden again after the failure.
        QVERIFY(!t.messages().esperaVisible());
    }

    void failedLoadKeepsTheList()
    {
        Queue t;
        t.open();
        t.fake.on<ops::Lista_AutorizaPrecioXTipo>([](const auto&, auto&) -> void {
            throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("sin red"));
        });
        t.c.CargarListaAuth();
        QVERIFY(t.waitTasks());
        // On a transport failure the message joins the service's last error with the failure's own
        // text.
        QCOMPARE(t.message(), QStringLiteral("Ultimo Error: tabla bloqueada, sin red"));
        // The rows from the earlier load stay, and the list stays visible.
        QCOMPARE(t.c.requests()->count(), 2);
        QVERIFY(t.c.listVisible());
    }

    void pullToRefresh()
    {
        Queue t;
        // A pull on a page that is not shown loads nothing.
        t.c.ListAuthPullRefresh(); // not the page shown
        QVERIFY(t.waitTasks());
        QCOMPARE(t.loads(), 0);
        t.open();
        t.c.ListAuthPullRefresh();
        QVERIFY(t.waitTasks());
        // One load when the page opens, one more from the pull.
        QCOMPARE(t.loads(), 2);
    }
};

QTEST_MAIN(PriceAuthorizationTest)
#include "tst_priceauthorization.moc"
