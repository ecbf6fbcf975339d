// The sandbox refuses what a real SOAP 1.1 server refuses, so a client that
// gets its envelopes wrong is caught here and not in the field: each broken
// request gets its Fault (Client, MustUnderstand or VersionMismatch) with a
// Spanish text, while the proxy's own requests keep passing. Credentials are
// checked as soon as they are read: a request of an unknown user is refused
// for that before anything else in it is looked at.

#include "SandboxFixture.h"

using namespace korvel;
using namespace korvel::sandbox;
using namespace korvel::sandbox::testing;

namespace {

// The opening of a SOAP 1.1 envelope, left open so that envelope() or a hand-built row can close
// it. It declares the xsd and xsi prefixes once at the Envelope, so body fragments can write
// xsi:type="xsd:string" without declaring them. NS1 is not declared here: each operation element
// declares its own, which is what lets the namespace rows below move it.
const QByteArray kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";

// An envelope around `body`, with an optional header.
QByteArray envelope(const QByteArray& body, const QByteArray& header = {})
{
    // The Header element is written only for a non-empty `header`. With the default argument the
    // envelope has no Header at all, not an empty one.
    QByteArray e = kHead;
    if (!header.isEmpty())
        e += "<SOAP-ENV:Header>" + header + "</SOAP-ENV:Header>";
    // The Body always follows the Header. The "header after the body" row swaps that order by hand
    // to get a Client fault.
    return e + "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// A parameterless VersionWS call that declares NS1 on itself. It is accepted only while that URN
// is the service's own, as the "well formed" row shows.
const QByteArray kVersion = "<NS1:VersionWS xmlns:NS1=\"urn:korvelIntf-Ikorvel\"/>";

// `rest` lands between Pass and Filtro, so whatever it holds is met after the credentials when the
// call is read in order. Filtro's value starts with '@'. The "undeclared prefix in xsi:type" row
// relies on that to rewrite only Filtro's type: the User and Pass types end in `">` followed by
// the user name, not `">@`.
QByteArray products(const QByteArray& user, const QByteArray& pass, const QByteArray& rest = {})
{
    return "<NS1:ListaProducto_Consulta xmlns:NS1=\"urn:korvelIntf-Ikorvel\"><User xsi:type=\"xsd:string\">" + user
        + "</User><Pass xsi:type=\"xsd:string\">" + pass + "</Pass>" + rest
        + "<Filtro xsi:type=\"xsd:string\">@martillo</Filtro></NS1:ListaProducto_Consulta>";
}

// Only what a test compares: the HTTP status that handleSoap writes back, and the Fault's code and
// text.
struct Reply {
    int status = 0;
    QString code; // empty: no fault
    QString text;
};

} // namespace

// The rows exercise envelope checks, namespace and prefix scoping, SOAP header rules, the proxy's
// own encodings and the order in which credentials are checked. All of it runs against the one
// fixture started in initTestCase.
class TestSandboxStrict : public QObject {
    Q_OBJECT

private slots:
    // A single sandbox serves every row of every slot. A failed start stops the whole test case
    // here.
    void initTestCase() { QVERIFY(m_sandbox.start()); }
    void requests_data();
    void requests();
    void proxyRequestsPass_data();
    void proxyRequestsPass();
    void credentialsBeforeTheRest_data();
    void credentialsBeforeTheRest();

private:
    // Calls handleSoap directly with a default Caller, so no network is involved. Every answer is
    // decoded against VersionWS, whatever the operation, because only a thrown ServiceError
    // matters here. Its fault code and message fill the Reply, and without one both stay empty.
    Reply send(const QByteArray& body, const QByteArray& soapAction = {})
    {
        Reply r;
        // handleSoap fills the status through the pointer while it returns the answer bytes.
        const QByteArray answer = m_sandbox.server().handleSoap({body, soapAction, Caller{}}, &r.status);
        ops::VersionWS::Response rs;
        try {
            soap::decodeResponse(answer, ops::VersionWS::info(), &rs);
        } catch (const ServiceError& e) {
            r.code = e.faultCode();
            r.text = e.message();
        }
        return r;
    }

    SandboxFixture m_sandbox;
};

void TestSandboxStrict::requests_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("soapAction"); // null: no header
    QTest::addColumn<QString>("code");          // empty: answered
    QTest::addColumn<QString>("text");          // part of the fault text

    // The SOAPAction that matches kVersion. Rows that name another operation or service instead
    // expect a Client fault naming the operation found in the body.
    const QByteArray action = "urn:korvelIntf-Ikorvel#VersionWS";
    const QString client = QStringLiteral("SOAP-ENV:Client");
    // Accepted rows carry an empty code and an empty text. An empty text is contained in any
    // answer, so requests() then checks only the code and status 200.
    QTest::newRow("well formed") << envelope(kVersion) << action << ""
                                 << "";
    // A null QByteArray sends no SOAPAction at all. The empty QByteArray("") in the next row sends
    // an empty one, and both are accepted.
    QTest::newRow("no SOAPAction") << envelope(kVersion) << QByteArray() << ""
                                   << "";
    QTest::newRow("empty SOAPAction") << envelope(kVersion) << QByteArray("") << ""
                                      << "";
    // The SOAPAction header carries the action as a quoted string. The quotes must be stripped
    // before the action is compared with the body's operation.
    QTest::newRow("quoted SOAPAction") << envelope(kVersion) << ("\"" + action + "\"") << ""
                                       << "";
    QTest::newRow("default namespace") << envelope("<VersionWS xmlns=\"urn:korvelIntf-Ikorvel\"/>") << action << ""
                                       << "";
    QTest::newRow("SOAPAction of another operation")
        << envelope(kVersion) << QByteArray("urn:korvelIntf-Ikorvel#GetEmpresa") << client
        << "SOAPAction «urn:korvelIntf-Ikorvel#GetEmpresa» no corresponde a la operación VersionWS";
    // The service part of the action is checked as well, not only the text after '#'.
    QTest::newRow("SOAPAction of another service") << envelope(kVersion) << QByteArray("urn:otro#VersionWS") << client
                                                   << "no corresponde a la operación VersionWS";
    QTest::newRow("call in another namespace")
        << envelope("<NS1:VersionWS xmlns:NS1=\"urn:otro-servicio\"/>") << action << client
        << "La operación VersionWS llegó en «urn:otro-servicio»; las operaciones de este servicio son de "
           "«urn:korvelIntf-Ikorvel»";
    QTest::newRow("call without namespace")
        << envelope("<VersionWS/>") << action << client << "La operación VersionWS llegó sin espacio de nombres";
    // Prefixes are checked on element names, on attribute names and inside xsi:type values, each
    // with the same message form.
    QTest::newRow("undeclared element prefix")
        << envelope("<NS9:VersionWS/>") << action << client << "El prefijo «NS9» de «NS9:VersionWS» no está declarado";
    QTest::newRow("undeclared attribute prefix")
        << envelope("<NS1:VersionWS xmlns:NS1=\"urn:korvelIntf-Ikorvel\" NS7:x=\"1\"/>") << action << client
        << "El prefijo «NS7» de «NS7:x» no está declarado";
    QTest::newRow("undeclared prefix in xsi:type")
        << envelope(products("demo", "demo").replace("xsi:type=\"xsd:string\">@", "xsi:type=\"NS4:string\">@"))
        << QByteArray() << client << "El prefijo «NS4» de «NS4:string» no está declarado";
    // NS1 is declared on VersionWS only, so it does not reach the following sibling. Declarations
    // apply to the element and its descendants, not to the elements beside it.
    QTest::newRow("prefix declared on a sibling only")
        << envelope("<NS1:VersionWS xmlns:NS1=\"urn:korvelIntf-Ikorvel\"/><NS1:Otro/>") << action << client
        << "El prefijo «NS1» de «NS1:Otro» no está declarado";
    // mustUnderstand="1" with no actor addresses this server. An unknown header of that kind gets
    // a MustUnderstand fault, not a Client one.
    QTest::newRow("header to be understood")
        << envelope(kVersion, "<h:Sesion xmlns:h=\"urn:ejemplo\" SOAP-ENV:mustUnderstand=\"1\">x</h:Sesion>") << action
        << "SOAP-ENV:MustUnderstand"
        << "El encabezado «Sesion» (espacio de nombres «urn:ejemplo») es obligatorio";
    QTest::newRow("optional header") << envelope(
        kVersion, "<h:Sesion xmlns:h=\"urn:ejemplo\" SOAP-ENV:mustUnderstand=\"0\">x</h:Sesion>")
                                     << action << ""
                                     << "";
    // The same mandatory header, addressed to another actor, is not this server's to understand,
    // so the call is answered.
    QTest::newRow("header for another actor") << envelope(
        kVersion,
        "<h:Sesion xmlns:h=\"urn:ejemplo\" SOAP-ENV:actor=\"urn:otro\" SOAP-ENV:mustUnderstand=\"1\">x</h:Sesion>")
                                              << action << ""
                                              << "";
    // The SOAP 1.2 envelope namespace gets VersionMismatch, a separate code from the Client faults
    // given for malformed 1.1 envelopes.
    QTest::newRow("SOAP 1.2 envelope") << QByteArray(
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>" + kVersion
        + "</env:Body></env:Envelope>") << action
                                       << "SOAP-ENV:VersionMismatch"
                                       << "Versión de SOAP no admitida (SOAP 1.2)";
    QTest::newRow("not an envelope") << QByteArray("<VersionWS/>") << action << client << "no es un sobre SOAP";
    QTest::newRow("no body") << QByteArray(kHead + "</SOAP-ENV:Envelope>") << action << client << "no tiene cuerpo";
    QTest::newRow("empty body") << envelope("") << action << client << "falta la operación";
    QTest::newRow("header after the body")
        << QByteArray(kHead + "<SOAP-ENV:Body>" + kVersion + "</SOAP-ENV:Body><SOAP-ENV:Header/></SOAP-ENV:Envelope>")
        << action << client << "Header fuera de lugar";
    // The expected text includes the start of the line position, so the fault must say where the
    // parse stopped.
    QTest::newRow("not well formed") << QByteArray("<no es soap") << QByteArray() << client
                                     << "no es un XML bien formado (línea 1";
    // A document type declaration is refused even though the envelope after it is valid. The fault
    // names it as a DTD.
    QTest::newRow("document type declaration")
        << QByteArray("<!DOCTYPE x [<!ENTITY a \"aaaa\">]>" + envelope(kVersion)) << action << client << "(DTD)";
    // With no SOAPAction, only the body names the operation, so the refusal is the operation
    // lookup's own.
    QTest::newRow("unknown operation") << envelope("<NS1:Inventada xmlns:NS1=\"urn:korvelIntf-Ikorvel\"/>")
                                       << QByteArray() << client << "Operación desconocida: Inventada";
    // The xsd:int value "uno" must fail conversion. The fault quotes the parameter, the operation
    // and the value that arrived.
    QTest::newRow("parameter of the wrong type")
        << envelope("<NS1:GetEmpresa xmlns:NS1=\"urn:korvelIntf-Ikorvel\"><ID "
                    "xsi:type=\"xsd:int\">uno</ID></NS1:GetEmpresa>")
        << QByteArray() << client << "El parámetro ID de GetEmpresa debe ser un número entero; llegó «uno»";
}

void TestSandboxStrict::requests()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, soapAction);
    QFETCH(QString, code);
    QFETCH(QString, text);
    const Reply r = send(body, soapAction);
    QCOMPARE(r.code, code);
    // A Fault must come with status 500 and an answer with 200. Both are derived from the same
    // expected code.
    QCOMPARE(r.status, code.isEmpty() ? 200 : 500);
    // A partial match lets a row pin the distinctive part of a message. The whole text is printed
    // when it fails.
    QVERIFY2(r.text.contains(text), qPrintable(r.text));
}

void TestSandboxStrict::proxyRequestsPass_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("soapAction");
    // What the proxy sends, records by reference included, with its own SOAPAction.
    ops::Guardar_Carro::Request order;
    order.User = QStringLiteral("demo");
    order.Pass = QStringLiteral("demo");
    // Two default records with Count set to match, so the array and its records are part of the
    // encoded body.
    order.Pedido.ArrayDetalle.resize(2);
    order.Pedido.Count = 2;
    QTest::newRow("Guardar_Carro") << soap::encodeRequest(ops::Guardar_Carro::info(), &order)
                                   << ops::Guardar_Carro::info().soapAction();
    ops::Cliente_AbonoMultiple::Request payment;
    payment.User = QStringLiteral("demo");
    payment.Pass = QStringLiteral("demo");
    QTest::newRow("Cliente_AbonoMultiple") << soap::encodeRequest(ops::Cliente_AbonoMultiple::info(), &payment)
                                           << ops::Cliente_AbonoMultiple::info().soapAction();
    // VersionWS has no parameters, so a default Request encodes the bare call.
    const ops::VersionWS::Request none;
    QTest::newRow("VersionWS") << soap::encodeRequest(ops::VersionWS::info(), &none)
                               << ops::VersionWS::info().soapAction();
}

void TestSandboxStrict::proxyRequestsPass()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, soapAction);
    // Refusals of these empty requests are the operations' own, never the envelope's.
    const Reply r = send(body, soapAction);
    // SOAP-ENV:Server is the code the operations use for their own refusals, as with the wrong
    // password below. Any Client, MustUnderstand or VersionMismatch code fails the row, and the
    // message printed gives the code and the text.
    QVERIFY2(r.code.isEmpty() || r.code == u"SOAP-ENV:Server", qPrintable(r.code + u' ' + r.text));
}

void TestSandboxStrict::credentialsBeforeTheRest_data()
{
    // Each row is wrong on purpose in a way the envelope checks refuse with a Client fault, as the
    // second request of the test confirms.
    QTest::addColumn<QByteArray>("rest"); // after User and Pass: wrong on purpose
    QTest::newRow("undeclared prefix further on") << QByteArray("<NS8:Nada/>");
    // 3 * 1024 * 1024 = 3,145,728 bytes of filler sit between Pass and the undeclared NS8 prefix.
    // The wrong password must still be the reason given, so the refusal has to come from the
    // credentials before the rest is read.
    QTest::newRow("a large parameter further on")
        << ("<Relleno xsi:type=\"xsd:string\">" + QByteArray(3 * 1024 * 1024, 'x') + "</Relleno><NS8:Nada/>");
}

void TestSandboxStrict::credentialsBeforeTheRest()
{
    QFETCH(QByteArray, rest);
    // No SOAPAction is sent, so only the body names the operation.
    const Reply refused = send(envelope(products("demo", "equivocada", rest)));
    QCOMPARE(refused.code, QStringLiteral("SOAP-ENV:Server"));
    // An exact match: no text about the undeclared prefix may be added to the credential refusal.
    QCOMPARE(refused.text, QStringLiteral("Usuario o contraseña incorrectos"));
    // With the right password the same request is read on and refused for what is wrong in it.
    const Reply read = send(envelope(products("demo", "demo", rest)));
    // The only change is the password, and the fault is now Client for the same request. That
    // shows the SOAP-ENV:Server refusal above came from the credentials, not from the rest.
    QCOMPARE(read.code, QStringLiteral("SOAP-ENV:Client"));
}

// Runs the slots under a console application, since no widgets are needed.
QTEST_GUILESS_MAIN(TestSandboxStrict)
#include "tst_sandbox_strict.moc"
