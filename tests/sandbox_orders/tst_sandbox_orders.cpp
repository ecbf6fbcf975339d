// The sandbox's order, delivery and price authorization operations: an order
// saved, listed, changed and processed for every operation of the send
// panel with figures that add up, their refusal codes with the data left as
// it was, the PDFs, the sale of a delivery folio and its registration, the
// company's delivery endpoint over HTTP, the sale review text and the price
// authorization queue.

#include "OrdersFixture.h"

#include "server/orders/OrderMath.h"
#include "server/orders/PriceFloor.h"
#include "server/orders/ProductInfo.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cmath>
#include <limits>

using namespace korvel;
using namespace korvel::sandbox;
using namespace korvel::sandbox::testing;

namespace {

// Bytes sent as the delivery signature. The signature check accepts them, and entregas is expected
// to store them byte for byte.
const QByteArray kJpeg = QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000FFD9");

// One line sold by the piece (unit 9001, one unit each) with 16% IVA and 8% IEPS unless told
// otherwise. auth is the client's REQ_AUTH mark and pacto the agreed price. Any id other than
// TST-1 gets the TST-2 description, so callers using other ids set Producto themselves.
TDetalle line(const QString& id, double cantidad, double precio, double ieps = 8, const QString& auth = {},
              double pacto = 0)
{
    TDetalle d;
    d.NuProducto = id;
    // The comma in this description is the one saleReview expects the review text to replace.
    d.Producto = id == u"TST-1" ? QStringLiteral("MARTILLO, UÑA CURVA 16 OZ") : QStringLiteral("CLAVO 2 PULGADAS");
    d.Cantidad = cantidad;
    d.Precio = precio;
    d.TasaIVA = 16;
    d.TasaIEPS = ieps;
    d.Unidad = QStringLiteral("Pieza");
    d.VNuMedida = 9001;
    d.VUnidades = 1;
    d.REQ_AUTH = auth;
    d.PrecioPacto = pacto;
    return d;
}

// TST-1 sold by the box of 12 (unit 9002) at 1080, twelve times its second price of 90. The price
// floor tests treat 1080 as the lowest box price a seller may pick by hand.
TDetalle boxLine(double cajas)
{
    TDetalle d = line(QStringLiteral("TST-1"), cajas, 1080);
    d.Unidad = QStringLiteral("Caja");
    d.VNuMedida = 9002;
    d.VUnidades = 12;
    d.UsarMultiUnidad = true;
    return d;
}

// A new order as the send panel builds it; the client's own totals are left
// wrong on purpose: the server works them out from the lines.
TPedido pedido(int cliente, int paso, std::vector<TDetalle> lines, const QString& metodo = QStringLiteral("PPD"))
{
    // Each order gets an hour one second later than the previous one, so two orders built with the
    // same lines still differ. The "the same order sent again" row resends one built value to get
    // an exact repeat.
    static int second = 0;
    TPedido p;
    p.NuCliente = cliente;
    p.Cliente.NuClienteKorvel = cliente;
    p.NuImpreso = 1;
    p.TipoFolioCliente = 1;
    p.Fecha.date = QDate::currentDate();
    p.Hora.time = QTime(6, 0).addSecs(++second);
    // Delivery the next day, after the order date; the refusal tests move it to the day before.
    p.Fecha_Entrega.date = QDate::currentDate().addDays(1);
    p.NuMoneda = 1;
    p.NuPaso = paso;
    p.MetodoPago = metodo;
    // PPD orders go with payment form 99, every other method with 01.
    p.FormaPago = metodo == u"PPD" ? QStringLiteral("99") : QStringLiteral("01");
    p.UsoCFDI = QStringLiteral("G03");
    p.Notas = QStringLiteral("Entregar por la mañana");
    // Lines are numbered from 1 in the order given.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].NuDetalle = int(i) + 1;
    // Count matches the lines sent; one refusal row sets it beyond them on purpose.
    p.Count = qint32(lines.size());
    p.ArrayDetalle = std::move(lines);
    p.SubTotal = p.Total = 1;
    return p;
}

std::vector<TDetalle> standardLines()
{
    return {line(QStringLiteral("TST-1"), 2, 100), line(QStringLiteral("TST-2"), 5, 10, 0)};
}

// A PDF starts with its header and ends with its trailer. trimmed() drops the whitespace that may
// follow the trailer.
bool isPdf(const QByteArray& bytes)
{
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

// Tolerance for comparing amounts computed in floating point.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

} // namespace

class TestSandboxOrders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lineAmounts_data();
    void lineAmounts();
    void orderThroughEveryOperation_data();
    void orderThroughEveryOperation();
    void saleAmountsAreInCents();
    void saveRefusals_data();
    void saveRefusals();
    void modifyRefusals_data();
    void modifyRefusals();
    void processRefusals_data();
    void processRefusals();
    void stepMoves_data();
    void stepMoves();
    void documents_data();
    void documents();
    void saleSearch_data();
    void saleSearch();
    void deliveryRegistration();
    void deliveryFaults_data();
    void deliveryFaults();
    void deliveryEndpoint();
    void saleReview();
    void priceDecisions_data();
    void priceDecisions();
    void priceFloor_data();
    void priceFloor();
    void priceFloorRule_data();
    void priceFloorRule();
    void ownership_data();
    void ownership();
    void authorizationList();

private:
    // Returns the new NuCarro, or -1 when the call faults or answers anything but 2.
    int save(const TPedido& p, const QString& user = kUser);
    // Returns the operation's code, or -100 when the call faults; the sale folio is written only
    // when a response arrives.
    int process(int nuCarro, int proceso, int* folioVenta = nullptr);
    // An order processed into a sale of that kind; its sale folio.
    int sale(int proceso, int cliente = kCliente, const QString& metodo = QStringLiteral("PPD"));
    TPedido fetch(int nuCarro);
    int count(const char* table);

    OrdersFixture m_fx;
};

void TestSandboxOrders::initTestCase()
{
    QVERIFY(m_fx.start());
}

int TestSandboxOrders::save(const TPedido& p, const QString& user)
{
    ops::Guardar_Carro::Request rq{user, kPass, p, 0};
    const auto a = m_fx.call<ops::Guardar_Carro>(rq);
    if (!a.response || a.response->result != 2)
        return -1;
    return a.response->NuCarro;
}

int TestSandboxOrders::process(int nuCarro, int proceso, int* folioVenta)
{
    const auto a = m_fx.call<ops::Procesar_Carro>({kUser, kPass, nuCarro, proceso, 0});
    if (!a.response)
        return -100;
    if (folioVenta)
        *folioVenta = a.response->FolioVenta;
    return a.response->result;
}

int TestSandboxOrders::sale(int proceso, int cliente, const QString& metodo)
{
    const int nuCarro = save(pedido(cliente, 1, standardLines(), metodo));
    int folio = 0;
    const int code = process(nuCarro, proceso, &folio);
    // Both 2 and 5 leave a written sale. Code 5 comes when the client has no address and the sale
    // is not put on the road.
    return code == 2 || code == 5 ? folio : -1;
}

TPedido TestSandboxOrders::fetch(int nuCarro)
{
    // A default TPedido comes back when the call faults or does not list exactly one order.
    const auto a = m_fx.call<ops::Lista_CarroXID>({kUser, kPass, nuCarro});
    if (!a.response || a.response->result.Count != 1)
        return {};
    return a.response->result.ArrayPedido.front();
}

int TestSandboxOrders::count(const char* table)
{
    // Row count of a table, used to prove that a refused operation wrote nothing.
    return m_fx.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
}

// The server's recomputation of a line is the field client's.
void TestSandboxOrders::lineAmounts_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("tasa2Base");
    QTest::addColumn<double>("ieps");
    QTest::addColumn<double>("tasa2");
    QTest::addColumn<double>("precio");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<double>("iva");
    QTest::addColumn<double>("iepsAmount");
    QTest::addColumn<double>("total");
    // Base 200. IEPS at 8% is 16, and IVA at 16% on 216 is 34.56, so the total is 250.56.
    QTest::newRow("IVA on price plus IEPS") << 2 << false << 8.0 << 0.0 << 100.0 << 2.0 << 34.56 << 16.0 << 250.56;
    // IVA at 16% on 200 is 32, and IEPS at 8% on 232 is 18.56, so the total is 250.56.
    QTest::newRow("IEPS on price plus IVA") << 1 << false << 8.0 << 0.0 << 100.0 << 2.0 << 32.0 << 18.56 << 250.56;
    // Both taxes on 200: 32 + 16 + 200 = 248.
    QTest::newRow("both on the price") << 0 << false << 8.0 << 0.0 << 100.0 << 2.0 << 32.0 << 16.0 << 248.0;
    // The 3% second tax adds 3 to the IVA base, and 16% of 103 is 16.48, so the total is 119.48.
    QTest::newRow("second tax in the IVA base") << 0 << true << 0.0 << 3.0 << 100.0 << 1.0 << 16.48 << 0.0 << 119.48;
}

void TestSandboxOrders::lineAmounts()
{
    QFETCH(int, option);
    QFETCH(bool, tasa2Base);
    QFETCH(double, ieps);
    QFETCH(double, tasa2);
    QFETCH(double, precio);
    QFETCH(double, cantidad);
    TDetalle d;
    d.Precio = precio;
    d.Cantidad = cantidad;
    d.TasaIVA = 16;
    d.TasaIEPS = ieps;
    d.TasaTasa2 = tasa2;
    TaxOptions options;
    options.iepsSobreIva = option;
    options.tasa2IncBaseIva = tasa2Base;
    calcularDetalle(d, options);
    QFETCH(double, iva);
    QFETCH(double, iepsAmount);
    QFETCH(double, total);
    // Amounts are rounded to cents before the exact comparison.
    QCOMPARE(std::round(d.IVA * 100) / 100, iva);
    QCOMPARE(std::round(d.IEPS * 100) / 100, iepsAmount);
    QCOMPARE(std::round(d.Total * 100) / 100, total);
}

void TestSandboxOrders::orderThroughEveryOperation_data()
{
    QTest::addColumn<int>("paso");
    QTest::addColumn<int>("proceso"); // 0 = saved only
    QTest::addColumn<QString>("metodo");
    QTest::newRow("Enviar como Pedido") << 1 << 0 << "PPD";
    QTest::newRow("Generar Cotización") << 9 << 0 << "PUE";
    QTest::newRow("Dejar En Captura") << 0 << 0 << "PUE";
    QTest::newRow("Generar Factura") << 1 << 2 << "PPD";
    QTest::newRow("Generar Ticket") << 1 << 5 << "PUE";
    QTest::newRow("Solo Entregar") << 1 << 6 << "PPD";
}

void TestSandboxOrders::orderThroughEveryOperation()
{
    QFETCH(int, paso);
    QFETCH(int, proceso);
    QFETCH(QString, metodo);
    // The stock is read first because earlier rows have already sold TST-1.
    const double stockBefore =
        m_fx.scalar(QStringLiteral("SELECT Existencia FROM existencias WHERE NuAlmacen = 9001 AND ID = 'TST-1'"))
            .toDouble();

    // Save: totals are the sums of the lines as the field client works them out.
    const int nuCarro = save(pedido(kCliente, paso, standardLines(), metodo));
    QVERIFY(nuCarro > 0);
    TPedido stored = fetch(nuCarro);
    QCOMPARE(stored.NuPaso, paso);
    QCOMPARE(stored.Count, 2);
    QCOMPARE(stored.Cliente.Nombre, QStringLiteral("Construcciones del Bajío"));
    QCOMPARE(stored.NuUser, 9001);
    QVERIFY(near(stored.ArrayDetalle[0].IVA, 34.56) && near(stored.ArrayDetalle[0].IEPS, 16));
    QVERIFY(near(stored.SubTotal, 250) && near(stored.IVA, 42.56) && near(stored.IEPS, 16));
    QVERIFY(near(stored.Total, 308.56));

    // Listed under its day and step, and under "Todo", without lines.
    const XsDateTime day{QDate::currentDate(), QTime(0, 0), {}};
    // The list is searched first under the order's own step, then under -1.
    for (int filter : {paso, -1}) {
        const auto list = m_fx.call<ops::Lista_CarroSinDetalle>({kUser, kPass, day, day, filter});
        QVERIFY(list.response);
        const auto& orders = list.response->result.ArrayPedido;
        const auto it =
            std::find_if(orders.begin(), orders.end(), [&](const TPedido& o) { return o.NuPedido == nuCarro; });
        QVERIFY2(it != orders.end(), "the order is not in the list");
        // The list leaves out lines, so Count is 0 even though the order has two lines.
        QCOMPARE(it->Count, 0);
        QVERIFY(near(it->Total, 308.56));
        QCOMPARE(list.response->result.Count, qint32(orders.size()));
    }

    // Modify: only capture and quotation change; the totals follow the lines.
    stored.ArrayDetalle[1].Cantidad = 10;
    const auto modified = m_fx.call<ops::Modificar_Carro>({kUser, kPass, stored});
    QVERIFY(modified.response);
    QCOMPARE(modified.response->result, paso == 1 ? 2 : 5);
    const TPedido after = fetch(nuCarro);
    QVERIFY(near(after.Total, paso == 1 ? 308.56 : 366.56));

    int folio = 0;
    // Saved-only rows still ask for an invoice (2) to see how their step answers.
    const int code = process(nuCarro, proceso == 0 ? 2 : proceso, &folio);
    if (proceso == 0) {
        // Saved orders in capture or quotation are not "En Proceso".
        QCOMPARE(code, paso == 1 ? 2 : 1);
        if (paso != 1)
            QCOMPARE(folio, 0);
        return;
    }
    QCOMPARE(code, 2);
    QVERIFY(folio > 0);
    // A processed order moves to step 2 and keeps the folio of its sale.
    QCOMPARE(fetch(nuCarro).NuPaso, 2);
    QCOMPARE(fetch(nuCarro).FolioVenta, folio);

    // The sale: its lines add up to its header and to the order.
    QSqlQuery s =
        m_fx.store().exec(QStringLiteral("SELECT Tipo, Total, SubTotal, IVA, IEPS, Credito, NuTimbre IS NOT NULL,"
                                         " EstatusEntrega, Origen FROM ventas WHERE FolioVenta = ?"),
                          {folio});
    QVERIFY(s.next());
    QCOMPARE(s.value(0).toInt(), proceso);
    QVERIFY(near(s.value(1).toDouble(), 308.56));
    const double linesTotal =
        m_fx.scalar(QStringLiteral("SELECT SUM(Total) FROM ventas_mov WHERE FolioVenta = ?"), {folio}).toDouble();
    QVERIFY(near(linesTotal, s.value(1).toDouble()));
    QVERIFY(near(s.value(2).toDouble() + s.value(3).toDouble() + s.value(4).toDouble(), s.value(1).toDouble()));
    // A PPD sale is on credit (1); a PUE sale is not.
    QCOMPARE(s.value(5).toInt(), metodo == u"PPD" ? 1 : 0);
    // Only an invoice (proceso 2) gets a stamp.
    QCOMPARE(s.value(6).toBool(), proceso == 2);
    // EstatusEntrega 1 is what a sale whose client has an address starts with.
    QCOMPARE(s.value(7).toInt(), 1); // on the road to the client
    QCOMPARE(s.value(8).toString(), QStringLiteral("ADM"));

    // The client's account: an open document of the whole amount.
    QSqlQuery d = m_fx.store().exec(QStringLiteral("SELECT ImporteOriginal, ImporteDeuda, NuCliente, FechaVence, UUID"
                                                   " FROM cliente_movs WHERE FolioVenta = ?"),
                                    {folio});
    QVERIFY(d.next());
    QVERIFY(near(d.value(0).toDouble(), 308.56) && near(d.value(1).toDouble(), 308.56));
    QCOMPARE(d.value(2).toInt(), kCliente);
    // A PPD document falls due after the client's 30 days of credit; a PUE document falls due the
    // same day.
    QCOMPARE(d.value(3).toString(), QDate::currentDate().addDays(metodo == u"PPD" ? 30 : 0).toString(Qt::ISODate));
    // Only the invoice's document carries a UUID.
    QCOMPARE(d.value(4).toString().isEmpty(), proceso != 2);

    // The goods left the warehouse.
    const double stockAfter =
        m_fx.scalar(QStringLiteral("SELECT Existencia FROM existencias WHERE NuAlmacen = 9001 AND ID = 'TST-1'"))
            .toDouble();
    // Only TST-1 is checked: the order took 2 pieces from warehouse 9001.
    QCOMPARE(stockAfter, stockBefore - 2);
}

// A sale is a fiscal document: amounts in cents, the header the sum of its lines.
void TestSandboxOrders::saleAmountsAreInCents()
{
    TArrayDetalle lines = standardLines();
    // 3 × 100.333 = 300.999 and 7 × 10.777 = 75.439, so the exact figures have fractions of a
    // cent.
    lines[0].Precio = 100.333;
    lines[0].Cantidad = 3;
    lines[1].Precio = 10.777;
    lines[1].Cantidad = 7;
    const int nuCarro = save(pedido(kCliente, 1, lines, QStringLiteral("PUE")));
    QVERIFY(nuCarro > 0);
    // The saved order keeps those fractions; the rounding to cents happens only in the sale.
    QVERIFY(
        !near(fetch(nuCarro).Total * 100, std::round(fetch(nuCarro).Total * 100))); // the order keeps its exact figures
    int folio = 0;
    QCOMPARE(process(nuCarro, 2, &folio), 2);
    // A value is in cents when a hundred times it is a whole number, within the tolerance.
    auto cents = [](double v) { return std::abs(v * 100 - std::round(v * 100)) < 1e-6; };
    QSqlQuery s = m_fx.store().exec(
        QStringLiteral("SELECT SubTotal, IVA, IEPS, Total FROM ventas WHERE FolioVenta = ?"), {folio});
    QVERIFY(s.next());
    for (int i = 0; i < 4; ++i)
        QVERIFY2(cents(s.value(i).toDouble()), qPrintable(s.value(i).toString()));
    QSqlQuery l = m_fx.store().exec(
        QStringLiteral("SELECT Importe, IVA, IEPS, Total FROM ventas_mov WHERE FolioVenta = ?"), {folio});
    double sum = 0;
    while (l.next()) {
        for (int i = 0; i < 4; ++i)
            QVERIFY(cents(l.value(i).toDouble()));
        // Each sale line must also add up: Importe + IVA + IEPS = Total.
        QVERIFY(near(l.value(0).toDouble() + l.value(1).toDouble() + l.value(2).toDouble(), l.value(3).toDouble()));
        sum += l.value(3).toDouble();
    }
    // The header total is the sum of the rounded line totals, and the client's document carries
    // the same amount.
    QVERIFY(near(sum, s.value(3).toDouble()));
    QVERIFY(near(m_fx.scalar(QStringLiteral("SELECT ImporteOriginal FROM cliente_movs WHERE FolioVenta = ?"), {folio})
                     .toDouble(),
                 s.value(3).toDouble()));
}

void TestSandboxOrders::saveRefusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<TPedido>("order");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason"); // part of what UltimoError tells
    // Each call builds a fresh valid order with its own hour, so rows that change one field do not
    // share data.
    const auto ok = [] { return pedido(kCliente, 1, standardLines()); };
    TPedido empty = ok();
    empty.ArrayDetalle.clear();
    empty.Count = 0;
    TPedido countBeyondLines = ok();
    countBeyondLines.ArrayDetalle.clear();
    countBeyondLines.Count = 3;
    TPedido unknown = ok();
    unknown.ArrayDetalle[1].NuProducto = QStringLiteral("NO-EXISTE");
    TPedido blocked = ok();
    blocked.ArrayDetalle[1].NuProducto = QStringLiteral("TST-BLQ");
    TPedido negative = ok();
    negative.ArrayDetalle[0].Cantidad = -2;
    TPedido nan = ok();
    nan.ArrayDetalle[0].Precio = std::nan("");
    TPedido freeLine = ok();
    freeLine.ArrayDetalle[1].Precio = 0;
    TPedido negativePrice = ok();
    negativePrice.ArrayDetalle[1].Precio = -10;
    TPedido infinitePrice = ok();
    infinitePrice.ArrayDetalle[1].Precio = std::numeric_limits<double>::infinity();
    TPedido tiny = ok();
    tiny.ArrayDetalle[0].Cantidad = 1e-300;
    TPedido huge = ok();
    huge.ArrayDetalle[0].Cantidad = 9e6;
    huge.ArrayDetalle[0].Precio = 9e8;
    TPedido infinitePack = ok();
    infinitePack.ArrayDetalle[0].VUnidades = std::numeric_limits<double>::infinity();
    TPedido hugeShipping = ok();
    hugeShipping.Envio = 1e20;
    TPedido badPosition = ok();
    badPosition.CteLatitud = 123;
    TPedido noClient = ok();
    noClient.NuCliente = 0;
    noClient.Cliente.NuClienteKorvel = 0;
    TPedido foreignClient = ok();
    foreignClient.NuCliente = kClienteOtra;
    TPedido currency = ok();
    currency.NuMoneda = 3;
    TPedido invoicedStep = ok();
    invoicedStep.NuPaso = 2;
    TPedido lateDate = ok();
    lateDate.Fecha_Entrega.date = QDate::currentDate().addDays(-1);
    // Orders saved here, in the data function, exist before saveRefusals counts rows. Their
    // refusals therefore show that nothing more was written.
    TPedido existing = ok();
    existing.NuPedido = save(ok());
    const TPedido sent = ok();
    // Saved once here; its row sends the identical value, hour included, a second time.
    QVERIFY(save(sent) > 0); // its answer "lost": the same order sent again

    QTest::newRow("no lines") << kUser << empty << 0 << "no tiene productos";
    QTest::newRow("Count larger than the lines sent") << kUser << countBeyondLines << 0 << "no tiene productos";
    QTest::newRow("unknown product") << kUser << unknown << 5 << "NO-EXISTE no existe";
    QTest::newRow("blocked product") << kUser << blocked << 0 << "bloqueado";
    QTest::newRow("negative quantity") << kUser << negative << 0 << "cantidad";
    QTest::newRow("price not a number") << kUser << nan << 0 << "precio";
    QTest::newRow("price of zero") << kUser << freeLine << 0 << "precio del producto TST-2";
    QTest::newRow("negative price") << kUser << negativePrice << 0 << "precio del producto TST-2";
    QTest::newRow("infinite price") << kUser << infinitePrice << 0 << "precio del producto TST-2";
    // The quantity is positive but below the minimum that the reason names.
    QTest::newRow("quantity of 1e-300") << kUser << tiny << 0 << "debe ser de al menos 0.0001";
    // 9e6 × 9e8 = 8.1e15 for one line, beyond what the server accepts.
    QTest::newRow("line amount beyond the bound") << kUser << huge << 0 << "importe";
    QTest::newRow("infinite units per pack") << kUser << infinitePack << 0 << "no es un número válido";
    QTest::newRow("shipping of 1e20") << kUser << hugeShipping << 4 << "demasiado grande";
    QTest::newRow("latitude of 123") << kUser << badPosition << 4 << "coordenadas";
    QTest::newRow("no client") << kUser << noClient << 3 << "no indica el cliente";
    QTest::newRow("client of another company") << kUser << foreignClient << 3 << "no existe en esta empresa";
    QTest::newRow("unknown currency") << kUser << currency << 4 << "Moneda";
    QTest::newRow("saved as invoiced") << kUser << invoicedStep << 4 << "paso 2";
    QTest::newRow("delivery before the order date") << kUser << lateDate << 4 << "fecha de entrega";
    QTest::newRow("user without the order module") << kLimited << ok() << -1 << "no tiene acceso";
    QTest::newRow("order that already exists") << kUser << existing << 1 << "Ya existe";
    QTest::newRow("the same order sent again") << kUser << sent << 1 << "mismos datos";
}

void TestSandboxOrders::saveRefusals()
{
    QFETCH(QString, user);
    QFETCH(TPedido, order);
    QFETCH(int, code);
    QFETCH(QString, reason);
    const int orders = count("carros");
    const int lines = count("carros_mov");
    const auto a = m_fx.call<ops::Guardar_Carro>({user, kPass, order, 0});
    QVERIFY(a.response);
    QCOMPARE(a.response->result, code);
    // "Ya existe" names the order that was already saved.
    QCOMPARE(a.response->NuCarro > 0, code == 1);
    QCOMPARE(count("carros"), orders);
    QCOMPARE(count("carros_mov"), lines);
    // UltimoError is called without a login; it returns the text of the last refusal.
    const QString why = m_fx.call<ops::UltimoError>({}).response->result;
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestSandboxOrders::modifyRefusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("which"); // 0 an order in capture, 1 one in process, 2 another company's, 3 none
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("code");
    QTest::newRow("no folio") << kUser << 3 << "" << 0;
    QTest::newRow("unknown order") << kUser << 3 << "unknown" << 1;
    QTest::newRow("order of another company") << kUser << 2 << "" << 1;
    QTest::newRow("order already in process") << kUser << 1 << "" << 2;
    QTest::newRow("all lines removed") << kUser << 0 << "empty" << 2;
    QTest::newRow("unknown product") << kUser << 0 << "product" << 3;
    QTest::newRow("negative quantity") << kUser << 0 << "negative" << 3;
    QTest::newRow("price of zero") << kUser << 0 << "free" << 3;
    QTest::newRow("price not a number") << kUser << 0 << "nan" << 3;
    QTest::newRow("user without the order module") << kLimited << 0 << "" << -1;
}

void TestSandboxOrders::modifyRefusals()
{
    QFETCH(QString, user);
    QFETCH(int, which);
    QFETCH(QString, change);
    QFETCH(int, code);
    TPedido order;
    int nuCarro = 0;
    // Saved by the other company's user; the fault proves kUser cannot even fetch it.
    if (which == 2) {
        nuCarro = save(pedido(kClienteOtra, 0, standardLines()), kOther);
        QVERIFY(nuCarro > 0);
        QVERIFY(!m_fx.call<ops::Lista_CarroXID>({kUser, kPass, nuCarro}).fault.isEmpty());
        // The order carries the foreign folio but kUser's own data.
        order = pedido(kCliente, 0, standardLines());
        order.NuPedido = nuCarro;
    } else if (which < 2) {
        nuCarro = save(pedido(kCliente, which, standardLines()));
        QVERIFY(nuCarro > 0);
        order = fetch(nuCarro);
    } else {
        order = pedido(kCliente, 0, standardLines());
        // 987654 is taken as a folio that was never saved; 0 means no folio at all.
        order.NuPedido = change == u"unknown" ? 987654 : 0;
    }
    if (change == u"empty") {
        order.ArrayDetalle.clear();
        order.Count = 0;
    } else if (change == u"product") {
        order.ArrayDetalle[0].NuProducto = QStringLiteral("NO-EXISTE");
    } else if (change == u"negative") {
        order.ArrayDetalle[1].Cantidad = -1;
    } else if (change == u"free") {
        order.ArrayDetalle[1].Precio = 0;
    } else if (change == u"nan") {
        order.ArrayDetalle[0].Precio = std::nan("");
    }
    // For rows with no stored order nuCarro is 0, and these values just show that nothing was
    // written under that folio.
    const QVariant totalBefore = m_fx.scalar(QStringLiteral("SELECT Total FROM carros WHERE NuCarro = ?"), {nuCarro});
    const QVariant linesBefore =
        m_fx.scalar(QStringLiteral("SELECT COUNT(*) FROM carros_mov WHERE NuCarro = ?"), {nuCarro});
    const auto a = m_fx.call<ops::Modificar_Carro>({user, kPass, order});
    QVERIFY(a.response);
    QCOMPARE(a.response->result, code);
    QCOMPARE(m_fx.scalar(QStringLiteral("SELECT Total FROM carros WHERE NuCarro = ?"), {nuCarro}), totalBefore);
    QCOMPARE(m_fx.scalar(QStringLiteral("SELECT COUNT(*) FROM carros_mov WHERE NuCarro = ?"), {nuCarro}), linesBefore);
}

void TestSandboxOrders::processRefusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("proceso");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("saleWritten");
    QTest::newRow("unknown order") << "unknown" << 2 << 0 << false;
    QTest::newRow("order of another company") << "foreign" << 2 << 0 << false;
    QTest::newRow("order in capture") << "capture" << 2 << 1 << false;
    QTest::newRow("order already invoiced") << "invoiced" << 5 << 1 << false;
    QTest::newRow("price waiting for authorization") << "request" << 2 << 3 << false;
    QTest::newRow("unknown processing code") << "process" << 7 << 3 << false;
    QTest::newRow("delivery only, no address") << "noaddress" << 6 << 4 << false;
    QTest::newRow("invoice, no address to deliver to") << "noaddress" << 2 << 5 << true;
}

void TestSandboxOrders::processRefusals()
{
    QFETCH(QString, setup);
    QFETCH(int, proceso);
    QFETCH(int, code);
    QFETCH(bool, saleWritten);
    // Kept for the "unknown" setup; every other setup saves an order and replaces it.
    int nuCarro = 987654;
    if (setup == u"foreign")
        nuCarro = save(pedido(kClienteOtra, 1, standardLines()), kOther);
    else if (setup == u"capture")
        nuCarro = save(pedido(kCliente, 0, standardLines()));
    else if (setup == u"invoiced") {
        nuCarro = save(pedido(kCliente, 1, standardLines()));
        // Invoiced first, so the later ticket request finds the order already processed.
        QCOMPARE(process(nuCarro, 2), 2);
    } else if (setup == u"request")
        nuCarro = save(pedido(kCliente, 1, {line(QStringLiteral("TST-1"), 1, 80, 8, QStringLiteral("R"))}));
    else if (setup == u"process")
        nuCarro = save(pedido(kCliente, 1, standardLines()));
    else if (setup == u"noaddress")
        nuCarro = save(pedido(kClienteSinDomicilio, 1, standardLines(), QStringLiteral("PUE")));
    QVERIFY(nuCarro > 0);
    const int sales = count("ventas");
    const int documents = count("cliente_movs");
    int folio = -1;
    QCOMPARE(process(nuCarro, proceso, &folio), code);
    QCOMPARE(count("ventas"), sales + (saleWritten ? 1 : 0));
    QCOMPARE(count("cliente_movs"), documents + (saleWritten ? 1 : 0));
    // A folio comes back only when a sale is written.
    QCOMPARE(folio > 0, saleWritten);
    if (saleWritten)
        QCOMPARE(m_fx.scalar(QStringLiteral("SELECT EstatusEntrega FROM ventas WHERE FolioVenta = ?"), {folio}).toInt(),
                 0);
}

void TestSandboxOrders::stepMoves_data()
{
    QTest::addColumn<int>("paso");
    QTest::addColumn<bool>("invoiced");
    QTest::addColumn<int>("proceso");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pasoAfter");
    // Processing codes 1, 0 and 9 move the order to step 1, 0 or 9 without writing a sale. An
    // invoiced order refuses the move with 1 and stays in step 2.
    QTest::newRow("quotation sent as order") << 9 << false << 1 << 2 << 1;
    QTest::newRow("order back to capture") << 1 << false << 0 << 2 << 0;
    QTest::newRow("capture made a quotation") << 0 << false << 9 << 2 << 9;
    QTest::newRow("invoiced order stays invoiced") << 1 << true << 0 << 1 << 2;
}

void TestSandboxOrders::stepMoves()
{
    QFETCH(int, paso);
    QFETCH(bool, invoiced);
    QFETCH(int, proceso);
    QFETCH(int, code);
    QFETCH(int, pasoAfter);
    const int nuCarro = save(pedido(kCliente, paso, standardLines()));
    if (invoiced)
        QCOMPARE(process(nuCarro, 2), 2);
    const int sales = count("ventas");
    int folio = -1;
    QCOMPARE(process(nuCarro, proceso, &folio), code);
    // Step moves never report a sale folio.
    QCOMPARE(folio, 0);
    QCOMPARE(fetch(nuCarro).NuPaso, pasoAfter);
    QCOMPARE(count("ventas"), sales);
}

void TestSandboxOrders::documents_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("bytes");
    QTest::addColumn<QByteArray>("text"); // a text the PDF shows
    QTest::newRow("order") << "order" << true << QByteArray("Pedido ");
    QTest::newRow("quotation") << "quotation" << true << QByteArray("Cotizaci");
    QTest::newRow("order of another company") << "foreignOrder" << false << QByteArray();
    QTest::newRow("invoice") << "invoice" << true << QByteArray("Folio fiscal");
    QTest::newRow("ticket has no invoice") << "ticket" << false << QByteArray();
    QTest::newRow("account statement") << "statement" << true << QByteArray("Saldo final");
    QTest::newRow("statement without movements") << "emptyStatement" << false << QByteArray();
    QTest::newRow("aged balances") << "aged" << true << QByteArray("Saldo total");
    QTest::newRow("aged balances without debts") << "emptyAged" << false << QByteArray();
}

void TestSandboxOrders::documents()
{
    QFETCH(QString, document);
    QFETCH(bool, bytes);
    QFETCH(QByteArray, text);
    QByteArray pdf;
    QByteArray number; // the document's number, printed in it
    // Order and quotation PDFs must show their folio. For the other documents number stays empty,
    // and an empty array is contained in any PDF.
    if (document == u"order" || document == u"quotation") {
        const int nuCarro = save(pedido(kCliente, document == u"order" ? 1 : 9, standardLines()));
        pdf = m_fx.call<ops::GeneraPDF_Carro>({kUser, kPass, nuCarro}).response->result;
        number = QByteArray::number(nuCarro);
    } else if (document == u"foreignOrder") {
        const int nuCarro = save(pedido(kClienteOtra, 1, standardLines()), kOther);
        pdf = m_fx.call<ops::GeneraPDF_Carro>({kUser, kPass, nuCarro}).response->result;
    } else if (document == u"invoice" || document == u"ticket") {
        // A ticket sale (5) has no invoice, so its PDF request comes back empty.
        const int folio = sale(document == u"invoice" ? 2 : 5);
        pdf = m_fx.call<ops::GeneraPDF_FacturaXFolioVenta>({kUser, kPass, folio}).response->result;
    } else if (document == u"statement" || document == u"emptyStatement") {
        if (document == u"statement")
            QVERIFY(sale(2) > 0);
        // kClienteNuevo has no movements, so its statement is empty.
        const int cliente = document == u"statement" ? kCliente : kClienteNuevo;
        pdf = m_fx.call<ops::GeneraPDF_EstadoCuenta>({kUser, kPass, cliente, 2, QDate::currentDate().year()})
                  .response->result;
        if (document == u"statement") // dollars: nothing; pesos: the sales
            QVERIFY(pdf.isEmpty());
        pdf = m_fx.call<ops::GeneraPDF_EstadoCuenta>({kUser, kPass, cliente, 1, QDate::currentDate().year()})
                  .response->result;
    } else {
        // The client without movements owes nothing, so its aged-balance PDF is empty.
        const int cliente = document == u"aged" ? kCliente : kClienteNuevo;
        if (document == u"aged")
            QVERIFY(sale(5) > 0);
        pdf = m_fx.call<ops::GeneraPDF_AntSaldos>({kUser, kPass, cliente, 1}).response->result;
    }
    QCOMPARE(!pdf.isEmpty(), bytes);
    if (bytes) {
        QVERIFY(isPdf(pdf));
        QVERIFY2(pdf.contains(text), text.constData());
        QVERIFY(pdf.contains(number));
    } else {
        // An empty answer leaves its reason in UltimoError.
        QVERIFY(!m_fx.call<ops::UltimoError>({}).response->result.isEmpty());
    }
}

void TestSandboxOrders::saleSearch_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("folio"); // "$S" the ticket sale, "$U" its invoice's UUID address, "$P" a counter sale
    QTest::addColumn<int>("code");
    QTest::newRow("sale folio") << kUser << "$S" << 2;
    QTest::newRow("what is left of a ?ID= address") << kUser << "$S&re=x" << 2;
    QTest::newRow("tax authority QR of the invoice") << kUser << "$U" << 2;
    QTest::newRow("not a folio") << kUser << "12a" << 1;
    QTest::newRow("empty") << kUser << " " << 1;
    QTest::newRow("unknown sale") << kUser << "99999999" << 0;
    QTest::newRow("sale of another company") << kOther << "$S" << 0;
    QTest::newRow("counter sale") << kUser << "$P" << 3;
    QTest::newRow("user without deliveries") << kLimited << "$S" << -1;
}

void TestSandboxOrders::saleSearch()
{
    QFETCH(QString, user);
    QFETCH(QString, folio);
    QFETCH(int, code);
    // Static, so the three sales are made once by the first row and reused by the others, which
    // run on the same object.
    static int ticket = 0;
    static int invoice = 0;
    static int counter = 0;
    if (!ticket) {
        ticket = sale(5);
        invoice = sale(2);
        // A sale with POS origin in company 90, written straight into the table; searching it
        // should answer 3.
        m_fx.store().exec(QStringLiteral("INSERT INTO ventas (NuEmpresa, NuAlmacen, NuCliente, Tipo, Origen, Fecha)"
                                         " VALUES (90, 9001, 90002, 5, 'POS', '2024-03-05T10:00:00')"));
        counter =
            m_fx.scalar(QStringLiteral("SELECT MAX(FolioVenta) FROM ventas WHERE Origen = 'POS' AND NuEmpresa = 90"))
                .toInt();
    }
    const QString uuid =
        m_fx.scalar(QStringLiteral("SELECT t.UUID FROM ventas v JOIN timbres t ON t.NuTimbre = v.NuTimbre"
                                   " WHERE v.FolioVenta = ?"),
                    {invoice})
            .toString();
    folio.replace(QStringLiteral("$S"), QString::number(ticket));
    folio.replace(QStringLiteral("$P"), QString::number(counter));
    // $U becomes the tax authority's verification address, carrying the lowercased UUID and the
    // issuer RFC. The search has to take the UUID out of it.
    folio.replace(QStringLiteral("$U"),
                  QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=") + uuid.toLower()
                      + QStringLiteral("&re=FPR010101AA1"));
    const auto a = m_fx.call<ops::BuscarFolioVentaCFDI>({user, kPass, folio, 0, 0, {}});
    QVERIFY(a.response);
    QCOMPARE(a.response->result, code);
    // Every refused search reports folio 0.
    if (code != 2) {
        QCOMPARE(a.response->FolioVenta, 0);
        return;
    }
    const TCFDI& c = a.response->CFDI;
    // Only the "$U" row starts with an address, so only it should find the invoice instead of the
    // ticket.
    const bool isInvoice = folio.startsWith(u"http");
    QCOMPARE(a.response->FolioVenta, isInvoice ? invoice : ticket);
    QCOMPARE(a.response->Estatus, 1);
    QCOMPARE(c.RECEPTOR, QStringLiteral("Construcciones del Bajío"));
    QCOMPARE(c.PedEntrega, QStringLiteral("Av. Juárez 12, Centro, León"));
    QCOMPARE(c.PedNotas, QStringLiteral("Entregar por la mañana"));
    if (isInvoice)
        QVERIFY(!c.FechaTimbrado.isEmpty() && c.FechaTimbrado != u"TICKET");
    else
        QCOMPARE(c.FechaTimbrado, QStringLiteral("TICKET"));
    QCOMPARE(c.UUID.isEmpty(), !isInvoice);
    QCOMPARE(c.Count, 2);
    QCOMPARE(c.ArrayConcepto[0].NoIdentificacion, QStringLiteral("TST-1"));
    // Importe 200 is 2 × 100 of TST-1 before taxes; the total is the order's 308.56.
    QVERIFY(near(c.ArrayConcepto[0].Importe, 200) && near(c.Total, 308.56));
}

void TestSandboxOrders::deliveryRegistration()
{
    // Invoice, ticket and delivery-only sales all start on the road. The client without an address
    // gives a sale with code 5 that waits instead.
    const int delivered = sale(2);
    const int returned = sale(5);
    const int rescheduled = sale(6);
    const int waiting = sale(2, kClienteSinDomicilio, QStringLiteral("PUE"));
    struct Step {
        const char* what;
        QString user;
        int folio;
        int estatus;
        int call; // 0 RegistrarEntrega, 1 ...Firma, 2 ...FirmaCoord
        int code;
    };
    // The steps run in order, each on the state the previous ones left; "delivered twice" only
    // makes sense after the first delivery.
    const Step steps[] = {
        {"delivered with signature and position", kUser, delivered, 3, 2, 2},
        {"delivered twice", kUser, delivered, 3, 2, 1},
        {"returned with signature", kUser, returned, 4, 1, 2},
        {"returned after it was returned", kUser, returned, 3, 2, 1},
        {"rescheduled", kUser, rescheduled, 5, 0, 2},
        {"delivered after rescheduling", kUser, rescheduled, 3, 2, 2},
        {"sale waiting, not on the road", kUser, waiting, 3, 2, 3},
        {"unknown sale", kUser, 99999999, 3, 2, 0},
        {"sale of another company", kOther, returned, 3, 2, 0},
        {"user without deliveries", kLimited, waiting, 3, 2, -1},
    };
    for (const Step& s : steps) {
        // Outcome 3 is a delivery; the others carry a reason, which a return must have.
        const QString notas = s.estatus == 3 ? QStringLiteral("Recibió Juan") : QStringLiteral("Cliente cerrado");
        const int rows = count("entregas");
        int code = -100;
        if (s.call == 0)
            code = m_fx.call<ops::RegistrarEntrega>({s.user, kPass, s.folio, s.estatus, notas}).response->result;
        else if (s.call == 1)
            code = m_fx.call<ops::RegistrarEntregaFirma>({s.user, kPass, s.folio, s.estatus, notas, kJpeg})
                       .response->result;
        else
            code = m_fx.call<ops::RegistrarEntregaFirmaCoord>(
                           {s.user, kPass, s.folio, s.estatus, notas, 21.5, -101.25, kJpeg})
                       .response->result;
        QVERIFY2(code == s.code, s.what);
        // Only an accepted registration (code 2) adds an entregas row.
        QVERIFY2(count("entregas") == rows + (s.code == 2 ? 1 : 0), s.what);
    }
    QSqlQuery e =
        m_fx.store().exec(QStringLiteral("SELECT Estatus, Notas, Firma, Latitud, Longitud, NuUser FROM entregas"
                                         " WHERE FolioVenta = ?"),
                          {delivered});
    QVERIFY(e.next());
    QCOMPARE(e.value(0).toInt(), 3);
    QCOMPARE(e.value(1).toString(), QStringLiteral("Recibió Juan"));
    // The signature is stored exactly as sent, together with the position from the coordinate
    // call.
    QCOMPARE(e.value(2).toByteArray(), kJpeg);
    QCOMPARE(e.value(3).toDouble(), 21.5);
    QCOMPARE(e.value(4).toDouble(), -101.25);
    QCOMPARE(e.value(5).toInt(), 9001);
    QCOMPARE(m_fx.scalar(QStringLiteral("SELECT EstatusEntrega FROM ventas WHERE FolioVenta = ?"), {delivered}).toInt(),
             3);
    // 7 pieces is the 2 TST-1 plus the 5 TST-2, all marked delivered.
    QCOMPARE(m_fx.scalar(QStringLiteral("SELECT SUM(CantidadEnt) FROM ventas_mov WHERE FolioVenta = ?"), {delivered})
                 .toDouble(),
             7.0);
    QCOMPARE(m_fx.scalar(QStringLiteral("SELECT EstatusEntrega FROM ventas WHERE FolioVenta = ?"), {returned}).toInt(),
             4);
    // The reschedule went through RegistrarEntrega, which takes no signature, so its row has none.
    QVERIFY(
        m_fx.scalar(QStringLiteral("SELECT Firma FROM entregas WHERE FolioVenta = ? AND Estatus = 5"), {rescheduled})
            .isNull());
}

void TestSandboxOrders::deliveryFaults_data()
{
    QTest::addColumn<int>("estatus");
    QTest::addColumn<QString>("notas");
    QTest::addColumn<QByteArray>("firma");
    QTest::addColumn<double>("latitud");
    QTest::newRow("unknown outcome") << 7 << "x" << kJpeg << 21.0;
    QTest::newRow("returned without a reason") << 4 << "  " << kJpeg << 21.0;
    QTest::newRow("signature that is not a JPEG") << 3 << "" << QByteArray("GIF89a....") << 21.0;
    QTest::newRow("impossible latitude") << 3 << "" << kJpeg << 200.0;
}

void TestSandboxOrders::deliveryFaults()
{
    QFETCH(int, estatus);
    QFETCH(QString, notas);
    QFETCH(QByteArray, firma);
    QFETCH(double, latitud);
    // Static, so all rows try to register on one ticket sale that stays on the road.
    static const int folio = sale(5);
    const int rows = count("entregas");
    const auto a =
        m_fx.call<ops::RegistrarEntregaFirmaCoord>({kUser, kPass, folio, estatus, notas, latitud, -101.0, firma});
    // Bad input is answered with a SOAP fault, not a refusal code.
    QVERIFY(!a.response);
    QVERIFY(!a.fault.isEmpty());
    QCOMPARE(count("entregas"), rows);
    // The sale is still on the road (1) after every faulted attempt.
    QCOMPARE(m_fx.scalar(QStringLiteral("SELECT EstatusEntrega FROM ventas WHERE FolioVenta = ?"), {folio}).toInt(), 1);
}

void TestSandboxOrders::deliveryEndpoint()
{
    const int folio = sale(2);
    const int nuCarro = m_fx.scalar(QStringLiteral("SELECT NuCarro FROM ventas WHERE FolioVenta = ?"), {folio}).toInt();
    QNetworkAccessManager net;
    // Posts JSON and runs a local event loop until the reply finishes, then returns the HTTP
    // status and body.
    auto post = [&](const QString& path, const QByteArray& body) {
        QNetworkRequest rq(QUrl(m_fx.server().sandbox().baseUrl() + path));
        rq.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        QNetworkReply* reply = net.post(rq, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return std::pair(status, answer);
    };
    // Every value is text, amounts in money format and the products as one string, as the field client sends them.
    const QByteArray body = "{\"NuPedido\":\"" + QByteArray::number(folio)
        + "\",\"NuWeb\":\"0\",\"FechaEntrega\":"
          "\"05/03/2024 14:22:10\",\"Total\":\"308.56\",\"NuCarro\":\""
        + QByteArray::number(nuCarro)
        + "\",\"NotasEntrega\":\"Recibió Juan\",\"Productos\":\"[{\\\"NoIdentificacion\\\":"
          "\\\"TST-1\\\",\\\"Cantidad\\\":2.00,\\\"none\\\":\\\"\\\"}]\"}";
    // The stored body must match byte for byte, so it is kept exactly as the client sends it.
    const int rows = count("entregas_post");
    const auto [status, answer] = post(QStringLiteral("/entregas/registro"), body);
    QCOMPARE(status, 200);
    QCOMPARE(QJsonDocument::fromJson(answer).object().value(QStringLiteral("ok")).toBool(), true);
    QCOMPARE(count("entregas_post"), rows + 1);
    QSqlQuery q =
        m_fx.store().exec(QStringLiteral("SELECT NuEmpresa, NuPedido, Cuerpo FROM entregas_post ORDER BY NuPost DESC"));
    QVERIFY(q.next());
    // The post is filed under company 90 and the sale folio taken from NuPedido.
    QCOMPARE(q.value(0).toInt(), 90);
    QCOMPARE(q.value(1).toInt(), folio);
    QCOMPARE(q.value(2).toString().toUtf8(), body);

    // Bad JSON (400) and an unknown path (404) are refused without storing anything.
    QCOMPARE(post(QStringLiteral("/entregas/registro"), "no es JSON").first, 400);
    QCOMPARE(post(QStringLiteral("/entregas/otro"), body).first, 404);
    QCOMPARE(count("entregas_post"), rows + 1);
}

void TestSandboxOrders::saleReview()
{
    // A piece line, a line of three boxes and a fractional quantity, sold as a ticket.
    TPedido p = pedido(kCliente, 1,
                       {line(QStringLiteral("TST-1"), 2, 100), boxLine(3), line(QStringLiteral("TST-2"), 2.5, 10, 0)});
    const int nuCarro = save(p);
    int folio = 0;
    QCOMPARE(process(nuCarro, 5, &folio), 2);
    const auto a = m_fx.call<ops::RevisionVentaBasicoJSon>({kUser, kPass, QString::number(folio), QStringLiteral("x")});
    QVERIFY(a.response);
    QCOMPARE(a.response->Msg, QString());
    // The commas of a description cannot travel inside a field.
    QCOMPARE(a.response->result,
             QStringLiteral("TST-1,7500000000011,,Pieza,MARTILLO  UÑA CURVA 16 OZ,2,100.00,250.56,|"
                            "TST-1,7500000000028,7500000000011,Caja,MARTILLO  UÑA CURVA 16 OZ,3,1080.00,4059.07,|"
                            "TST-2,7500000000035,,Pieza,CLAVO 2 PULGADAS,2.5,10.00,29.00,|"));

    struct Refused {
        QString user;
        QString folio;
    };
    // Unknown folio, non-numeric folio, other company and a login without the module: each refusal
    // explains itself in Msg and returns no text.
    for (const Refused& r : {Refused{kUser, QStringLiteral("99999999")}, Refused{kUser, QStringLiteral("abc")},
                             Refused{kOther, QString::number(folio)}, Refused{kLimited, QString::number(folio)}}) {
        const auto refused = m_fx.call<ops::RevisionVentaBasicoJSon>({r.user, kPass, r.folio, {}});
        QVERIFY(refused.response);
        QVERIFY2(!refused.response->Msg.isEmpty(), qPrintable(r.user + u' ' + r.folio));
        QCOMPARE(refused.response->result, QString());
    }
}

void TestSandboxOrders::priceDecisions_data()
{
    QTest::addColumn<QString>("auth");
    QTest::addColumn<int>("paso");
    QTest::addColumn<QString>("lineMark");
    QTest::addColumn<double>("precio"); // the line's price after the decision
    QTest::addColumn<int>("pasoAfter");
    // The decision letter sets the line's mark. A lowercase d denies without sending the order
    // back to capture, yet the line is still marked D.
    QTest::newRow("approved") << "A" << 9 << "A" << 80.0 << 9;
    QTest::newRow("denied, back to capture") << "D" << 1 << "D" << 100.0 << 0;
    QTest::newRow("denied, quotation back to capture") << "D" << 9 << "D" << 100.0 << 0;
    QTest::newRow("denied, order stays") << "d" << 1 << "D" << 100.0 << 1;
}

void TestSandboxOrders::priceDecisions()
{
    QFETCH(QString, auth);
    QFETCH(int, paso);
    QFETCH(QString, lineMark);
    QFETCH(double, precio);
    QFETCH(int, pasoAfter);
    const int nuCarro = save(pedido(
        kCliente, paso,
        {line(QStringLiteral("TST-1"), 2, 80, 8, QStringLiteral("R")), line(QStringLiteral("TST-2"), 5, 10, 0)}));
    QVERIFY(nuCarro > 0);
    QCOMPARE(fetch(nuCarro).REQ_AUTH, QStringLiteral("R"));
    const int mov =
        m_fx.scalar(QStringLiteral("SELECT NuCarro_Mov FROM carros_mov WHERE NuCarro = ? AND REQ_AUTH = 'R'"),
                    {nuCarro})
            .toInt();

    // An unknown decision, another company's user and a second decision on the same line are all
    // refused.
    QVERIFY(!m_fx.call<ops::AutorizarPrecio>({kUser, kPass, nuCarro, mov, QStringLiteral("X")}).response->result);
    QVERIFY(!m_fx.call<ops::AutorizarPrecio>({kOther, kPass, nuCarro, mov, auth}).response->result);
    QVERIFY(m_fx.call<ops::AutorizarPrecio>({kUser, kPass, nuCarro, mov, auth}).response->result);
    QVERIFY(!m_fx.call<ops::AutorizarPrecio>({kUser, kPass, nuCarro, mov, auth}).response->result); // already decided

    const TPedido after = fetch(nuCarro);
    QCOMPARE(after.REQ_AUTH, QString());
    QCOMPARE(after.NuPaso, pasoAfter);
    QCOMPARE(after.ArrayDetalle[0].REQ_AUTH, lineMark);
    // Approval keeps the requested 80; denial puts back TST-1's list price of 100.
    QCOMPARE(after.ArrayDetalle[0].Precio, precio);
    QCOMPARE(after.ArrayDetalle[0].NUUSER_AUTH, 9001);
    QVERIFY(near(after.Total, after.ArrayDetalle[0].Total + after.ArrayDetalle[1].Total));
    // The line's subtotal follows the price: 2 × 80 or 2 × 100.
    QVERIFY(near(after.ArrayDetalle[0].SubTotal, 2 * precio));

    if (auth == u"A") {
        // Sent again unchanged the line keeps its approval; at another price it asks again.
        TPedido again = after;
        // Unchanged, the approved line keeps A. A new price of 70 asks again, marking both the
        // line and the order R.
        QCOMPARE(m_fx.call<ops::Modificar_Carro>({kUser, kPass, again}).response->result, 5);
        QCOMPARE(fetch(nuCarro).ArrayDetalle[0].REQ_AUTH, QStringLiteral("A"));
        again.ArrayDetalle[0].Precio = 70;
        QCOMPARE(m_fx.call<ops::Modificar_Carro>({kUser, kPass, again}).response->result, 5);
        QCOMPARE(fetch(nuCarro).ArrayDetalle[0].REQ_AUTH, QStringLiteral("R"));
        QCOMPARE(fetch(nuCarro).REQ_AUTH, QStringLiteral("R"));
    }
}

// The server applies the price rule itself: a line priced more than a cent
// below every price the seller could pick by hand waits for a manager, and
// its order is not processed, whatever mark the client put on it.
void TestSandboxOrders::priceFloor_data()
{
    QTest::addColumn<TDetalle>("detalle");
    QTest::addColumn<int>("moneda");
    QTest::addColumn<bool>("needsAuthorization");
    // Lines without IEPS whose description is simply the id.
    const auto at = [](const char* id, double cantidad, double precio, const char* mark = "") {
        TDetalle d = line(QString::fromLatin1(id), cantidad, precio, 0, QString::fromLatin1(mark));
        d.Producto = QString::fromLatin1(id);
        return d;
    };
    // TST-146 has one price, 146.51; TST-1 100 (A) and 90 (B), 12 pieces a box; TST-2 10 and 9.
    QTest::newRow("a cent for a 146.51 product") << at("TST-146", 100, 0.01) << 1 << true;
    QTest::newRow("the same, marked approved by the client") << at("TST-146", 100, 0.01, "A") << 1 << true;
    QTest::newRow("the same, marked denied by the client") << at("TST-146", 100, 0.01, "D") << 1 << true;
    // 146.49 is two cents below the only price; 146.50, one cent below, is still tolerated.
    QTest::newRow("two cents below") << at("TST-146", 1, 146.49) << 1 << true;
    QTest::newRow("one cent below") << at("TST-146", 1, 146.50) << 1 << false;
    QTest::newRow("at the list price") << at("TST-146", 2, 146.51) << 1 << false;
    QTest::newRow("above the list price") << at("TST-146", 1, 150) << 1 << false;
    // 89.99 is one cent below the 90 of TST-1's second price; 89.98 is more than a cent below.
    QTest::newRow("at the seller's lowest letter less a cent") << at("TST-1", 1, 89.99) << 1 << false;
    QTest::newRow("below the seller's lowest letter") << at("TST-1", 1, 89.98) << 1 << true;
    TDetalle box = boxLine(1);
    box.Precio = 1080;
    // A box at 1080 is 12 × 90; at 1070 it is below the twelve-piece floor.
    QTest::newRow("a box at twelve pieces of the lowest letter") << box << 1 << false;
    box.Precio = 1070;
    QTest::newRow("a box below twelve pieces") << box << 1 << true;
    // A box at 90 is priced as if it held one piece, well under 1080.
    QTest::newRow("a box priced as one piece") << [&] {
        TDetalle d = boxLine(1);
        d.Precio = 90;
        return d;
    }() << 1 << true;
    // 9 pesos at 18.50 a dollar is 0.4865 dollars.
    QTest::newRow("dollars, within a cent of 9 pesos") << at("TST-2", 10, 0.48) << 2 << false;
    // 0.47 is more than a cent below 0.4865.
    QTest::newRow("dollars, below 9 pesos") << at("TST-2", 10, 0.47) << 2 << true;
    // 9 dollars is far above the peso floor converted to dollars.
    QTest::newRow("dollars, the peso price taken as dollars") << at("TST-2", 10, 9) << 2 << false;
}

void TestSandboxOrders::priceFloor()
{
    QFETCH(TDetalle, detalle);
    QFETCH(int, moneda);
    QFETCH(bool, needsAuthorization);
    TPedido order = pedido(kCliente, 1, {detalle}, QStringLiteral("PUE"));
    order.NuMoneda = moneda;
    const int requests = count("autorizaciones_precio");
    const int nuCarro = save(order);
    QVERIFY(nuCarro > 0);
    const QString mark = needsAuthorization ? QStringLiteral("R") : QString();
    TPedido stored = fetch(nuCarro);
    QCOMPARE(stored.ArrayDetalle[0].REQ_AUTH, mark);
    QCOMPARE(stored.REQ_AUTH, mark);
    // Each line that needs a decision adds one request to autorizaciones_precio.
    QCOMPARE(count("autorizaciones_precio"), requests + (needsAuthorization ? 1 : 0));

    const int sales = count("ventas");
    int folio = 0;
    // Code 3 refuses processing while a price is pending, and no sale is written.
    QCOMPARE(process(nuCarro, 2, &folio), needsAuthorization ? 3 : 2);
    QCOMPARE(count("ventas"), sales + (needsAuthorization ? 0 : 1));
    if (needsAuthorization) {
        QVERIFY(
            m_fx.call<ops::UltimoError>({}).response->result.contains(QStringLiteral("pendientes de autorización")));
        // Changing the order does not shake the request off either.
        stored.ArrayDetalle[0].REQ_AUTH.clear();
        QCOMPARE(m_fx.call<ops::Modificar_Carro>({kUser, kPass, stored}).response->result, 2); // in process: untouched
        // The order is sent back to capture first, so the change is taken (5), and the line comes
        // back R all the same.
        QCOMPARE(process(nuCarro, 0), 2);
        QCOMPARE(m_fx.call<ops::Modificar_Carro>({kUser, kPass, stored}).response->result, 5);
        QCOMPARE(fetch(nuCarro).ArrayDetalle[0].REQ_AUTH, QStringLiteral("R"));
        QCOMPARE(process(nuCarro, 1), 2);
        // Sent again as an order, it is still refused with 3.
        QCOMPARE(process(nuCarro, 2), 3);
        QCOMPARE(count("ventas"), sales);
    }
}

// The floor itself, without a store: letters, unit factor, currency and taxes.
void TestSandboxOrders::priceFloorRule_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("productCurrency");
    QTest::addColumn<int>("orderCurrency");
    QTest::addColumn<bool>("ivaIncluido");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("floor"); // -1: no floor
    // Columns: A 200, B 150, C 0, D 120; IVA 16.
    QTest::newRow("the lowest of the letters") << "ABD" << 1 << 1 << false << 1.0 << 120.0;
    QTest::newRow("a letter without a price is skipped") << "BC" << 1 << 1 << false << 1.0 << 150.0;
    QTest::newRow("only letters without a price") << "CZ" << 1 << 1 << false << 1.0 << -1.0;
    // Lowest letter B (150) times 6 units is 900.
    QTest::newRow("six units of a package") << "AB" << 1 << 1 << false << 6.0 << 900.0;
    // 120 × tcVenta 20 = 2400.
    QTest::newRow("dollar product in pesos") << "D" << 2 << 1 << false << 1.0 << 2400.0;
    // 120 / 20 = 6.
    QTest::newRow("peso product in dollars") << "D" << 1 << 2 << false << 1.0 << 6.0;
    // Columns that include IVA are taken without it: 120 / 1.16 ≈ 103.45.
    QTest::newRow("columns with taxes") << "D" << 1 << 1 << true << 1.0 << 120.0 / 1.16;
}

void TestSandboxOrders::priceFloorRule()
{
    QFETCH(QString, letters);
    QFETCH(int, productCurrency);
    QFETCH(int, orderCurrency);
    QFETCH(bool, ivaIncluido);
    QFETCH(double, factor);
    QFETCH(double, floor);
    ProductInfo p;
    p.nuMoneda = productCurrency;
    p.precio[0] = 200;
    p.precio[1] = 150;
    p.precio[3] = 120;
    p.tasaIva = 16;
    PriceFloorContext c;
    for (QChar l : letters)
        c.letters.append(QString(l));
    c.orderCurrency = orderCurrency;
    c.tcVenta = 20;
    c.taxes.ivaIncluido = ivaIncluido;
    const std::optional<double> got = lowestManualPrice(p, factor, c);
    QCOMPARE(got.has_value(), floor >= 0);
    if (got)
        QVERIFY2(near(*got, floor), qPrintable(QString::number(*got)));

    // The letters a seller may use: his four, his NivelPrecios and the client's, each once.
    SessionUser u;
    u.precio[0] = QStringLiteral("B");
    u.precio[1] = QStringLiteral("C");
    u.precio[2] = QStringLiteral("C");
    u.nivelPrecios = QStringLiteral("BEF");
    // The repeated C appears once, the client's letter is trimmed, and the order of first
    // appearance is kept.
    QCOMPARE(manualPriceLetters(u, QStringLiteral(" H ")), (QStringList{"B", "C", "E", "F", "H"}));
}

// Orders are changed, cancelled and processed by their owner or by a user
// with the grant over others' orders (price authorization: `gerente`).
void TestSandboxOrders::ownership_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pasoAfter");
    // Logins of the store's own demo company, not the fixture's.
    const QString demo = QStringLiteral("demo"), vendedor = QStringLiteral("vendedor"),
                  gerente = QStringLiteral("gerente");
    QTest::newRow("vendedor modifies demo's order") << "modify" << vendedor << "vende123" << -1 << 0;
    QTest::newRow("vendedor cancels demo's order") << "cancel" << vendedor << "vende123" << -1 << 0;
    QTest::newRow("vendedor processes demo's order") << "process" << vendedor << "vende123" << -1 << 0;
    QTest::newRow("gerente modifies demo's order") << "modify" << gerente << "gerente123" << 5 << 0;
    // A manager's cancel leaves step 5 and the owner's leaves 6; a refused operation leaves step
    // 0.
    QTest::newRow("gerente cancels demo's order") << "cancel" << gerente << "gerente123" << 2 << 5;
    QTest::newRow("gerente processes demo's order") << "process" << gerente << "gerente123" << 2 << 1;
    QTest::newRow("demo modifies its own order") << "modify" << demo << "demo" << 5 << 0;
    QTest::newRow("demo cancels its own order") << "cancel" << demo << "demo" << 2 << 6;
    QTest::newRow("demo processes its own order") << "process" << demo << "demo" << 2 << 1;
}

void TestSandboxOrders::ownership()
{
    QFETCH(QString, operation);
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(int, code);
    QFETCH(int, pasoAfter);
    // An order of `demo` in the demo company, at the product's list price.
    const int cliente =
        m_fx.scalar(QStringLiteral("SELECT MIN(NuClienteKorvel) FROM clientes WHERE NuEmpresa = 0")).toInt();
    QSqlQuery product = m_fx.store().exec(
        QStringLiteral("SELECT ID, Precio01, NuUnidadMedida, Unidad FROM productos WHERE NuEstado = 0 AND NuMoneda = 1"
                       " AND Precio01 > 0 ORDER BY ID LIMIT 1"));
    QVERIFY(cliente > 0 && product.next());
    TDetalle d = line(product.value(0).toString(), 3, product.value(1).toDouble(), 0);
    d.VNuMedida = product.value(2).toInt();
    d.Unidad = product.value(3).toString();
    // Two lines of the same product, the second with quantity 1; a refused change must leave both
    // lines.
    TPedido order = pedido(cliente, 0, {d, d}, QStringLiteral("PUE"));
    order.ArrayDetalle[1].Cantidad = 1;
    const auto saved = m_fx.call<ops::Guardar_Carro>({QStringLiteral("demo"), QStringLiteral("demo"), order, 0});
    QVERIFY(saved.response);
    QCOMPARE(saved.response->result, 2);
    const int nuCarro = saved.response->NuCarro;
    const QVariant totalBefore = m_fx.scalar(QStringLiteral("SELECT Total FROM carros WHERE NuCarro = ?"), {nuCarro});

    int result = -100;
    if (operation == u"modify") {
        TPedido changed = order;
        changed.NuPedido = nuCarro;
        changed.ArrayDetalle.resize(1);
        // A price of 0.0116 is far below any letter, so an accepted change has to wait for
        // authorization.
        changed.ArrayDetalle[0].Precio = 0.0116;
        changed.Count = 1;
        result = m_fx.call<ops::Modificar_Carro>({user, pass, changed}).response->result;
    } else if (operation == u"cancel") {
        result = m_fx.call<ops::Cancelar_Carro>({user, pass, nuCarro}).response->result;
    } else {
        // Code 1 sends the order; success leaves it in step 1.
        result = m_fx.call<ops::Procesar_Carro>({user, pass, nuCarro, 1, 0}).response->result;
    }
    QCOMPARE(result, code);
    QCOMPARE(m_fx.scalar(QStringLiteral("SELECT NuPaso FROM carros WHERE NuCarro = ?"), {nuCarro}).toInt(), pasoAfter);
    const int lines =
        m_fx.scalar(QStringLiteral("SELECT COUNT(*) FROM carros_mov WHERE NuCarro = ?"), {nuCarro}).toInt();
    // A refusal leaves both lines and the old total, and gives its reason in UltimoError.
    if (code == -1) {
        QCOMPARE(lines, 2);
        QCOMPARE(m_fx.scalar(QStringLiteral("SELECT Total FROM carros WHERE NuCarro = ?"), {nuCarro}), totalBefore);
        const QString why = m_fx.call<ops::UltimoError>({}).response->result;
        QVERIFY2(why.contains(QStringLiteral("es de otro usuario")), qPrintable(why));
    } else if (operation == u"modify") {
        // A manager's change is taken, and its price below the seller's reach waits for authorization.
        QCOMPARE(lines, 1);
        QCOMPARE(m_fx.scalar(QStringLiteral("SELECT REQ_AUTH FROM carros WHERE NuCarro = ?"), {nuCarro}).toString(),
                 QStringLiteral("R"));
    } else if (operation == u"cancel") {
        // A cancelled order is neither cancelled again nor processed.
        QCOMPARE(m_fx.call<ops::Cancelar_Carro>({user, pass, nuCarro}).response->result, 1);
        QCOMPARE(m_fx.call<ops::Procesar_Carro>({user, pass, nuCarro, 1, 0}).response->result, 1);
    }
}

void TestSandboxOrders::authorizationList()
{
    // The list operation takes its day month first.
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    auto list = [&](int tipo, const QString& fecha, const QString& user = kUser) {
        return m_fx.call<ops::Lista_AutorizaPrecioXTipo>({user, kPass, tipo, fecha});
    };
    auto has = [](const TListaAutorizaPrecio& l, int nuCarro) {
        return std::any_of(l.ArrayAutorizaPrecio.begin(), l.ArrayAutorizaPrecio.end(),
                           [&](const TAutorizaPrecio& a) { return a.NuCarro == nuCarro; });
    };
    // A box sold below the list price, with an agreed price per piece.
    TDetalle box = boxLine(2);
    box.Precio = 1000;
    box.REQ_AUTH = QStringLiteral("R");
    box.PrecioPacto = 83.33;
    const int pending = save(pedido(kCliente, 1, {box}));
    const int approved = save(pedido(kCliente, 1, {line(QStringLiteral("TST-1"), 1, 95, 8, QStringLiteral("R"))}));
    const int denied = save(pedido(kCliente, 1, {line(QStringLiteral("TST-1"), 1, 90, 8, QStringLiteral("R"))}));
    const int foreign =
        save(pedido(kClienteOtra, 1, {line(QStringLiteral("TST-1"), 1, 90, 8, QStringLiteral("R"))}), kOther);
    // One request is approved and the other is denied with a lowercase d, so neither stays
    // pending.
    for (int nuCarro : {approved, denied}) {
        const int mov =
            m_fx.scalar(QStringLiteral("SELECT NuCarro_Mov FROM carros_mov WHERE NuCarro = ?"), {nuCarro}).toInt();
        QVERIFY(m_fx.call<ops::AutorizarPrecio>(
                        {kUser, kPass, nuCarro, mov, nuCarro == approved ? QStringLiteral("A") : QStringLiteral("d")})
                    .response->result);
    }

    // List type 1 holds pending requests, 3 approved ones and 2 denied ones, each only from the
    // user's own company.
    const auto waiting = list(1, today);
    QVERIFY(waiting.response);
    const TListaAutorizaPrecio& w = waiting.response->result;
    QCOMPARE(w.Count, qint32(w.ArrayAutorizaPrecio.size()));
    QVERIFY(has(w, pending) && !has(w, approved) && !has(w, denied) && !has(w, foreign));
    const TAutorizaPrecio& r = *std::find_if(w.ArrayAutorizaPrecio.begin(), w.ArrayAutorizaPrecio.end(),
                                             [&](const TAutorizaPrecio& a) { return a.NuCarro == pending; });
    QCOMPARE(r.Vendedor, QStringLiteral("Vendedor de Prueba"));
    QCOMPARE(r.Cliente, QStringLiteral("Construcciones del Bajío"));
    QCOMPARE(r.Producto, QStringLiteral("MARTILLO UÑA CURVA 16 OZ"));
    QCOMPARE(r.N123, QStringLiteral("TST-1"));
    QCOMPARE(r.Unidad, QStringLiteral("Caja"));
    QCOMPARE(r.UnidadPpal, QStringLiteral("Pieza"));
    QCOMPARE(r.Moneda, QStringLiteral("MXN"));
    QCOMPARE(r.Precio, 1000.0);
    QCOMPARE(r.Pacto, 83.33);
    QCOMPARE(r.Piezas, 24.0);
    QCOMPARE(r.Solicitud.date, QDate::currentDate());

    QVERIFY(has(list(3, today).response->result, approved) && !has(list(3, today).response->result, denied));
    QVERIFY(has(list(2, today).response->result, denied) && !has(list(2, today).response->result, approved));
    QVERIFY(has(list(1, today, kOther).response->result, foreign));

    // The day is month first: a decision of 5 March 2024 is listed for 03/05/2024, not for 05/03/2024.
    const int old = save(pedido(kCliente, 1, {line(QStringLiteral("TST-1"), 1, 85, 8, QStringLiteral("R"))}));
    m_fx.store().exec(QStringLiteral("UPDATE autorizaciones_precio SET Estado = 'A', Resolucion = '2024-03-05T12:00:00'"
                                     " WHERE NuCarro = ?"),
                      {old});
    QVERIFY(has(list(3, QStringLiteral("03/05/2024")).response->result, old));
    QVERIFY(!has(list(3, QStringLiteral("05/03/2024")).response->result, old));

    // List type 4 and an ISO-formatted day are answered with faults.
    QVERIFY(!list(4, today).fault.isEmpty());
    QVERIFY(!list(2, QStringLiteral("2024-03-05")).fault.isEmpty());
}

QTEST_GUILESS_MAIN(TestSandboxOrders)
#include "tst_sandbox_orders.moc"
