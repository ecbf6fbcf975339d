// The SOAP codec: every record and every operation message survives encoding
// and decoding field for field, requests are byte for byte what servers of
// this kind expect, answers written the way such servers write them are read
// wherever their multi-reference elements stand, what a message makes the
// decoder build is bounded, and every malformed answer is a clear error.

#include "RecordFiller.h"
#include "SelfMessage.h"

#include "service/Ikorvel.h"
#include "service/JsonCodec.h"
#include "service/ServiceDescription.h"
#include "service/SoapDecoder.h"
#include "service/SoapEncoder.h"

#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

using namespace korvel;

namespace {

using Holder = std::unique_ptr<void, void (*)(void*)>;

// Pairs a record's create with its matching destroy, so a type-erased record built from a
// RecordInfo is released by that record type's own destroy function when the holder goes out of
// scope.
Holder make(const RecordInfo& info)
{
    return Holder(info.create(), info.destroy);
}

// Reads a fixture under KORVEL_TEST_DATA; a missing file aborts the whole run through qFatal
// instead of failing one row.
QByteArray readData(const QString& name)
{
    QFile f(QStringLiteral(KORVEL_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return f.readAll();
}

QString styleName(soap::Style s)
{
    // Used only to build readable data-row names such as "TEmpresa-multiref".
    return s == soap::Style::MultiRef ? QStringLiteral("multiref") : QStringLiteral("inline");
}

// Where the multi-reference elements of an encoded envelope stand.
enum class Layout {
    After,               // as written: the message element first
    Before,              // the message element last
    Around,              // the message element between two of them
    RenamedLast,         // last and under another name: found as the first non-independent element
    RenamedAfterRootZero // another name, after an unreferenced soapenc:root="0" element
};

// Splits the Body of an encoded envelope into the message element and the run of multi-reference
// elements that follows it, then reassembles them in the chosen order. It relies on how the
// encoder writes: the Body start tag ends at the first '>' after ":Body", the message closes with
// the first "</NS1:" tag, and the rest up to "</SOAP-ENV:Body>" is independent elements.
QByteArray relayout(const QByteArray& envelope, Layout layout)
{
    const qsizetype bodyOpen = envelope.indexOf('>', envelope.indexOf(":Body")) + 1;
    const qsizetype bodyClose = envelope.lastIndexOf("</SOAP-ENV:Body>");
    const qsizetype messageEnd = envelope.indexOf('>', envelope.indexOf("</NS1:")) + 1;
    QByteArray message = envelope.mid(bodyOpen, messageEnd - bodyOpen);
    const QByteArray independents = envelope.mid(messageEnd, bodyClose - messageEnd);
    if (layout == Layout::RenamedLast || layout == Layout::RenamedAfterRootZero) {
        // The name starts after the five characters of "<NS1:" and runs to the first space, where
        // the attributes begin: "<NS1:GetEmpresaResponse xmlns..." gives "GetEmpresaResponse".
        const QByteArray name = message.mid(5, message.indexOf(' ') - 5);
        // Both the start and the end tag are renamed, so the element stays well formed under the
        // name "Respuesta".
        message.replace("<NS1:" + name, "<NS1:Respuesta").replace("</NS1:" + name, "</NS1:Respuesta");
    }
    QByteArray body;
    switch (layout) {
    // After keeps the order as written, so the result equals the input, which
    // bodyOrderDoesNotMatter checks.
    case Layout::After: body = message + independents; break;
    case Layout::Before:
    case Layout::RenamedLast: body = independents + message; break;
    case Layout::Around: {
        // The message goes right after the end of the first "</NS2:" element, so it sits between
        // the first independent element and the rest.
        const qsizetype firstEnd = independents.indexOf('>', independents.indexOf("</NS2:")) + 1;
        body = independents.left(firstEnd) + message + independents.mid(firstEnd);
        break;
    }
    case Layout::RenamedAfterRootZero:
        // The extra element has an id that nothing references and SOAP-ENC:root="0". The decoder
        // must pass over it instead of taking the first Body child as the answer.
        body = "<NS2:TDBS id=\"suelto\" SOAP-ENC:root=\"0\"><Nombre>no es la respuesta</Nombre></NS2:TDBS>" + message
            + independents;
        break;
    }
    // Everything up to and including the Body start tag, the new body, then everything from
    // "</SOAP-ENV:Body>" on.
    return envelope.left(bodyOpen) + body + envelope.mid(bodyClose);
}

QByteArray envelope(const QByteArray& body)
{
    // Wraps a hand-written body in an envelope that declares only the envelope and encoding
    // namespaces.
    return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>"
        + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    // Reserving up front avoids repeated growth: 300000 copies of the 7-byte "<item/>" come to 2.1
    // MB.
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A product list whose items all name one product holding a large text: an
// answer of ~2 MB that a decoder copying per reference turns into gigabytes.
QByteArray fanOutAnswer(int references, int textBytes)
{
    // Every ArrayProducto item is an href to the one product with id "2". Count is set to the
    // number of references, so the list's Count agrees with its array and is not lowered on
    // decoding.
    return envelope("<NS1:ListaProducto_ConsultaResponse><return href=\"#1\"/></NS1:ListaProducto_ConsultaResponse>"
                    "<NS2:TListaProducto id=\"1\"><Count>"
                    + QByteArray::number(references) + "</Count><ArrayProducto>"
                    + repeated("<item href=\"#2\"/>", references)
                    + "</ArrayProducto></NS2:TListaProducto>"
                      "<NS2:TProducto id=\"2\"><ID>TRU-1</ID><Descripcion>"
                    + QByteArray(textBytes, 'x') + "</Descripcion></NS2:TProducto>");
}

// The same shape in an order sent to the sandbox: every line names one line.
QByteArray fanOutRequest(int references, int textBytes)
{
    // Pedido points to the order with id 1. Every item of its ArrayDetalle references the single
    // TDetalle with id 2, whose Producto holds the large text.
    return envelope("<NS1:Guardar_Carro><User>demo</User><Pass>demo</Pass><Pedido href=\"#1\"/>"
                    "<NuCarro>0</NuCarro></NS1:Guardar_Carro>"
                    "<NS2:TPedido id=\"1\"><Count>"
                    + QByteArray::number(references) + "</Count><ArrayDetalle>"
                    + repeated("<item href=\"#2\"/>", references)
                    + "</ArrayDetalle></NS2:TPedido>"
                      "<NS2:TDetalle id=\"2\"><Producto>"
                    + QByteArray(textBytes, 'x') + "</Producto></NS2:TDetalle>");
}

// Resident memory of this process in bytes, or -1 where the system does not say.
qint64 residentBytes()
{
    // Reads the VmRSS line of the proc filesystem. Where that file cannot be opened, -1 tells the
    // caller to skip the memory check.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Passes only if f throws a ServiceError of kind Malformed whose message or detail contains
// fragment. A normal return fails the test, and exceptions of other types propagate out of the
// helper.
void expectMalformed(const std::function<void()>& f, const QString& fragment)
{
    try {
        f();
    } catch (const ServiceError& e) {
        // QVERIFY2 returns from this helper when it fails, so a wrong kind is reported without the
        // fragment check.
        QVERIFY2(e.kind() == ServiceError::Kind::Malformed, qPrintable(e.message()));
        // What went wrong is in the message (requests) or, behind a plain
        // text, in the detail (answers).
        const QString both = e.message() + u'\n' + e.detail();
        QVERIFY2(both.contains(fragment), qPrintable(both));
        return;
    }
    // Reached only when f returned without throwing.
    QFAIL("no error for a malformed answer");
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name without the suffix; QTest
// runs the slots in the order declared here.
class CodecTest : public QObject {
    Q_OBJECT

private slots:
    void everyRecordRoundTrips_data();
    void everyRecordRoundTrips();
    void everyOperationMessageRoundTrips_data();
    void everyOperationMessageRoundTrips();
    void listCountBeyondArrayIsBounded();
    void goldenRequests_data();
    void goldenRequests();
    void soapActionIsTheTemplateFilledIn();
    void papinfoTravelsUnderItsXmlName();
    void decodesMultiReferenceCompany();
    void decodesNestedMultiReferenceOrders();
    void decodesOutParametersInAnyOrder();
    void decodesInlineArraysNilAndOtherEncodings();
    void faultBecomesFaultError();
    void bodyOrderDoesNotMatter_data();
    void bodyOrderDoesNotMatter();
    void fanOutIsDecodedOnceAndShared_data();
    void fanOutIsDecodedOnceAndShared();
    void oversizedMessagesAreRefused_data();
    void oversizedMessagesAreRefused();
    void malformedAnswers_data();
    void malformedAnswers();
};

void CodecTest::everyRecordRoundTrips_data()
{
    QTest::addColumn<const RecordInfo*>("info");
    QTest::addColumn<soap::Style>("style");
    // One row per record type and per style, so every record is tried both with multi-reference
    // elements and written inline.
    for (const RecordInfo* r : allRecords())
        for (soap::Style s : {soap::Style::MultiRef, soap::Style::Inline})
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(r->name), styleName(s)))) << r << s;
}

// Fills a record, wraps it as the only part of a message named "Prueba", and encodes it in the
// row's style. It then decodes into a fresh record and compares the two with the record type's
// equals.
void CodecTest::everyRecordRoundTrips()
{
    QFETCH(const RecordInfo*, info);
    QFETCH(soap::Style, style);
    Holder original = make(*info);
    testing::RecordFiller().fill(*info, original.get());
    testing::SelfMessage w(*info);
    const QByteArray xml = soap::encodeMessage("Prueba", w.info, original.get(), style);
    Holder decoded = make(*info);
    soap::decodeMessage(xml, "Prueba", w.info, decoded.get());
    // The JSON comparison runs only on a mismatch, to print which field differs; the QVERIFY after
    // it still fails if the two JSON forms happen to agree.
    if (!info->equals(original.get(), decoded.get()))
        QCOMPARE(json::recordToJson(*info, decoded.get()), json::recordToJson(*info, original.get()));
    QVERIFY(info->equals(original.get(), decoded.get()));
}

void CodecTest::everyOperationMessageRoundTrips_data()
{
    QTest::addColumn<const OperationInfo*>("op");
    for (const OperationInfo* op : allOperations())
        QTest::newRow(op->name) << op;
}

void CodecTest::everyOperationMessageRoundTrips()
{
    QFETCH(const OperationInfo*, op);
    Holder request = make(*op->request);
    testing::RecordFiller(1).fill(*op->request, request.get());
    XmlTree tree;
    // The request is parsed into an XmlTree as a receiving server would. Its message element must
    // carry the operation's name before decodeRequest reads the tree.
    QVERIFY2(tree.parse(soap::encodeRequest(*op, request.get())), qPrintable(tree.error()));
    const std::string_view element = tree.name(soap::messageElement(tree));
    QCOMPARE(QByteArray(element.data(), qsizetype(element.size())), QByteArray(op->name));
    Holder readRequest = make(*op->request);
    soap::decodeRequest(tree, *op, readRequest.get());
    QVERIFY(op->request->equals(request.get(), readRequest.get()));

    Holder response = make(*op->response);
    testing::RecordFiller(3).fill(*op->response, response.get());
    Holder readResponse = make(*op->response);
    // The response takes the client's path: encoded to bytes, then decoded from bytes.
    soap::decodeResponse(soap::encodeResponse(*op, response.get()), *op, readResponse.get());
    if (!op->response->equals(response.get(), readResponse.get()))
        QCOMPARE(json::recordToJson(*op->response, readResponse.get()),
                 json::recordToJson(*op->response, response.get()));
}

// A Count larger than the array sent is lowered to the array's size: Count 9 with two rows decodes
// as Count 2 with both rows, the second keeping its name.
void CodecTest::listCountBeyondArrayIsBounded()
{
    TListaCliente list;
    list.Count = 9;
    list.ArrayCliente.resize(2);
    list.ArrayCliente[1].Nombre = QStringLiteral("Segundo");
    ops::ListaCliente_Consulta::Response response{list};
    ops::ListaCliente_Consulta::Response read;
    soap::decodeResponse(soap::encodeResponse(ops::ListaCliente_Consulta::info(), &response),
                         ops::ListaCliente_Consulta::info(), &read);
    QCOMPARE(read.result.Count, 2);
    QCOMPARE(read.result.ArrayCliente.size(), std::size_t(2));
    QCOMPARE(read.result.ArrayCliente[1].Nombre, QStringLiteral("Segundo"));

    // A Count below the array is kept: the rows shown are the first Count.
    list.Count = 1;
    response.result = list;
    soap::decodeResponse(soap::encodeResponse(ops::ListaCliente_Consulta::info(), &response),
                         ops::ListaCliente_Consulta::info(), &read);
    QCOMPARE(read.result.Count, 1);
    // rowCount must follow the kept Count of 1, not the two array elements that were sent.
    QCOMPARE(rowCount(read.result), 1);
}

void CodecTest::goldenRequests_data()
{
    // Each row pairs a golden file under requests/ with an envelope encoded from hand-built
    // values. Any change in element order, escaping, zones or number format shows up as a byte
    // difference.
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QByteArray>("envelope");

    ops::Lista_Carro::Request carro;
    carro.User = QStringLiteral("1@demo");
    carro.Pass = QStringLiteral("demo");
    // Both bounds carry an explicit offset of -6 × 3600 = -21600 s, so the golden file pins how a
    // zone offset is written.
    carro.F1 = XsDateTime{QDate(2026, 12, 1), QTime(0, 0), XsZone::offset(-6 * 3600)};
    carro.F2 = XsDateTime{QDate(2026, 12, 11), QTime(23, 59, 59), XsZone::offset(-6 * 3600)};
    carro.NuPaso = 3;
    QTest::newRow("Lista_Carro") << "Lista_Carro.xml" << soap::encodeRequest(ops::Lista_Carro::info(), &carro);

    // The second value contains &, < and >, so this row pins the escaping of text content.
    ops::VerificaConexion::Request verifica{QStringLiteral("demo"), QStringLiteral("d&mo<1>"), QStringLiteral("hola")};
    QTest::newRow("VerificaConexion-inout")
        << "VerificaConexion.xml" << soap::encodeRequest(ops::VerificaConexion::info(), &verifica);

    ops::Guardar_Carro::Request guardar;
    guardar.User = QStringLiteral("demo");
    guardar.Pass = QStringLiteral("demo");
    TPedido& p = guardar.Pedido;
    p.NuCliente = 812;
    // The empty zone parts leave Fecha and Hora without a zone, pinning how zone-less date and
    // time values are written.
    p.Fecha = XsDate{QDate(2026, 12, 11), {}};
    p.Hora = XsTime{QTime(9, 30), {}};
    p.Total = 1050.6;
    p.NuMoneda = 1;
    p.UsoCFDI = QStringLiteral("G03");
    p.Cliente.NuClienteKorvel = 812;
    p.Cliente.Nombre = QStringLiteral("Abarrotes La Esperanza");
    // Count and the array size agree at 2 here, unlike the decoding tests where they differ.
    p.Count = 2;
    p.ArrayDetalle.resize(2);
    p.ArrayDetalle[0].NuProducto = QStringLiteral("TRU-12345");
    p.ArrayDetalle[0].Cantidad = 3;
    p.ArrayDetalle[0].Precio = 189.9;
    p.ArrayDetalle[1].NuProducto = QStringLiteral("TRU-55120");
    p.ArrayDetalle[1].Cantidad = 1;
    p.ArrayDetalle[1].Precio = 339.75;
    guardar.NuCarro = 0;
    QTest::newRow("Guardar_Carro-pedido-dos-lineas")
        << "Guardar_Carro.xml" << soap::encodeRequest(ops::Guardar_Carro::info(), &guardar);
}

void CodecTest::goldenRequests()
{
    QFETCH(QString, golden);
    QFETCH(QByteArray, envelope);
    // With KORVEL_WRITE_GOLDEN set, the current encoding first overwrites the golden file, so the
    // comparison below then passes by construction.
    if (qEnvironmentVariableIsSet("KORVEL_WRITE_GOLDEN")) {
        QFile out(QStringLiteral(KORVEL_TEST_DATA "/requests/") + golden);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(envelope);
    }
    // Otherwise the encoded bytes must equal the stored file exactly.
    QCOMPARE(envelope, readData(QStringLiteral("requests/") + golden));
}

void CodecTest::soapActionIsTheTemplateFilledIn()
{
    // The SOAP action is "urn:korvelIntf-Ikorvel#" followed by the operation name.
    QCOMPARE(ops::Lista_Carro::info().soapAction(), QByteArray("urn:korvelIntf-Ikorvel#Lista_Carro"));
    QCOMPARE(ops::VersionWS::info().soapAction(), QByteArray("urn:korvelIntf-Ikorvel#VersionWS"));
    // Pins the number of operations at 109; adding or removing one means updating this count.
    QCOMPARE(allOperations().size(), std::size_t(109));
}

// TListaPapinfo has a C++ spelling that differs from its XML spelling. The encoded xsi:type, the
// array type "NS2:TPapinfo[1]" for one element, and the generated service description must each
// use the spelling shown.
void CodecTest::papinfoTravelsUnderItsXmlName()
{
    ops::ListaPapinfo_Consulta::Response response;
    response.result.Count = 1;
    response.result.ArrayPapinfo.resize(1);
    const QByteArray xml = soap::encodeResponse(ops::ListaPapinfo_Consulta::info(), &response);
    QVERIFY(xml.contains("xsi:type=\"NS2:TListaPapInfo\""));
    QVERIFY(xml.contains("NS2:TPapinfo[1]"));
    QCOMPARE(QByteArray(TListaPapinfo::info().xmlName), QByteArray("TListaPapInfo"));
    // The service description is generated from a base URL; its array type must be named
    // TArrayPapInfo.
    QVERIFY(generateServiceDescription(QStringLiteral("http://h/")).contains("name=\"TArrayPapInfo\""));
}

void CodecTest::decodesMultiReferenceCompany()
{
    ops::GetEmpresa::Response r;
    // Fields that the fixture does not send keep their defaults: ProTitulo2 and URL_Post stay
    // empty.
    soap::decodeResponse(readData(QStringLiteral("answers/GetEmpresa.xml")), ops::GetEmpresa::info(), &r);
    const TEmpresa& e = r.result;
    QCOMPARE(e.Nombre, QStringLiteral("Distribuidora del Bajío S.A. de C.V."));
    QCOMPARE(e.Comercial, QStringLiteral("Ferretería Central"));
    QCOMPARE(e.ProTitulo1, QStringLiteral("Marca"));
    QCOMPARE(e.ProTitulo2, QString()); // not sent
    QVERIFY(e.IVAIncluido);
    QVERIFY(e.TASA2_INC_BASEIVA);
    QCOMPARE(e.OP_IEPS_SOBRE_IVA, 2);
    QCOMPARE(e.TC_VentaCredito, 17.25);
    QCOMPARE(e.TC_CobranzaCredito, 17.05);
    QCOMPARE(e.URL_Post, QString());
    QCOMPARE(e.FOLIOTRUPERLINEA, -1);
    QCOMPARE(e.URL_PHOTO, QStringLiteral("http://fotos.example/img/"));
}

void CodecTest::decodesNestedMultiReferenceOrders()
{
    ops::Lista_CarroXID::Response r;
    soap::decodeResponse(readData(QStringLiteral("answers/Lista_CarroXID.xml")), ops::Lista_CarroXID::info(), &r);
    // The orders list is lowered from the announced 5 to the one order actually present, and so is
    // its ArrayPedido.
    QCOMPARE(r.result.Count, 1); // 5 announced, 1 sent
    QCOMPARE(r.result.ArrayPedido.size(), std::size_t(1));
    const TPedido& p = r.result.ArrayPedido[0];
    QCOMPARE(p.NuPedido, 40217);
    QCOMPARE(p.Fecha.date, QDate(2026, 12, 1));
    QCOMPARE(p.Hora.time, QTime(9, 30, 15));
    // Entities in the fixture must decode back to &, < and >.
    QCOMPARE(p.Notas, QStringLiteral("Entregar & cobrar <antes> de las 2"));
    QCOMPARE(p.Cliente.NuClienteKorvel, 812);
    QCOMPARE(p.Cliente.NuPrecio, QStringLiteral("C"));
    QCOMPARE(p.Cliente.Saldo, 15230.5);
    QCOMPARE(p.Count, 2);
    QCOMPARE(p.ArrayDetalle.size(), std::size_t(2));
    QCOMPARE(p.ArrayDetalle[0].Producto, QStringLiteral("Martillo uña curva 16 oz"));
    // Milliseconds and the -06:00 offset survive the round trip to text.
    QCOMPARE(p.ArrayDetalle[0].RFECHA_AUTH.toString(), QStringLiteral("2026-11-30T10:15:00.500-06:00"));
    QCOMPARE(p.ArrayDetalle[1].Producto, QStringLiteral("Pinzas <electricista> 8\""));
    // A date absent from the second line decodes as a null value, not as some default date.
    QVERIFY(p.ArrayDetalle[1].RFECHA_AUTH.isNull());
    QCOMPARE(p.ArrayDetalle[1].Precio, 339.75);
}

void CodecTest::decodesOutParametersInAnyOrder()
{
    ops::AccesoUserXModuloXAlmacenPreciosNivel::Response r;
    r.Precio3 = QStringLiteral("stale"); // an empty element empties it
    soap::decodeResponse(readData(QStringLiteral("answers/Acceso.xml")),
                         ops::AccesoUserXModuloXAlmacenPreciosNivel::info(), &r);
    // Each out parameter is checked by field, whatever order the fixture lists them in.
    QVERIFY(r.result);
    QCOMPARE(r.NuUser, 7);
    QCOMPARE(r.NuAlmacen, -3);
    QCOMPARE(r.Msg, QStringLiteral("Bienvenido"));
    QCOMPARE(r.Modulos, QStringLiteral("TTTTTFTTTTTT"));
    QCOMPARE(r.Almacen, QStringLiteral("Matriz León"));
    // The empty element cleared the "stale" value set before decoding.
    QCOMPARE(r.Precio3, QString());
    QCOMPARE(r.Precio4, QStringLiteral("D"));
    QCOMPARE(r.NivelPrecios, QStringLiteral("ABCD"));
}

void CodecTest::decodesInlineArraysNilAndOtherEncodings()
{
    // The fixture's second product is priced INF: the whole answer is refused
    // with a clear text rather than a list showing "$ inf".
    QByteArray fixture = readData(QStringLiteral("answers/ListaProducto.xml"));
    ops::ListaProducto_Consulta::Response r;
    expectMalformed([&] { soap::decodeResponse(fixture, ops::ListaProducto_Consulta::info(), &r); },
                    QStringLiteral("no es un número (Precio01 = INF)"));
    // Replacing INF with 1E3 makes the same fixture decodable; 1E3 reads as 1000.0, checked below.
    fixture.replace(">INF<", ">1E3<");
    soap::decodeResponse(fixture, ops::ListaProducto_Consulta::info(), &r);
    QCOMPARE(r.result.Count, 2);
    const TProducto& a = r.result.ArrayProducto[0];
    QCOMPARE(a.Descripcion, QStringLiteral("Pegamento blanco 1 L \u2013 económico"));
    QCOMPARE(a.Existencia, 0.0); // empty element
    QCOMPARE(a.NuEstado, 3);
    QCOMPARE(a.Precio01, 85.5);
    // Foto is a byte field and must decode to the bytes of "Hola mundo".
    QCOMPARE(a.Foto, QByteArray("Hola mundo"));
    QCOMPARE(a.FIN_PROMOCION.toString(), QStringLiteral("2026-12-31T23:59:59Z"));
    const TProducto& b = r.result.ArrayProducto[1];
    QCOMPARE(b.Descripcion, QStringLiteral("Cañería ½\""));
    QCOMPARE(b.Modelo, QString());
    QCOMPARE(b.Precio01, 1000.0);
    QVERIFY(b.FIN_PROMOCION.isNull());
}

// A SOAP Fault becomes a ServiceError of kind Fault. Its message is the fault text, and faultCode
// keeps the "SOAP-ENV:" prefix.
void CodecTest::faultBecomesFaultError()
{
    ops::VersionWS::Response r;
    try {
        soap::decodeResponse(readData(QStringLiteral("answers/Fault.xml")), ops::VersionWS::info(), &r);
        // QFAIL returns from the function, so a missing throw fails the test without entering the
        // ServiceError handler.
        QFAIL("a fault must throw");
    } catch (const ServiceError& e) {
        QCOMPARE(e.kind(), ServiceError::Kind::Fault);
        QCOMPARE(e.message(), QStringLiteral("Usuario o contraseña incorrectos"));
        QCOMPARE(e.faultCode(), QStringLiteral("SOAP-ENV:Server"));
    }
}

// Answers of three operations are tried in all five layouts. The Guardar_Carro request only gets
// the first three: the renamed layouts change the message element's name, and for requests that
// name is checked against op->name.
void CodecTest::bodyOrderDoesNotMatter_data()
{
    QTest::addColumn<const OperationInfo*>("op");
    QTest::addColumn<bool>("request");
    QTest::addColumn<Layout>("layout");
    const std::pair<const char*, Layout> layouts[] = {{"after", Layout::After},
                                                      {"before", Layout::Before},
                                                      {"around", Layout::Around},
                                                      {"renamed-last", Layout::RenamedLast},
                                                      {"renamed-after-root0", Layout::RenamedAfterRootZero}};
    for (const OperationInfo* op :
         {&ops::GetEmpresa::info(), &ops::Lista_CarroXID::info(), &ops::BuscarFolioVentaCFDI::info()})
        for (const auto& [name, layout] : layouts)
            QTest::newRow(qPrintable(QStringLiteral("%1-answer-%2").arg(QLatin1String(op->name), QLatin1String(name))))
                << op << false << layout;
    for (const auto& [name, layout] : {layouts[0], layouts[1], layouts[2]})
        QTest::newRow(qPrintable(QStringLiteral("Guardar_Carro-request-%1").arg(QLatin1String(name))))
            << &ops::Guardar_Carro::info() << true << layout;
}

void CodecTest::bodyOrderDoesNotMatter()
{
    QFETCH(const OperationInfo*, op);
    QFETCH(bool, request);
    QFETCH(Layout, layout);
    // One row shape serves both directions: request selects the operation's request record and
    // encoder, otherwise the response ones.
    const RecordInfo& info = request ? *op->request : *op->response;
    Holder sent = make(info);
    testing::RecordFiller(2).fill(info, sent.get());
    const QByteArray written = request ? soap::encodeRequest(*op, sent.get()) : soap::encodeResponse(*op, sent.get());
    const QByteArray moved = relayout(written, layout);
    // Checks relayout itself. After must leave the envelope unchanged and every other layout must
    // change it, so no row can pass without moving anything.
    QVERIFY(layout == Layout::After ? moved == written : moved != written);

    Holder read = make(info);
    // Decoding must succeed in every layout, so any ServiceError becomes a failure that carries
    // its message.
    try {
        if (request) {
            XmlTree tree;
            QVERIFY2(tree.parse(moved), qPrintable(tree.error()));
            const std::string_view element = tree.name(soap::messageElement(tree));
            QCOMPARE(QByteArray(element.data(), qsizetype(element.size())), QByteArray(op->name));
            soap::decodeRequest(tree, *op, read.get());
        } else {
            soap::decodeResponse(moved, *op, read.get());
        }
    } catch (const ServiceError& e) {
        QFAIL(qPrintable(e.message()));
    }
    if (!info.equals(sent.get(), read.get()))
        QCOMPARE(json::recordToJson(info, read.get()), json::recordToJson(info, sent.get()));
}

void CodecTest::fanOutIsDecodedOnceAndShared_data()
{
    QTest::addColumn<bool>("request");
    QTest::newRow("answer") << false;
    QTest::newRow("request") << true;
}

void CodecTest::fanOutIsDecodedOnceAndShared()
{
    QFETCH(bool, request);
    // 400 references point to one text of 4096 characters.
    constexpr int kReferences = 400, kText = 4096;
    const QByteArray document = request ? fanOutRequest(kReferences, kText) : fanOutAnswer(kReferences, kText);
    std::vector<QString> texts;
    try {
        if (request) {
            XmlTree tree;
            QVERIFY(tree.parse(document));
            ops::Guardar_Carro::Request r;
            soap::decodeRequest(tree, ops::Guardar_Carro::info(), &r);
            QCOMPARE(r.Pedido.Count, kReferences);
            for (const TDetalle& d : r.Pedido.ArrayDetalle)
                texts.push_back(d.Producto);
        } else {
            ops::ListaProducto_Consulta::Response r;
            soap::decodeResponse(document, ops::ListaProducto_Consulta::info(), &r);
            QCOMPARE(r.result.Count, kReferences);
            for (const TProducto& p : r.result.ArrayProducto) {
                QCOMPARE(p.ID, QStringLiteral("TRU-1"));
                texts.push_back(p.Descripcion);
            }
        }
    } catch (const ServiceError& e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(texts.size(), std::size_t(kReferences));
    for (const QString& t : texts) {
        QCOMPARE(t.size(), kText);
        // Equal data pointers mean all 400 strings share one buffer through QString's implicit
        // sharing. Copying per reference would give 400 separate buffers of 4096 characters each.
        QCOMPARE(t.constData(), texts.front().constData()); // decoded once, shared
    }
}

// Each row is a document whose decoded form would be far larger than its bytes. It must be refused
// with a Malformed error containing fragment.
void CodecTest::oversizedMessagesAreRefused_data()
{
    QTest::addColumn<const OperationInfo*>("op");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("request");
    QTest::addColumn<QString>("fragment");

    // 400 references to one element holding 2 MB of text: 1.6 GB once copied
    // per reference, as a printout or a list of the records would.
    QTest::newRow("answer-fan-out") << &ops::ListaProducto_Consulta::info() << fanOutAnswer(400, 2 << 20) << false
                                    << "demasiado grande para este equipo (2.0 MB): leerla ocuparía más de";
    // Four hundred references to a 2 MB Producto in a request, refused with the request wording of
    // the message.
    QTest::newRow("request-fan-out") << &ops::Guardar_Carro::info() << fanOutRequest(400, 2 << 20) << true
                                     << "solicitud demasiado grande: leerla ocuparía más de";

    // 2 MB of empty items, each a whole product record (~1.5 kB) once decoded.
    const int items = 300000;
    QTest::newRow("answer-empty-items")
        << &ops::ListaProducto_Consulta::info()
        << envelope("<NS1:ListaProducto_ConsultaResponse><return><Count>1</Count><ArrayProducto>"
                    + repeated("<item/>", items) + "</ArrayProducto></return></NS1:ListaProducto_ConsultaResponse>")
        << false << "MB): leerla ocuparía más de";
    QTest::newRow("request-empty-items") << &ops::Guardar_Carro::info()
                                         << envelope("<NS1:Guardar_Carro><Pedido><ArrayDetalle>"
                                                     + repeated("<item/>", items)
                                                     + "</ArrayDetalle></Pedido></NS1:Guardar_Carro>")
                                         << true << "solicitud demasiado grande: leerla ocuparía más de";

    // One array that every order names: arrays are decoded per reference, so
    // 3,000 orders naming 3,000 lines is nine million records.
    const QByteArray line = "<item><Producto>" + QByteArray(64, 'y') + "</Producto></item>";
    // Each line is 98 bytes, so the 3000 lines come to about 294 kB. Decoded once per referencing
    // order, 3000 orders × 3000 lines give nine million records.
    QTest::newRow("answer-shared-array")
        << &ops::Lista_CarroXID::info()
        << envelope("<NS1:Lista_CarroXIDResponse><return><ArrayPedido>"
                    + repeated("<item><ArrayDetalle href=\"#lineas\"/></item>", 3000)
                    + "</ArrayPedido></return></NS1:Lista_CarroXIDResponse><lineas id=\"lineas\">"
                    + repeated(line, 3000) + "</lineas>")
        << false << "demasiado grande para este equipo";

    // Every item follows a chain of 31 references to one company.
    QByteArray chain;
    // Builds the chain c1 → c2 → … → c32: ids 1 to 31 each point to the next, and c32 is the
    // company record. Each of the 2000 items resolves through 31 hops, 62000 in all.
    for (int i = 1; i < 32; ++i)
        chain += "<c id=\"c" + QByteArray::number(i) + "\" href=\"#c" + QByteArray::number(i + 1) + "\"/>";
    chain += "<NS2:TDBS id=\"c32\"><Suc>1</Suc><Nombre>Matriz</Nombre></NS2:TDBS>";
    QTest::newRow("answer-reference-chains")
        << &ops::GetSucursales::info()
        << envelope("<NS1:GetSucursalesResponse><return><ArrayDBS>" + repeated("<item href=\"#c1\"/>", 2000)
                    + "</ArrayDBS></return></NS1:GetSucursalesResponse>" + chain)
        << false << "KB): sigue más de";
}

void CodecTest::oversizedMessagesAreRefused()
{
    QFETCH(const OperationInfo*, op);
    QFETCH(QByteArray, document);
    QFETCH(bool, request);
    QFETCH(QString, fragment);
    // Resident size is sampled before and after the refused decode, to show that the large form
    // was never built.
    const qint64 before = residentBytes();
    if (request) {
        XmlTree tree;
        QVERIFY(tree.parse(document));
        Holder r = make(*op->request);
        expectMalformed([&] { soap::decodeRequest(tree, *op, r.get()); }, fragment);
    } else {
        Holder r = make(*op->response);
        expectMalformed([&] { soap::decodeResponse(document, *op, r.get()); }, fragment);
    }
    // Refused before it was built: memory grew by a small multiple of the
    // document at most (the parsed tree of a dense document is ~10 times it).
    const qint64 after = residentBytes();
    // The skip comes after the refusal was checked, so the error path is still tested where memory
    // cannot be read.
    if (before < 0 || after < 0)
        QSKIP("resident memory is not known on this system");
    // The growth allowed is 16 bytes per document byte plus 16 MB: a 2.1 MB document may add about
    // 33.6 + 16 ≈ 50 MB.
    QVERIFY2(after - before < 16 * document.size() + (16 << 20),
             qPrintable(QStringLiteral("grew by %1 MB for a %2 MB document")
                            .arg((after - before) / 1048576.0, 0, 'f', 1)
                            .arg(document.size() / 1048576.0, 0, 'f', 1)));
}

void CodecTest::malformedAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("fragment");
    // The envelope uses its own prefixes E and m, so decoding must not depend on the prefixes the
    // encoder writes.
    const QByteArray open = "<E:Envelope xmlns:E=\"e\"><E:Body><m:GetEmpresaResponse xmlns:m=\"x\">";
    const QByteArray close = "</E:Body></E:Envelope>";
    // Wraps the given fields in a T element with id 1, which the return element references, then
    // appends any further elements before the envelope closes.
    auto company = [&](const QByteArray& inner, const QByteArray& after = {}) {
        return open + "<return href=\"#1\"/></m:GetEmpresaResponse><T id=\"1\">" + inner + "</T>" + after + close;
    };
    QTest::newRow("empty") << QByteArray("   ") << "sent nothing";
    QTest::newRow("html") << QByteArray("<html><body>Error 404</body></html>") << "not a SOAP envelope";
    QTest::newRow("not-xml") << QByteArray("Internal error") << "text outside";
    QTest::newRow("truncated") << QByteArray(open + "<return href=\"#1") << "unterminated";
    QTest::newRow("mismatched-tags") << QByteArray(open + "</E:Body>") << "does not match";
    QTest::newRow("no-body") << QByteArray("<E:Envelope xmlns:E=\"e\"/>") << "no Body";
    QTest::newRow("empty-body") << QByteArray("<E:Envelope xmlns:E=\"e\"><E:Body/></E:Envelope>") << "Body is empty";
    // The first element is root="0", and U and V only reference each other (2 → 3 → 2), so nothing
    // in the Body can be the message.
    QTest::newRow("only-independent-elements")
        << QByteArray("<E:Envelope xmlns:E=\"e\"><E:Body><T id=\"1\" E:root=\"0\"/><U id=\"2\" href=\"#3\"/>"
                      "<V id=\"3\" href=\"#2\"/></E:Body></E:Envelope>")
        << "only multi-reference";
    // A well-formed answer of a different operation must be refused by name.
    QTest::newRow("other-operation") << QByteArray(
        "<E:Envelope xmlns:E=\"e\"><E:Body><VersionWSResponse/></E:Body></E:Envelope>")
                                     << "expected GetEmpresaResponse";
    QTest::newRow("dangling-href") << QByteArray(open + "<return href=\"#9\"/></m:GetEmpresaResponse>" + close)
                                   << "reference #9";
    // The reference from return reaches ids 1 and 2, which point at each other forever.
    QTest::newRow("href-loop") << QByteArray(
        open + "<return href=\"#1\"/></m:GetEmpresaResponse><a id=\"1\" href=\"#2\"/><b id=\"2\" href=\"#1\"/>" + close)
                               << "loop";
    QTest::newRow("bad-int") << company("<OP_IEPS_SOBRE_IVA>12a</OP_IEPS_SOBRE_IVA>") << "TEmpresa.OP_IEPS_SOBRE_IVA";
    // 2147483648 is one past the largest 32-bit int, 2147483647.
    QTest::newRow("int-overflow") << company("<FOLIOTRUPERLINEA>2147483648</FOLIOTRUPERLINEA>") << "not a valid int";
    // A comma as the decimal separator is not accepted.
    QTest::newRow("bad-double") << company("<TC_VentaCredito>17,25</TC_VentaCredito>") << "not a valid double";
    QTest::newRow("bad-boolean") << company("<IVAIncluido>si</IVAIncluido>") << "not a valid boolean";
    // An amount that is not a number is never shown as "nan": the answer is refused.
    const QString notANumber = QStringLiteral("El servidor envió un importe o una cantidad que no es un número");
    QTest::newRow("nan") << company("<TC_VentaCredito>NaN</TC_VentaCredito>")
                         << notANumber + " (TC_VentaCredito = NaN)";
    // Spaces around INF are allowed and still lead to the not-a-number message, not a generic
    // parse error.
    QTest::newRow("inf") << company("<TC_VentaCredito> INF </TC_VentaCredito>") << notANumber;
    QTest::newRow("plus-inf") << company("<TC_CobranzaCredito>+INF</TC_CobranzaCredito>") << notANumber;
    QTest::newRow("minus-inf") << company("<TC_VentaCredito>-INF</TC_VentaCredito>") << notANumber;
    // Only the capitalised spellings NaN and INF, with an optional sign, get the not-a-number
    // message; lower-case forms fail as ordinary invalid doubles.
    QTest::newRow("lower-case-nan") << company("<TC_VentaCredito>nan</TC_VentaCredito>") << "not a valid double";
    QTest::newRow("lower-case-inf") << company("<TC_VentaCredito>-inf</TC_VentaCredito>") << "not a valid double";
    // 1e999 is beyond the range of a double and is refused instead of being read as infinity.
    QTest::newRow("overflow") << company("<TC_VentaCredito>1e999</TC_VentaCredito>") << "not a valid double";
    // &nbsp; is not one of XML's predefined entities.
    QTest::newRow("bad-entity") << company("<Nombre>A &nbsp; B</Nombre>") << "entity";
    // A document type declaration is refused outright, together with its entity.
    QTest::newRow("dtd") << QByteArray("<!DOCTYPE x [<!ENTITY a \"b\">]>" + company({})) << "document type";
    // The trailing X reuses id 1, which T already holds.
    QTest::newRow("duplicate-id") << company({}, "<X id=\"1\"/>") << "duplicate id";
    QTest::newRow("unknown-encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?>" + company({}))
                                      << "unsupported encoding";
    // 300 nested start tags are never closed. The expected error is the depth limit, not the
    // missing end tags.
    QByteArray deep = open;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    QTest::newRow("too-deep") << deep << "nested too deeply";
}

void CodecTest::malformedAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, fragment);
    ops::GetEmpresa::Response r;
    // Every row is decoded as a GetEmpresa answer.
    expectMalformed([&] { soap::decodeResponse(body, ops::GetEmpresa::info(), &r); }, fragment);
}

QTEST_GUILESS_MAIN(CodecTest)
#include "tst_codec.moc"
