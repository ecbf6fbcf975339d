// Products and clients as a seller meets them, through the real window:
// a description search, a product file and the next product, a client
// search and a client file with its report, map and history buttons.

#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace korvel::testing;

// One script run covers the whole path, so every assertion below reads a dump by its position:
// each "dump" step adds one JSON object to r.dumps in the order the steps play.
class ProductsScriptTest : public QObject {
    Q_OBJECT

private slots:
    void sellerLooksUpProductsAndClients()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        ScriptRun run;
        // The raw string opens with a newline, so the first step here starts its own line after
        // the login steps whatever they end with.
        const QString steps = loginSteps(QStringLiteral("vendedor"), QStringLiteral("vende123")) + QStringLiteral(R"(
tap ProductosLayout
wait TabListaPro
type Filtro martillo de bola
tap BuscarBtn
wait ListaProRow0
dump
tap MasBtn1
wait TabPro
dump
tap SiguienteBtn
dump
key Back
wait TabListaPro
key Back
wait TabEmpresa
tap ClientesLayout
wait TabListaCte
type Filtro2 castillo
key Enter
wait ListaCteRow0
dump
tap MasCteBtn0
wait TabCte
dump
tap DestinoReporteBtn
tap AntiguedadSaldosBtn
dump
tap MsgImg2
tap Mapa1Btn
dump
tap MsgImg2
tap HistoriaFacturasBtn
wait TabFacturas
dump
)");
        const ScriptResult r = run.play(steps, sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        // The eight dumps are, in order, the product list, the file of row 1, the next product,
        // the client list, the client file, after the report, after the map and the invoice
        // history; a new dump step shifts every index after it.
        QCOMPARE(r.dumps.size(), 8);

        const QJsonObject& list = r.dumps[0];
        QCOMPARE(list.value(QStringLiteral("title")).toString(), QStringLiteral("Productos"));
        const QStringList rows = ScriptResult::rows(list, QStringLiteral("ListaPro"));
        QCOMPARE(rows.size(), 4); // 8, 12, 16 and 24 OZ
        for (const QString& row : rows) {
            QVERIFY2(row.startsWith(u"MARTILLO DE BOLA MANGO MADERA"), qPrintable(row));
            // Both checks match the row text literally, including the two spaces before the peso
            // sign.
            QVERIFY2(row.contains(u"Pieza  $ ") && row.endsWith(u"HERRAMIENTA MANUAL"), qPrintable(row));
        }

        const QJsonObject& file = r.dumps[1];
        QCOMPARE(file.value(QStringLiteral("page")).toString(), QStringLiteral("TabPro"));
        QCOMPARE(file.value(QStringLiteral("title")).toString(), QStringLiteral("Producto > Expediente"));
        const QString second = ScriptResult::text(file, QStringLiteral("ProDescripcion"));
        // MasBtn1 opened the second row, and a row holds more than the description, so the file's
        // description must be a prefix of rows[1], not equal to it.
        QVERIFY(rows[1].startsWith(second));
        QCOMPARE(ScriptResult::text(file, QStringLiteral("ProEstado")), QStringLiteral("Vigente"));
        QVERIFY(ScriptResult::text(file, QStringLiteral("ProPrecioVenta")).endsWith(u" MXN con impuestos"));

        // SiguienteBtn steps to the following list row, so the description must now prefix rows[2]
        // and differ from the one before.
        const QString third = ScriptResult::text(r.dumps[2], QStringLiteral("ProDescripcion"));
        QVERIFY(rows[2].startsWith(third));
        QVERIFY(third != second);

        const QStringList clients = ScriptResult::rows(r.dumps[3], QStringLiteral("ListaCte"));
        QVERIFY(!clients.isEmpty());
        for (const QString& row : clients)
            QVERIFY2(row.contains(u"CASTILLO") && row.contains(u"Saldo: $"), qPrintable(row));

        const QJsonObject& client = r.dumps[4];
        QCOMPARE(client.value(QStringLiteral("title")).toString(), QStringLiteral("Cliente > Expediente"));
        // MasCteBtn0 opened the first client row, whose text begins with the client's name.
        QVERIFY(clients.first().startsWith(ScriptResult::text(client, QStringLiteral("CteNombre"))));
        QVERIFY(!ScriptResult::text(client, QStringLiteral("CteRFC")).isEmpty());
        QVERIFY(ScriptResult::text(client, QStringLiteral("CteLatitud")).contains(u'.'));

        // The aged balances were fetched and handed to the viewer (the
        // destination turned from e-mail to open), the address to the map;
        // the offscreen window has no desktop to show them, and says so.
        // "Doctos" listed the client's documents.
        const QString folio = ScriptResult::text(client, QStringLiteral("CteFolio"));
        // The report is looked for under the run's documents folder by the client's folio, e.g.
        // folio 1042 gives AntiguedadSaldos_1042.pdf.
        const QString pdf = QDir(run.documents()).filePath(QStringLiteral("AntiguedadSaldos_%1.pdf").arg(folio));
        QFile report(pdf);
        QVERIFY2(report.open(QIODevice::ReadOnly), qPrintable(pdf));
        QCOMPARE(report.read(5), QByteArray("%PDF-"));
        // Message text of a dump, or an empty string when that dump shows no message box.
        auto message = [&](int dump) {
            return r.dumps[dump].value(QStringLiteral("message")).toObject().value(QStringLiteral("text")).toString();
        };
        // The app reports the absolute path, so the expected text uses it too; each "tap MsgImg2"
        // in the script closes one of these messages before the next button.
        QCOMPARE(message(5), QStringLiteral("No se pudo abrir ") + QFileInfo(pdf).absoluteFilePath());
        QCOMPARE(message(6), QStringLiteral("No se pudo abrir el mapa"));
        const QJsonObject& history = r.dumps[7];
        QCOMPARE(history.value(QStringLiteral("title")).toString(), QStringLiteral("Historial Facturas"));
    }
};

QTEST_GUILESS_MAIN(ProductsScriptTest)
#include "tst_products_script.moc"
