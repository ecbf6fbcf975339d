// The sandbox's session operations: build, companies, the login of every
// demo user and its refusals, the company record; and over real HTTP, with
// the client's own proxy, that refusals and malformed requests are faults
// after which the server keeps answering, and that photos are served.

#include "SandboxFixture.h"

#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent>

using namespace korvel;
using namespace korvel::sandbox;
using namespace korvel::sandbox::testing;

// Runs the session operations against two sandbox servers held by one fixture. The index passed to
// call(), server() and request rows picks the server: 0 has default options and 1 was started with
// a single company and build 20185.
class TestSandboxSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void version();
    void companies();
    void login_data();
    void login();
    void companyRecord_data();
    void companyRecord();
    void companySwitches_data();
    void companySwitches();
    void faultsKeepTheServerAnswering();
    void photosOverHttp_data();
    void photosOverHttp();

private:
    // Holds the raw outcome of one plain HTTP exchange. status stays 0 when the reply carries no
    // HTTP status attribute, for example when the ten-second wait in request() runs out before an
    // answer.
    struct Http {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };
    // A null postBody (the default {}) sends a GET. Any other body, even an empty but non-null
    // one, is POSTed as a SOAP envelope.
    Http request(const QString& path, const QByteArray& postBody = {});

    SandboxFixture m_sandbox; // 0: default options; 1: one company, build 20185
    QNetworkAccessManager m_net;
};

// The order of the two start() calls fixes the server indices that every other test relies on. The
// first call becomes server 0 and the single-company build becomes server 1. Swapping them would
// point the "single company" rows at the wrong server.
void TestSandboxSession::initTestCase()
{
    QVERIFY(m_sandbox.start());
    SandboxOptions single;
    single.singleCompany = true;
    single.build = 20185;
    QVERIFY(m_sandbox.start(single));
}

void TestSandboxSession::version()
{
    // With no index the call goes to server 0, which reports the default build 20192. Index 1 must
    // report the 20185 it was started with.
    QCOMPARE(m_sandbox.call<ops::VersionWS>({}).response->result, 20192);
    QCOMPARE(m_sandbox.call<ops::VersionWS>({}, 1).response->result, 20185);
}

void TestSandboxSession::companies()
{
    // The default server is multi-company and lists exactly two companies. The first company's
    // name is pinned by its prefix, and the second only has to be non-empty.
    QVERIFY(m_sandbox.call<ops::EsMultiEmpresa>({}).response->result);
    const TListaDBS all = m_sandbox.call<ops::GetSucursales>({}).response->result;
    QCOMPARE(all.Count, 2);
    QCOMPARE(all.ArrayDBS.size(), size_t(2));
    QVERIFY(all.ArrayDBS[0].Nombre.startsWith(QStringLiteral("Distribuidora Korvel del Bajío")));
    QVERIFY(!all.ArrayDBS[1].Nombre.isEmpty());

    // The single-company server says it is not multi-company. Its one listed company is the same
    // as the first company of the default server, compared by name.
    QVERIFY(!m_sandbox.call<ops::EsMultiEmpresa>({}, 1).response->result);
    const TListaDBS one = m_sandbox.call<ops::GetSucursales>({}, 1).response->result;
    QCOMPARE(one.Count, 1);
    QCOMPARE(one.ArrayDBS[0].Nombre, all.ArrayDBS[0].Nombre);
}

// One row per login attempt. On success the row gives the expected grants, warehouse, price
// letters and level. On refusal only the message prefix travels in the modulos column, and
// almacen, letters and nivel are left empty and unused.
void TestSandboxSession::login_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("modulos"); // expected grants, or the start of the message on refusal
    QTest::addColumn<QString>("almacen");
    QTest::addColumn<QString>("letters"); // Precio1..4
    QTest::addColumn<QString>("nivel");

    const QString f = QStringLiteral("OP_KORVELMOVIL");
    // The modulos string has twelve T/F positions. For "demo" all twelve are T, and its price
    // letters A, B, C, D are Precio1 to Precio4 concatenated.
    QTest::newRow("demo") << 0 << "demo"
                          << "demo" << f << true << "TTTTTTTTTTTT"
                          << "Matriz León"
                          << "ABCD"
                          << "ABCDEFGHIJKLMNOPQRST";
    // Only the user name changes case here. The password keeps its case, because the "wrong
    // password" row below is refused for "Demo".
    QTest::newRow("user name in any case") << 0 << "DEMO"
                                           << "demo" << f << true << "TTTTTTTTTTTT"
                                           << "Matriz León"
                                           << "ABCD"
                                           << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("seller without invoicing") << 0 << "vendedor"
                                              << "vende123" << f << true << "TTTTFFFTFFFF"
                                              << "Matriz León"
                                              << "BCDE"
                                              << "BCDEF";
    QTest::newRow("driver: deliveries only") << 0 << "chofer"
                                             << "ruta123" << f << true << "FFFFFFFFFTFF"
                                             << "Matriz León"
                                             << "AAAA"
                                             << "";
    QTest::newRow("manager: orders, statistics, authorization") << 0 << "gerente"
                                                                << "gerente123" << f << true << "TTFTFFTTFFTT"
                                                                << "Matriz León"
                                                                << "ABCD"
                                                                << "ABCDEFGH";
    // An "n@" prefix picks the company by index. "1@demo" logs into company 1 and must answer that
    // company's warehouse, Bodega Aguascalientes. "0@vendedor" must give the same answer as an
    // unprefixed "vendedor".
    QTest::newRow("second company by prefix") << 0 << "1@demo"
                                              << "demo" << f << true << "TTTTTTTTTTTT"
                                              << "Bodega Aguascalientes"
                                              << "ABCD"
                                              << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("first company by prefix") << 0 << "0@vendedor"
                                             << "vende123" << f << true << "TTTTFFFTFFFF"
                                             << "Matriz León"
                                             << "BCDE"
                                             << "BCDEF";
    // On server 1 an unprefixed name lands in the only company offered, which is the same first
    // company as on server 0.
    QTest::newRow("single company: first one") << 1 << "demo"
                                               << "demo" << f << true << "TTTTTTTTTTTT"
                                               << "Matriz León"
                                               << "ABCD"
                                               << "ABCDEFGHIJKLMNOPQRST";

    // Refusals are rows with ok false. A wrong password and an unknown user get the same message
    // start.
    QTest::newRow("wrong password") << 0 << "demo"
                                    << "Demo" << f << false << "Usuario o contraseña incorrectos"
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("unknown user") << 0 << "nadie"
                                  << "demo" << f << false << "Usuario o contraseña incorrectos"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("empty user") << 0 << ""
                                << "" << f << false << "Debe indicar"
                                << ""
                                << ""
                                << "";
    // A name that is given a company prefix but is not accepted there is refused with the same
    // text as an unknown user.
    QTest::newRow("user of the other company") << 0 << "1@almacen"
                                               << "conteo123" << f << false << "Usuario o contraseña incorrectos"
                                               << ""
                                               << ""
                                               << "";
    QTest::newRow("company that does not exist") << 0 << "7@demo"
                                                 << "demo" << f << false << "La empresa 7 no existe"
                                                 << ""
                                                 << ""
                                                 << "";
    // The single-company server has no company 1, so the "1@" prefix is refused as a nonexistent
    // company.
    QTest::newRow("single company: no second one") << 1 << "1@demo"
                                                   << "demo" << f << false << "La empresa 1 no existe"
                                                   << ""
                                                   << ""
                                                   << "";
    QTest::newRow("no mobile permission") << 0 << "caja"
                                          << "caja123" << f << false << "El usuario caja no tiene acceso"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("inactive user") << 0 << "rsalinas"
                                   << "rsalinas" << f << false << "El usuario rsalinas está dado de baja"
                                   << ""
                                   << ""
                                   << "";
    // The user and password are valid here. Only the Field value is not a permission the server
    // knows.
    QTest::newRow("unknown permission") << 0 << "demo"
                                        << "demo"
                                        << "OP_OTRA" << false << "Permiso desconocido"
                                        << ""
                                        << ""
                                        << "";
}

// A refusal comes back as a normal response with result false, not as a fault. The test first
// requires a response, then branches on ok.
void TestSandboxSession::login()
{
    QFETCH(int, server);
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QString, field);
    QFETCH(bool, ok);
    QFETCH(QString, modulos);
    QFETCH(QString, almacen);
    QFETCH(QString, letters);
    QFETCH(QString, nivel);

    ops::AccesoUserXModuloXAlmacenPreciosNivel::Request rq;
    rq.User = user;
    rq.Pass = pass;
    rq.Field = field;
    // The request's Msg is filled only to show that it is not echoed. Both branches below check
    // the Msg the server wrote.
    rq.Msg = QStringLiteral("sent text is ignored");
    const auto a = m_sandbox.call<ops::AccesoUserXModuloXAlmacenPreciosNivel>(rq, size_t(server));
    QVERIFY2(a.response, qPrintable(a.fault));
    const auto& rs = *a.response;
    QCOMPARE(rs.result, ok);
    if (!ok) {
        // For a refusal the row's modulos column holds the expected message prefix, for example
        // "La empresa 7 no existe".
        QVERIFY2(rs.Msg.startsWith(modulos), qPrintable(rs.Msg));
        QCOMPARE(rs.NuUser, 0);
        QVERIFY(rs.Modulos.isEmpty());
        // The refusal is also the server's last error.
        QCOMPARE(m_sandbox.call<ops::UltimoError>({}, size_t(server)).response->result, rs.Msg);
        return;
    }
    QVERIFY(rs.NuUser > 0);
    QVERIFY(rs.NuAlmacen > 0);
    QCOMPARE(rs.Modulos, modulos);
    QCOMPARE(rs.Almacen, almacen);
    // The four single-letter price fields are joined in order before the comparison. For the
    // seller this gives "BCDE" from Precio1 = B through Precio4 = E.
    QCOMPARE(rs.Precio1 + rs.Precio2 + rs.Precio3 + rs.Precio4, letters);
    QCOMPARE(rs.NivelPrecios, nivel);
    QVERIFY(rs.Msg.startsWith(QStringLiteral("Bienvenido")));
    // The warehouse answered belongs to the company of the login name.
    const int company = user.startsWith(QLatin1String("1@")) ? 1 : 0;
    // The returned NuAlmacen is looked up in the almacenes table to find the company that owns it.
    QCOMPARE(
        m_sandbox.scalar(QStringLiteral("SELECT NuEmpresa FROM almacenes WHERE NuAlmacen = ?"), {rs.NuAlmacen}).toInt(),
        company);
}

// webUrls says whether the record must carry the photo and delivery URLs, which only the first
// company does. IVA included is expected only for the second company.
void TestSandboxSession::companyRecord_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("webUrls");
    QTest::addColumn<bool>("ivaIncluido");
    QTest::newRow("first company") << 0 << 0 << true << true << false;
    QTest::newRow("second company") << 0 << 1 << true << false << true;
    QTest::newRow("no such company") << 0 << 5 << false << false << false;
    // A negative index is refused like an index past the end, and the fault text carries the -1 as
    // given.
    QTest::newRow("negative index") << 0 << -1 << false << false << false;
    QTest::newRow("single company: second not offered") << 1 << 1 << false << false << false;
}

// Unlike login, a missing company is a fault with no response. Its text is built from the
// requested id, for example "No existe la empresa 5".
void TestSandboxSession::companyRecord()
{
    QFETCH(int, server);
    QFETCH(int, id);
    QFETCH(bool, exists);
    QFETCH(bool, webUrls);
    QFETCH(bool, ivaIncluido);
    ops::GetEmpresa::Request rq;
    rq.ID = id;
    const auto a = m_sandbox.call<ops::GetEmpresa>(rq, size_t(server));
    if (!exists) {
        QVERIFY(!a.response);
        QCOMPARE(a.fault, QStringLiteral("No existe la empresa %1").arg(id));
        return;
    }
    QVERIFY2(a.response, qPrintable(a.fault));
    const TEmpresa& e = a.response->result;
    QVERIFY(!e.Nombre.isEmpty() && !e.Comercial.isEmpty() && !e.RFC.isEmpty() && !e.Domicilio.isEmpty());
    QVERIFY(!e.ProTitulo1.isEmpty() && !e.ProTitulo2.isEmpty() && !e.ProTitulo3.isEmpty());
    QCOMPARE(e.IVAIncluido, ivaIncluido);
    // The exchange rates must fall between 17 and 20. These are the same bounds the store's
    // consistency check applies to the empresas table.
    QVERIFY(e.TC_VentaCredito >= 17 && e.TC_VentaCredito <= 20);
    QVERIFY(e.TC_CobranzaCredito >= 17 && e.TC_CobranzaCredito <= 20);
    // The URLs are derived from the base URL of the server that was asked. For the first company
    // URL_PHOTO must equal base + "/fotos/", and for the second company both URLs must be empty
    // strings.
    const QString base = m_sandbox.server(size_t(server)).sandbox().baseUrl();
    QCOMPARE(e.URL_PHOTO, webUrls ? base + QStringLiteral("/fotos/") : QString());
    QCOMPARE(e.URL_Post, webUrls ? base + QStringLiteral("/entregas/registro") : QString());
}

// Every column of the record travels: the printers and the switches each
// company was written with.
void TestSandboxSession::companySwitches_data()
{
    // These rows always go to server 0, since company 1 exists only there.
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("switches"); // OP_AUTHPEDIDOPRECIO, OP_MOSTRARPIEZAS, OP_AUTOGEN_PRECIOPACTO
    QTest::addColumn<int>("iepsSobreIva");
    QTest::addColumn<int>("folioPorLinea");
    QTest::addColumn<bool>("tasa2IncBase");
    QTest::newRow("first company") << 0
                                   << QStringList{"Caja 1", "Mostrador", "Almacén", "Crédito y Cobranza", "Gerencia"}
                                   << "TTT" << 0 << 1 << false;
    // The second company has one printer name and four empty ones. Its three switches are all F,
    // and its IEPS, folio and Tasa2 flags are set the opposite way from the first company.
    QTest::newRow("second company") << 1 << QStringList{"Caja", "", "", "", ""} << "FFF" << 2 << 0 << true;
}

void TestSandboxSession::companySwitches()
{
    QFETCH(int, id);
    QFETCH(QStringList, printers);
    QFETCH(QString, switches);
    QFETCH(int, iepsSobreIva);
    QFETCH(int, folioPorLinea);
    QFETCH(bool, tasa2IncBase);
    ops::GetEmpresa::Request rq;
    rq.ID = id;
    const auto a = m_sandbox.call<ops::GetEmpresa>(rq);
    QVERIFY2(a.response, qPrintable(a.fault));
    const TEmpresa& e = a.response->result;
    QCOMPARE((QStringList{e.Printer1, e.Printer2, e.Printer3, e.Printer4, e.Printer5}), printers);
    // The three one-letter switches are joined in the order named in the column comment, for
    // example "TTT" for the first company.
    QCOMPARE(e.OP_AUTHPEDIDOPRECIO + e.OP_MOSTRARPIEZAS + e.OP_AUTOGEN_PRECIOPACTO, switches);
    QCOMPARE(e.OP_IEPS_SOBRE_IVA, iepsSobreIva);
    QCOMPARE(e.FOLIOTRUPERLINEA, folioPorLinea);
    QCOMPARE(e.TASA2_INC_BASEIVA, tasa2IncBase);
}

// Blocks the test thread in a local event loop until the reply finishes or 10 s pass. Afterwards
// it reads the status, the content type and whatever body has arrived.
TestSandboxSession::Http TestSandboxSession::request(const QString& path, const QByteArray& postBody)
{
    QNetworkRequest req(QUrl(m_sandbox.server().sandbox().baseUrl() + path));
    QNetworkReply* reply = nullptr;
    // isNull rather than isEmpty is what separates the default argument, which means GET, from a
    // body that was actually given.
    if (postBody.isNull()) {
        reply = m_net.get(req);
    } else {
        // A SOAP 1.1 style content type is set so the server treats the body as an envelope rather
        // than as some other upload.
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
        reply = m_net.post(req, postBody);
    }
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the server never answers, the loop still ends after 10000 ms. The reply is then
    // unfinished, its status attribute is invalid and h.status reads 0, which fails any comparison
    // with 200, 404 or 500.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Http h;
    h.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    h.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    h.body = reply->readAll();
    // deleteLater lets the reply be freed once control returns to an event loop. It is freed there
    // instead of being deleted while m_net may still signal it.
    reply->deleteLater();
    return h;
}

void TestSandboxSession::faultsKeepTheServerAnswering()
{
    // The client's proxy runs on a worker thread, as in the app; this thread
    // keeps serving.
    Ikorvel proxy;
    // The proxy is configured from server 0's description URL, so every proxy call below goes to
    // the default server.
    proxy.configure(m_sandbox.server().descriptionUrl());
    // onWorker runs the work on the thread pool and polls with qWait(5). qWait keeps processing
    // this thread's events while it waits, so the server can keep answering. Blocking on result()
    // straight away would also block that event processing.
    auto onWorker = [](auto work) {
        QFuture<QString> f = QtConcurrent::run(work);
        while (!f.isFinished())
            QTest::qWait(5);
        return f.result();
    };
    // faultOf turns a proxy call into text: the ServiceError message when the call faults, or "no
    // fault" when it returns. The proxy is captured by reference, which holds because onWorker
    // waits for the work to finish before returning.
    auto faultOf = [&](auto call) {
        return onWorker([call, &proxy]() -> QString {
            try {
                call(proxy);
                return QStringLiteral("no fault");
            } catch (const ServiceError& e) {
                return e.message();
            }
        });
    };

    // A wrong password on an ordinary operation reaches the proxy as a fault. The login operation
    // reports the same situation as result false.
    QCOMPARE(faultOf([](Ikorvel& p) {
                 p.ListaProducto_Consulta(QStringLiteral("demo"), QStringLiteral("mala"), QStringLiteral("@a"));
             }),
             QStringLiteral("Usuario o contraseña incorrectos"));
    // After the fault, UltimoError answers that same refusal text.
    QCOMPARE(onWorker([&proxy] { return proxy.UltimoError(); }), QStringLiteral("Usuario o contraseña incorrectos"));
    QCOMPARE(faultOf([](Ikorvel& p) {
                 // In this fault text the company refusal ends with "en este servidor". The login
                 // rows match only the shorter prefix.
                 p.ListaCliente_Consulta(QStringLiteral("7@demo"), QStringLiteral("demo"), 1, QStringLiteral("%A%"));
             }),
             QStringLiteral("La empresa 7 no existe en este servidor"));
    QCOMPARE(faultOf([](Ikorvel& p) {
                 QString ficha;
                 p.ObtenerFotoProducto(QStringLiteral("caja"), QStringLiteral("caja123"), QStringLiteral("10130"),
                                       ficha);
             }),
             QStringLiteral("El usuario caja no tiene acceso a Korvel Móvil"));

    // Envelopes the proxy would never send.
    const QString endpoint = QStringLiteral("/WSKorvel.dll/soap/Ikorvel");
    // The body is not even well-formed XML, yet the server must still answer 500 with a SOAP fault
    // body.
    const Http garbage = request(endpoint, QByteArrayLiteral("<no es soap"));
    QCOMPARE(garbage.status, 500);
    QVERIFY(garbage.body.contains("<faultstring>"));
    const ops::ListaCliente_Consulta::Request empty;
    // A valid envelope is encoded first, so the operation name is the only wrong part.
    // QByteArray::replace changes every occurrence of the name.
    QByteArray unknown = soap::encodeRequest(ops::ListaCliente_Consulta::info(), &empty);
    unknown.replace("ListaCliente_Consulta", "Operacion_Inventada");
    const Http unknownOp = request(endpoint, unknown);
    QCOMPARE(unknownOp.status, 500);
    QVERIFY(QString::fromUtf8(unknownOp.body).contains(QStringLiteral("Operación desconocida: Operacion_Inventada")));
    ops::ListaCliente_Consulta::Request typed;
    typed.User = QStringLiteral("demo");
    typed.Pass = QStringLiteral("demo");
    // The distinctive number 123456 makes the integer element easy to find in the encoded XML. The
    // replace below then puts non-numeric text into a field that must be an integer.
    typed.Field = 123456;
    typed.Value = QStringLiteral("%");
    QByteArray wrongType = soap::encodeRequest(ops::ListaCliente_Consulta::info(), &typed);
    wrongType.replace(">123456<", ">uno<");
    QCOMPARE(request(endpoint, wrongType).status, 500);

    // And the next ordinary call is answered as always.
    const QString count = onWorker([&proxy] {
        return QString::number(
            proxy.ListaProducto_Consulta(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("@martillo"))
                .Count);
    });
    // After the three malformed envelopes, an ordinary product search must still return results.
    // The count travels back as text so that onWorker can stay QString-typed.
    QVERIFY2(count.toInt() > 0, qPrintable(count));
    // The same proxy, still configured for server 0, must read the default build.
    QCOMPARE(onWorker([&proxy] { return QString::number(proxy.VersionWS()); }), QStringLiteral("20192"));
}

// The product ids come from the store at data time, so the rows follow whatever the demo data
// holds. ORDER BY picks the lowest qualifying ID.
void TestSandboxSession::photosOverHttp_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    const QString withPhoto =
        m_sandbox.scalar(QStringLiteral("SELECT ID FROM producto_fotos WHERE Foto IS NOT NULL ORDER BY ID")).toString();
    // A product qualifies here when it has no producto_fotos row with a non-null Foto. A row with
    // a null Foto also counts as having no photo.
    const QString withoutPhoto =
        m_sandbox
            .scalar(QStringLiteral("SELECT ID FROM productos WHERE ID NOT IN"
                                   " (SELECT ID FROM producto_fotos WHERE Foto IS NOT NULL) ORDER BY ID"))
            .toString();
    QVERIFY(!withPhoto.isEmpty() && !withoutPhoto.isEmpty());
    QTest::newRow("product with photo") << QStringLiteral("/fotos/%1.jpg").arg(withPhoto) << 200;
    // The same key in lower case must still be served, so the photo lookup cannot compare keys by
    // case.
    QTest::newRow("key in lower case") << QStringLiteral("/fotos/%1.jpg").arg(withPhoto.toLower()) << 200;
    // Both a real product without a photo and an id that matches no product must answer 404.
    QTest::newRow("product without photo") << QStringLiteral("/fotos/%1.jpg").arg(withoutPhoto) << 404;
    QTest::newRow("unknown product") << QStringLiteral("/fotos/NO-EXISTE.jpg") << 404;
}

void TestSandboxSession::photosOverHttp()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    const Http h = request(path);
    QCOMPARE(h.status, status);
    // Only successful rows check the body: it must be labelled image/jpeg and must decode as a
    // JPEG.
    if (status == 200) {
        QCOMPARE(h.contentType, QByteArrayLiteral("image/jpeg"));
        QImage image;
        QVERIFY(image.loadFromData(h.body, "JPG"));
    }
}

QTEST_GUILESS_MAIN(TestSandboxSession)
#include "tst_sandbox_session.moc"
