// The price authorization queue without a window: how a request reads, the
// kind and the date sent ("mm/dd/yyyy"), approving ("A"), denying ("D" or "d"
// by the switch), decisions refused or failing (an error, never a crash), a
// failed load, and pull to refresh.

#include "ShellFixture.h"

#include "authorization/PriceAuthorizationController.h"
#include "authorization/PriceRequests.h"

#include <QAbstractItemModelTester>

using namespace korvel;
using namespace korvel::testing;

namespace {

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
    r.Precio = 1234567.891;
    r.Pacto = pacto;
    r.Moneda = QStringLiteral("MXN");
    r.NuCarro = carro;
    r.NuCarro_Mov = mov;
    return r;
}

struct Queue : ShellFixture {
    PriceAuthorizationController c{shell.context()};
    QList<TAutorizaPrecio> pending{request(501, 1), request(502, 7, 80)};
    bool decisionOk = true;

    Queue()
    {
        shell.navigator()->registerController(&c);
        signIn(QStringLiteral("gerente"), QStringLiteral("gerente123"));
        fake.on<ops::Lista_AutorizaPrecioXTipo>([this](const auto& rq, auto& rs) {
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
        fake.on<ops::UltimoError>([](const auto&, auto& rs) { rs.result = QStringLiteral("tabla bloqueada"); });
    }
    void open()
    {
        shell.navigator()->AutorizarPrecios();
        QVERIFY(waitTasks());
    }
    int loads() const { return int(fake.operations().count(QStringLiteral("Lista_AutorizaPrecioXTipo"))); }
};

} // namespace

class PriceAuthorizationTest : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(
            priceRequestTitle(r),
            QStringLiteral("[05/Mar/2024 09:07] Vendedor: vendedor1\nFERRETERÍA LA ÚNICA\nMARTILLO UÑA CURVA 16 OZ"));
        QTEST(priceRequestDetail(r), "detail");
    }

    void priceTextKeepsNineDigits()
    {
        QCOMPARE(priceText(123456789.126), QStringLiteral("123,456,789.00"));
        QCOMPARE(priceText(1234.5), QStringLiteral("1,234.50"));
        QCOMPARE(priceText(0), QStringLiteral("0.00"));
    }

    void kindsAndDate()
    {
        Queue t;
        QAbstractItemModelTester tester(t.c.requests());
        t.open();
        auto sent = t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>();
        QCOMPARE(sent.Tipo, 1);
        QCOMPARE(sent.FechaMDY, QStringLiteral("03/05/2024")); // 5 March 2024, month first
        QVERIFY(!t.c.fechaVisible() && t.c.pending() && t.c.listVisible());
        QCOMPARE(t.c.requests()->count(), 2);
        QCOMPARE(t.c.currentRow(), -1);

        t.c.setAuthTipo(1);
        QVERIFY(t.waitTasks());
        sent = t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>();
        QCOMPARE(sent.Tipo, 2);
        QVERIFY(t.c.fechaVisible() && !t.c.pending());
        QCOMPARE(t.c.currentRow(), 0); // exactly one request comes back selected

        QVERIFY(t.c.setAuthFechaText(QStringLiteral("29/02/2024")));
        QVERIFY(t.waitTasks());
        QCOMPARE(t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>().FechaMDY, QStringLiteral("02/29/2024"));
        QVERIFY(!t.c.setAuthFechaText(QStringLiteral("31/02/2024")));
        QCOMPARE(t.c.authFechaText(), QStringLiteral("29/02/2024"));
        t.c.moveAuthFecha(1);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>().FechaMDY, QStringLiteral("03/01/2024"));

        // Decided requests take no decision.
        t.c.setAuthTipo(2);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.fake.lastRequest<ops::Lista_AutorizaPrecioXTipo>().Tipo, 3);
        t.c.ListAuthButtonClick(0);
        t.c.ListAuthDeleteItem(0);
        QVERIFY(t.waitTasks());
        QVERIFY(!t.fake.operations().contains(QStringLiteral("AutorizarPrecio")));
        QCOMPARE(t.c.requests()->count(), 1);
    }

    void approving()
    {
        Queue t;
        t.open();
        const int before = t.loads();
        t.c.ListAuthButtonClick(1);
        QVERIFY(t.waitTasks());
        const auto sent = t.fake.lastRequest<ops::AutorizarPrecio>();
        QCOMPARE(sent.NuCarro, 502);
        QCOMPARE(sent.NuCarro_Mov, 7);
        QCOMPARE(sent.Auth, QStringLiteral("A"));
        QCOMPARE(t.loads(), before + 1); // recorded: the list loads again
        QCOMPARE(t.c.requests()->count(), 1);
        QCOMPARE(t.c.currentRow(), 0);
    }

    void denying_data()
    {
        QTest::addColumn<bool>("regresa");
        QTest::addColumn<QString>("code");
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
        t.c.ListAuthButtonClick(0);
        QVERIFY(t.waitTasks());
        t.c.ListAuthDeleteItem(0);
        QVERIFY(t.waitTasks());
        QVERIFY(t.message().isEmpty());
        QCOMPARE(t.loads(), before);
        QCOMPARE(t.c.requests()->count(), 1); // the denied row stays out until the next load
        t.c.CargarListaAuth();
        QVERIFY(t.waitTasks());
        QCOMPARE(t.c.requests()->count(), 2);
    }

    void failingDecisionsShowAnError()
    {
        Queue t;
        t.open();
        t.fake.on<ops::AutorizarPrecio>([](const auto&, auto&) -> void {
            throw ServiceError(ServiceError::Kind::Fault, QStringLiteral("El pedido 501 está bloqueado"));
        });
        t.c.ListAuthButtonClick(0);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.messages().msgTitulo(), QStringLiteral("Error"));
        QCOMPARE(t.message(), QStringLiteral("Error: El pedido 501 está bloqueado"));
        t.messages().MsgImg1Click();
        t.c.ListAuthDeleteItem(1);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.message(), QStringLiteral("Error: El pedido 501 está bloqueado"));
        QCOMPARE(t.c.requests()->count(), 2); // the swiped row shows again
        QCOMPARE(t.c.requests()->at(1)->NuCarro, 502);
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
        QCOMPARE(t.message(), QStringLiteral("Ultimo Error: tabla bloqueada, sin red"));
        QCOMPARE(t.c.requests()->count(), 2);
        QVERIFY(t.c.listVisible());
    }

    void pullToRefresh()
    {
        Queue t;
        t.c.ListAuthPullRefresh(); // not the page shown
        QVERIFY(t.waitTasks());
        QCOMPARE(t.loads(), 0);
        t.open();
        t.c.ListAuthPullRefresh();
        QVERIFY(t.waitTasks());
        QCOMPARE(t.loads(), 2);
    }
};

QTEST_MAIN(PriceAuthorizationTest)
#include "tst_priceauthorization.moc"
