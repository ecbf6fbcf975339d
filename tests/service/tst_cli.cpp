// korvel-cli: the JSON it prints for answers, how it fills requests from the
// command line, and its exit codes.

#include "RecordFiller.h"
#include "service/Ikorvel.h"
#include "service/SoapDecoder.h"
#include "service/SoapEncoder.h"
#include "tools/CliCall.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace korvel;

// Calls the CLI helpers in-process, and runs the korvel-cli binary only to check its exit codes.
class CliTest : public QObject {
    Q_OBJECT

private slots:
    void answerJsonHasEveryFieldInWireOrder()
    {
        ops::GetEmpresa::Response r;
        r.result.Nombre = QStringLiteral("  Distribuidora  ");
        r.result.TC_VentaCredito = 17.25;
        const QByteArray json = cli::responseJson(ops::GetEmpresa::info(), &r);
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(json, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(o.contains(QStringLiteral("out")));
        const QJsonObject e = o.value(QStringLiteral("result")).toObject();
        // The size equals fieldCount, so no field is dropped; unset strings come out as "" and
        // bools as false.
        QCOMPARE(e.size(), TEmpresa::info().fieldCount);
        QCOMPARE(e.value(QStringLiteral("Nombre")).toString(), QStringLiteral("  Distribuidora  "));
        QCOMPARE(e.value(QStringLiteral("Comercial")).toString(), QString());
        QCOMPARE(e.value(QStringLiteral("IVAIncluido")).toBool(true), false);
        // Wire order as printed, not the alphabetical order of a JSON object.
        qsizetype last = -1;
        // Each quoted key followed by a colon must appear after the previous field's key, so keys
        // follow descriptor order.
        for (const FieldInfo& f : TEmpresa::info().fieldList()) {
            const qsizetype at = json.indexOf("\"" + QByteArray(f.name, f.nameLength) + "\":");
            QVERIFY2(at > last, f.name);
            last = at;
        }
    }

    void datesKeepTheirZoneAndNilObjectsAreNull()
    {
        ops::ListaCliente_Deuda::Response r;
        r.result.Count = 1;
        r.result.ArrayCobranza.resize(1);
        TCobranza& c = r.result.ArrayCobranza[0];
        c.Fecha = XsDateTime{QDate(2026, 12, 1), QTime(8, 0), XsZone::offset(-6 * 3600)};
        c.FechaVence = XsDateTime{QDate(2027, 1, 1), QTime(0, 0), XsZone::none()};
        const QJsonObject o = QJsonDocument::fromJson(cli::responseJson(ops::ListaCliente_Deuda::info(), &r)).object();
        const QJsonObject doc = o[QStringLiteral("result")][QStringLiteral("ArrayCobranza")][0].toObject();
        // An offset zone is printed as a suffix, a zone of none adds no suffix, and an unset
        // optional becomes JSON null.
        QCOMPARE(doc[QStringLiteral("Fecha")].toString(), QStringLiteral("2026-12-01T08:00:00-06:00"));
        QCOMPARE(doc[QStringLiteral("FechaVence")].toString(), QStringLiteral("2027-01-01T00:00:00"));
        QVERIFY(doc[QStringLiteral("PagoFacilidad271")].isNull());
    }

    void outHoldsOutAndInOutParametersAndNoResultWhenThereIsNone()
    {
        ops::TI_Folio::Response folio;
        folio.result = true;
        folio.Msg = QStringLiteral("Abierta");
        folio.Nombre = QStringLiteral("Bodega 1");
        const QJsonObject o = QJsonDocument::fromJson(cli::responseJson(ops::TI_Folio::info(), &folio)).object();
        QCOMPARE(o[QStringLiteral("result")].toBool(), true);
        // Out and in-out parameters appear under "out" by name, while the return value stays under
        // "result".
        QCOMPARE(o[QStringLiteral("out")].toObject().keys(), (QStringList{"Msg", "Nombre"}));

        ops::IncluirOpciones::Response none;
        const QJsonObject n = QJsonDocument::fromJson(cli::responseJson(ops::IncluirOpciones::info(), &none)).object();
        // An operation without a return value has no "result" key and an empty "out".
        QVERIFY(!n.contains(QStringLiteral("result")));
        QVERIFY(n[QStringLiteral("out")].toObject().isEmpty());
    }

    void fillsRequestsFromTheCommandLine()
    {
        ops::Guardar_Carro::Request r;
        r.NuCarro = 99;
        cli::fillRequest(
            ops::Guardar_Carro::info(), &r, QStringLiteral("demo"), QStringLiteral("pw"),
            {QStringLiteral("Pedido={\"NuCliente\":812,\"Count\":1,\"ArrayDetalle\":[{\"NuProducto\":\"X-1\","
                            "\"Cantidad\":2.5}],\"Fecha\":\"2026-12-11\"}")});
        QCOMPARE(r.User, QStringLiteral("demo"));
        QCOMPARE(r.Pass, QStringLiteral("pw"));
        QCOMPARE(r.Pedido.NuCliente, 812);
        QCOMPARE(r.Pedido.ArrayDetalle.size(), std::size_t(1));
        QCOMPARE(r.Pedido.ArrayDetalle[0].Cantidad, 2.5);
        QCOMPARE(r.Pedido.Fecha.date, QDate(2026, 12, 11));
        QCOMPARE(r.NuCarro, 99); // not given: left as created

        ops::ListaCliente_Consulta::Request c;
        cli::fillRequest(ops::ListaCliente_Consulta::info(), &c, {}, {},
                         {QStringLiteral("Field=2"), QStringLiteral("Value=%a=b%")});
        QCOMPARE(c.Field, 2);
        QCOMPARE(c.Value, QStringLiteral("%a=b%"));
    }

    void refusesWhatDoesNotFit_data()
    {
        // Unknown names, out-only parameters, values of the wrong type and assignments without '='
        // must all throw.
        QTest::addColumn<QString>("assignment");
        QTest::newRow("unknown") << "Nadie=1";
        QTest::newRow("out-only") << "Exito=1";
        QTest::newRow("not-an-int") << "NuCliente=doce";
        QTest::newRow("no-equals") << "NuCliente";
    }

    void refusesWhatDoesNotFit()
    {
        QFETCH(QString, assignment);
        ops::Cliente_Consulta::Request r;
        QVERIFY_THROWS_EXCEPTION(ServiceError,
                                 cli::fillRequest(ops::Cliente_Consulta::info(), &r, {}, {}, {assignment}));
    }

    // What the tool prints while it decodes is, byte for byte, the JSON of
    // the decoded records, for the answer of every operation; it arrives in
    // pieces of bounded size, a list element never split from its neighbours'
    // memory: the pieces are handed out and cleared.
    void streamedJsonIsTheDecodedJson()
    {
        for (const OperationInfo* op : allOperations()) {
            std::unique_ptr<void, void (*)(void*)> sent(op->response->create(), op->response->destroy);
            // The product list gets 400 elements so its answer goes over 1 MiB and the piece
            // checks below apply; other operations get 3.
            testing::RecordFiller(op->name == std::string_view("ListaProducto_Consulta") ? 400 : 3)
                .fill(*op->response, sent.get());
            const QByteArray answer = soap::encodeResponse(*op, sent.get());
            std::unique_ptr<void, void (*)(void*)> decoded(op->response->create(), op->response->destroy);
            soap::decodeResponse(answer, *op, decoded.get());
            QByteArray streamed;
            int pieces = 0;
            qsizetype largest = 0;
            // The callback clears each piece, which the writer must allow.
            soap::writeResponseJson(answer, *op, [&](QByteArray& piece) {
                ++pieces;
                largest = std::max(largest, piece.size());
                streamed += piece;
                piece.clear();
            });
            QVERIFY2(streamed == cli::responseJson(*op, decoded.get()), op->name);
            // Only answers over 1 MiB must arrive in more than 4 pieces, each under 256 KiB.
            if (answer.size() > (1 << 20)) {
                QVERIFY2(pieces > 4, op->name);
                QVERIFY2(largest < (256 << 10), op->name);
            }
        }
    }

    // A Count larger than the elements sent is written as their number, as
    // when decoding; a fault is an error before anything is written.
    void streamedJsonKeepsTheDecodersRules()
    {
        const QByteArray list = "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                                "<ListaProducto_ConsultaResponse><return><Count>99</Count><ArrayProducto>"
                                "<item><ID>A</ID><Precio01>1.5</Precio01></item></ArrayProducto></return>"
                                "</ListaProducto_ConsultaResponse></S:Body></S:Envelope>";
        const OperationInfo& op = ops::ListaProducto_Consulta::info();
        ops::ListaProducto_Consulta::Response decoded;
        // Count says 99 but only one item is sent; decoding stores 1, and the streamed JSON must
        // match.
        soap::decodeResponse(list, op, &decoded);
        QByteArray streamed;
        soap::writeResponseJson(list, op, [&](QByteArray& piece) {
            streamed += piece;
            piece.clear();
        });
        QCOMPARE(streamed, cli::responseJson(op, &decoded));
        QVERIFY(streamed.startsWith("{\"result\":{\"Count\":1,"));

        const QByteArray fault = soap::encodeFault(QStringLiteral("S:Server"), QStringLiteral("Sin acceso"));
        streamed.clear();
        // A fault answer throws before the callback is ever called.
        QVERIFY_THROWS_EXCEPTION(ServiceError, soap::writeResponseJson(fault, op, [&](QByteArray& piece) {
                                     streamed += piece;
                                     piece.clear();
                                 }));
        QVERIFY(streamed.isEmpty());
    }

    void listsEveryOperation()
    {
        const QList<QByteArray> lines = cli::operationList().trimmed().split('\n');
        // One line per operation, shaped "name direction:parameter:type ... -> result".
        QCOMPARE(lines.size(), 109);
        QCOMPARE(lines.first(), QByteArray("VersionWS -> int"));
        QVERIFY(
            lines.contains("Guardar_Carro in:User:string in:Pass:string in:Pedido:TPedido inout:NuCarro:int -> int"));
    }

    void processExitCodes()
    {
        QProcess p;
        // Port 1 gives no description: exit 1, an error on stderr and nothing on stdout.
        p.start(QStringLiteral(KORVEL_CLI_PATH),
                {QStringLiteral("--wsdl"), QStringLiteral("http://127.0.0.1:1/WSKorvel.dll/wsdl/Ikorvel"),
                 QStringLiteral("call"), QStringLiteral("VersionWS")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains("Unable to load WSDL"));
        QVERIFY(p.readAllStandardOutput().isEmpty());

        // The wsdl command prints a description whose location is the given endpoint, and exits 0.
        p.start(QStringLiteral(KORVEL_CLI_PATH),
                {QStringLiteral("wsdl"), QStringLiteral("--endpoint"),
                 QStringLiteral("http://127.0.0.1:9/WSKorvel.dll/soap/Ikorvel")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("location=\"http://127.0.0.1:9/WSKorvel.dll/soap/Ikorvel\""));

        // "call" without an operation ends with exit code 2.
        p.start(QStringLiteral(KORVEL_CLI_PATH), {QStringLiteral("call")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
