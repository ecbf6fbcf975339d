// Work without a network through the real window: the catalogue is
// downloaded from the side menu while the server answers; then the server
// goes away and a product search and a client search are answered from the
// catalogue with the offline line and no error box, while the order list,
// which has no catalogue answer, says it is offline on the page.

#include "LiveScript.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel::testing;

class OfflineCatalogueScriptTest : public QObject {
    Q_OBJECT

private slots:
    void searchesAnswerFromTheCatalogueWithTheServerStopped()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        QTemporaryDir docs;
        const QString steps =
            loginSteps(QStringLiteral("demo"), QStringLiteral("demo")) + downloadCatalogue() + QStringLiteral(R"(
dump
sleep 8000
key Escape
tap ProductosLayout
wait TabListaPro
type Filtro martillo de bola
tap BuscarBtn
wait ListaProRow0 60
dump
tap LPTipo
tap "Clave Alpha"
type Filtro 10130
tap BuscarBtn
wait ListaProRow0 60
dump
key Back
wait TabEmpresa
tap ClientesLayout
wait TabListaCte
type Filtro2 castillo
key Enter
wait ListaCteRow0 60
dump
key Back
wait TabEmpresa
tap PedidoLayout
wait AvisoSinConexion 60
dump
)");
        LiveScript run(docs.path(), docs.filePath(QStringLiteral("script.txt")), steps, sandbox.hostAndPort());
        // The catalogue is in: the server stops before the searches.
        QVERIFY2(run.waitFor([&] { return !run.dumps().isEmpty(); }, 180000), qPrintable(run.errors()));
        sandbox.stop();
        QVERIFY2(run.waitFor([&] { return !run.running(); }, 240000), qPrintable(run.errors()));
        QVERIFY2(run.dumps().size() == 5, qPrintable(run.errors()));

        auto message = [&](int dump) { return run.dumps()[dump].json.value(QStringLiteral("message")); };
        const QString stored = message(0).toObject().value(QStringLiteral("text")).toString();
        QVERIFY2(stored.startsWith(QStringLiteral("Catálogo actualizado: 368 productos y ")), qPrintable(stored));

        const QRegularExpression offline(QStringLiteral("^Sin conexión · catálogo del \\d\\d/\\d\\d \\d\\d:\\d\\d$"));
        // By description: the same four hammers the server lists, priced.
        const QJsonObject& words = run.dumps()[1].json;
        QVERIFY(message(1).isNull());
        QVERIFY2(offline.match(ScriptResult::text(words, QStringLiteral("LabelSinConexion"))).hasMatch(),
                 qPrintable(ScriptResult::text(words, QStringLiteral("LabelSinConexion"))));
        const QStringList rows = ScriptResult::rows(words, QStringLiteral("ListaPro"));
        QCOMPARE(rows.size(), 4);
        for (const QString& row : rows) {
            QVERIFY2(row.startsWith(u"MARTILLO DE BOLA MANGO MADERA"), qPrintable(row));
            QVERIFY2(row.contains(u"Pieza  $ ") && row.endsWith(u"HERRAMIENTA MANUAL"), qPrintable(row));
        }
        // By key: the one product of that key.
        QVERIFY(message(2).isNull());
        const QStringList byKey = ScriptResult::rows(run.dumps()[2].json, QStringLiteral("ListaPro"));
        QCOMPARE(byKey.size(), 1);
        QVERIFY2(byKey.first().startsWith(u"MARTILLO UÑA CURVA"), qPrintable(byKey.first()));
        // Clients.
        const QJsonObject& clients = run.dumps()[3].json;
        QVERIFY(message(3).isNull());
        QVERIFY(offline.match(ScriptResult::text(clients, QStringLiteral("LabelSinConexion"))).hasMatch());
        const QStringList clientRows = ScriptResult::rows(clients, QStringLiteral("ListaCte"));
        QVERIFY(!clientRows.isEmpty());
        for (const QString& row : clientRows)
            QVERIFY2(row.contains(u"CASTILLO") && row.contains(u"Saldo: $"), qPrintable(row));
        // A read without a catalogue answer: a line on the page, no box.
        const QJsonObject& orders = run.dumps()[4].json;
        QVERIFY(message(4).isNull());
        QVERIFY(
            ScriptResult::text(orders, QStringLiteral("AvisoSinConexion")).startsWith(u"Sin conexión con el servidor"));
    }
};

QTEST_GUILESS_MAIN(OfflineCatalogueScriptTest)
#include "tst_offline_catalogue_script.moc"
