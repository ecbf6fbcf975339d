// The record a delivered sale posts to the company's endpoint: parsed back by
// a JSON parser it is the record (texts with quotes, backslashes and line
// breaks included), every value a string, the keys in their order, the
// products a JSON array inside one string; and the POST itself.

#include "HttpCatcher.h"

#include "deliveries/DeliveryPost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QtConcurrent>

using namespace korvel;
using namespace korvel::testing;

namespace {

// Builds one product line with unit "Pieza", a fixed discount of 0.5 and Importe computed as
// quantity times price, so the first line below gets 2 × 617.25 = 1234.5, the number
// productsAreAJsonArrayInOneString expects.
TConcepto concepto(const QString& id, const QString& text, double quantity, double price, int mov)
{
    TConcepto c;
    c.NoIdentificacion = id;
    c.Unidad = QStringLiteral("Pieza");
    c.Descripcion = text;
    c.Cantidad = quantity;
    c.ValorUnitario = price;
    c.Importe = quantity * price;
    c.Descuento = 0.5;
    c.NuPedido_Mov = mov;
    return c;
}

// The sale behind every body here. Its texts carry quotes, a backslash, a line break, a tab and
// accented letters, so they test the body's escaping. A SubTotal of 1234.5 tests the thousands
// separator, written as "1,234.50".
TCFDI sale()
{
    TCFDI c;
    c.NuPedido = 5501;
    c.NuWeb = 77;
    c.Fecha = QStringLiteral("2024-03-04T10:00:00");
    c.Folio = QStringLiteral("1234");
    c.Serie = QStringLiteral("FA");
    c.FormaPago = QStringLiteral("03");
    c.MetodoPago = QStringLiteral("PUE");
    c.USOCFDI = QStringLiteral("G03");
    c.Moneda = QStringLiteral("MXN");
    c.UUID = QStringLiteral("6F1E2D3C-0000-4000-8000-000000000001");
    // Double quotes, a backslash and a line break in one value; parsedBackItIsTheRecord expects it
    // back unchanged under "Cliente".
    c.RECEPTOR = QStringLiteral("Ferretería \"La Única\" \\ Sucursal\nNorte");
    c.RFCRECEPTOR = QStringLiteral("FLU900101XY2");
    c.TipoCambio = 1;
    c.SubTotal = 1234.5;
    c.Descuento = 0;
    c.IVA = 197.52;
    c.IEPS = 0;
    c.Total = 1432.02;
    c.PedEntrega = QStringLiteral("Av. Juárez 12, \"Centro\"");
    // A tab, the one control character besides line breaks that the record carries.
    c.PedNotas = QStringLiteral("Tocar\tel timbre");
    c.PedCorreo = QStringLiteral("compras@launica.mx");
    c.PedNuEstado = 11;
    c.NuCarro = 9001;
    // The second description ends in a quote, so the products text must escape quotes inside its
    // own nested JSON too.
    c.ArrayConcepto = {concepto(QStringLiteral("TST-1"), QStringLiteral("MARTILLO \"UÑA\" 16 OZ"), 2, 617.25, 1),
                       concepto(QStringLiteral("TST-2"), QStringLiteral("CLAVO 2\""), 2500, 0.4, 2)};
    // Count matches the two lines here; productsText changes it to see how many lines the products
    // text keeps.
    c.Count = 2;
    return c;
}

// Delivery notes with quotes and a line break, the delivering user, and the delivery moment that
// the record expects as "05/03/2024 14:22:10" (day/month/year).
DeliveryPostInput input()
{
    return {QStringLiteral("Recibió \"Juan\"\nen la puerta"), QStringLiteral("chofer"),
            QDateTime(QDate(2024, 3, 5), QTime(14, 22, 10))};
}

} // namespace

class DeliveryPostTest : public QObject {
    Q_OBJECT

private slots:
    void parsedBackItIsTheRecord()
    {
        // Built with the Spanish (Mexico) locale, under which the expected amounts read
        // "1,234.50": a comma for thousands, a point for decimals, two decimals always.
        const QByteArray body = deliveryPostBody(sale(), input(), QLocale(QLocale::Spanish, QLocale::Mexico));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject o = doc.object();
        const TCFDI c = sale();
        // TipoCambio 1 becomes "1.00" and zero amounts "0.00". Unset Ped* texts become "", and
        // unset numbers "0".
        const QHash<QString, QString> expected{{"NuPedido", "5501"},
                                               {"NuWeb", "77"},
                                               {"FechaEntrega", "05/03/2024 14:22:10"},
                                               {"Fecha", c.Fecha},
                                               {"Factura", "1234"},
                                               {"Serie", "FA"},
                                               {"FormaPago", "03"},
                                               {"MetodoPago", "PUE"},
                                               {"UsoCFDI", "G03"},
                                               {"Moneda", "MXN"},
                                               {"UUID", c.UUID},
                                               {"Cliente", c.RECEPTOR},
                                               {"RFC", c.RFCRECEPTOR},
                                               {"TipoCambio", "1.00"},
                                               {"SubTotal", "1,234.50"},
                                               {"Descuento", "0.00"},
                                               {"IVA", "197.52"},
                                               {"IEPS", "0.00"},
                                               {"Total", "1,432.02"},
                                               {"PedEntrega", c.PedEntrega},
                                               {"PedNotas", c.PedNotas},
                                               {"PedEntreCalles", ""},
                                               {"PedReferencia", ""},
                                               {"PedURLPago", ""},
                                               {"PedTokenPago", ""},
                                               {"PedCorreo", c.PedCorreo},
                                               {"PedTelefono", ""},
                                               {"PedNuEstado", "11"},
                                               {"PedNuEmpresaPago", "0"},
                                               {"PedNuTipoOpera", "0"},
                                               {"NuCarro", "9001"},
                                               {"NotasEntrega", input().notasEntrega},
                                               {"UsuarioEntrego", "chofer"}};
        // One more key than listed: "Productos" is checked in productsAreAJsonArrayInOneString.
        QCOMPARE(o.size(), expected.size() + 1);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // Every value must be a JSON string, numeric ones too; the key is the failure message.
            QVERIFY2(o.value(it.key()).isString(), qPrintable(it.key()));
            QCOMPARE(o.value(it.key()).toString(), it.value());
        }

        // The keys in their fixed order.
        const QStringList order{"NuPedido",
                                "NuWeb",
                                "FechaEntrega",
                                "Fecha",
                                "Factura",
                                "Serie",
                                "FormaPago",
                                "MetodoPago",
                                "UsoCFDI",
                                "Moneda",
                                "UUID",
                                "Cliente",
                                "RFC",
                                "TipoCambio",
                                "SubTotal",
                                "Descuento",
                                "IVA",
                                "IEPS",
                                "Total",
                                "PedEntrega",
                                "PedNotas",
                                "PedEntreCalles",
                                "PedReferencia",
                                "PedURLPago",
                                "PedTokenPago",
                                "PedCorreo",
                                "PedTelefono",
                                "PedNuEstado",
                                "PedNuEmpresaPago",
                                "PedNuTipoOpera",
                                "NuCarro",
                                "NotasEntrega",
                                "UsuarioEntrego",
                                "Productos"};
        // Each key's position in the raw bytes must be greater than the previous one. Starting at
        // -1, an absent key (indexOf gives -1) fails even when it comes first.
        qsizetype last = -1;
        for (const QString& key : order) {
            const qsizetype at = body.indexOf("\"" + key.toUtf8() + "\":");
            QVERIFY2(at > last, qPrintable(key));
            last = at;
        }
        // The outer object is compact, with no space after the colons or commas.
        QVERIFY(body.startsWith("{\"NuPedido\":\"5501\",\"NuWeb\":\"77\","));
    }

    void productsAreAJsonArrayInOneString()
    {
        // Uses the overload without a locale.
        const QJsonObject o = QJsonDocument::fromJson(deliveryPostBody(sale(), input())).object();
        QVERIFY(o.value("Productos").isString());
        const QString text = o.value("Productos").toString();
        // Inside the products text, the keys of each line start NoIdentificacion, Unidad.
        QVERIFY(text.startsWith(QStringLiteral("[{\"NoIdentificacion\":\"TST-1\",\"Unidad\":\"Pieza\",")));
        // Unlike the outer object, the line objects are separated by a comma and a space.
        QVERIFY(text.contains(QStringLiteral("}, {\"NoIdentificacion\":\"TST-2\"")));
        QJsonParseError error;
        const QJsonArray products = QJsonDocument::fromJson(text.toUtf8(), &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(products.size(), 2);
        const QJsonObject first = products[0].toObject();
        QCOMPARE(first.value("Descripcion").toString(), QStringLiteral("MARTILLO \"UÑA\" 16 OZ"));
        QCOMPARE(first.value("Cantidad").toDouble(), 2.0);
        QCOMPARE(first.value("ValorUnitario").toDouble(), 617.25);
        QCOMPARE(first.value("Importe").toDouble(), 1234.5); // no thousands separator inside a number
        QCOMPARE(first.value("Descuento").toDouble(), 0.5);
        QCOMPARE(first.value("NuPedido_Mov").toInt(), 1);
        // A key absent from the object reads back as an empty string.
        QCOMPARE(first.value("none").toString(), QString());
        QCOMPARE(products[1].toObject().value("Cantidad").toDouble(), 2500.0);
        QCOMPARE(products[1].toObject().value("Descripcion").toString(), QStringLiteral("CLAVO 2\""));
        // In the raw text, Importe carries two decimals, which parsing back to a double cannot
        // show.
        QVERIFY(text.contains(QStringLiteral("\"Importe\":1234.50,")));
    }

    // The products text stops at the smaller of Count and the lines present: 0 gives "[]", 1 gives
    // one line, 9 with two lines gives two.
    void productsText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("products");
        QTest::newRow("no products: an empty array") << 0 << 0;
        QTest::newRow("only as many as the count") << 1 << 1;
        QTest::newRow("never beyond the lines received") << 9 << 2;
    }
    void productsText()
    {
        QFETCH(int, count);
        TCFDI c = sale();
        c.Count = count;
        const QString text = deliveryProductsText(c);
        // Only the empty case is compared as text; the others go by the parsed array's size.
        if (count == 0)
            QCOMPARE(text, QStringLiteral("[]"));
        QTEST(int(QJsonDocument::fromJson(text.toUtf8()).array().size()), "products");
    }

    // postDeliveryRecord returns the HTTP status it got, and a 500 comes back as a value just like
    // a 200.
    void postedToTheEndpoint_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 200;
        QTest::newRow("an error answer raises nothing") << 500;
    }
    void postedToTheEndpoint()
    {
        QFETCH(int, status);
        // A local server that answers every request with the given status and records what it
        // received.
        HttpCatcher endpoint(status);
        const QByteArray body = deliveryPostBody(sale(), input());
        // The post runs on a pool thread while QTRY_VERIFY_WITH_TIMEOUT processes this thread's
        // events, where the catcher lives. The 10000 limit stays below the 15000 the test waits.
        QFuture<int> posted =
            QtConcurrent::run([url = QUrl(endpoint.url()), body] { return postDeliveryRecord(url, body, 10000); });
        QTRY_VERIFY_WITH_TIMEOUT(posted.isFinished(), 15000);
        QCOMPARE(posted.result(), status);
        // Exactly one request, so nothing is retried, even after a 500.
        QCOMPARE(endpoint.requests().size(), 1);
        const HttpCatcher::Request& r = endpoint.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/entregas/registro"));
        // The catcher's header names are looked up in lower case.
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(r.headers.value("accept"), QByteArray("*/*"));
        QCOMPARE(r.headers.value("accept-charset"), QByteArray("utf-8, *;q=0.8"));
        // The body arrives byte for byte as deliveryPostBody built it.
        QCOMPARE(r.body, body);
    }

    // Addresses that are not http with a host: a file URL, a relative path, and an http URL with
    // an empty host.
    void onlyWebAddressesArePosted_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///tmp/entregas.json";
        QTest::newRow("no scheme") << "entregas/registro";
        QTest::newRow("no host") << "http:///entregas";
    }
    void onlyWebAddressesArePosted()
    {
        QFETCH(QString, address);
        // Each returns 0 in place of a status.
        QCOMPARE(postDeliveryRecord(QUrl(address), "{}", 2000), 0);
    }

    // The server listens on a free port but never answers, so the post must give up by its 500
    // limit and return 0, well within five seconds.
    void nothingAnswers()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
        QElapsedTimer clock;
        clock.start();
        QFuture<int> posted = QtConcurrent::run([url] { return postDeliveryRecord(url, "{}", 500); });
        QTRY_VERIFY_WITH_TIMEOUT(posted.isFinished(), 10000);
        QCOMPARE(posted.result(), 0);
        QVERIFY(clock.elapsed() < 5000);
    }
};

QTEST_GUILESS_MAIN(DeliveryPostTest)
#include "tst_deliverypost.moc"
