// Screens that answer, through the real window against a sandbox of its own:
// a client found by its trade name shows it and the search text stays;
// an account statement by mail without a mail program says so;
// searches with nothing typed or nothing found say so (products, clients,
// deliveries); a sale already delivered says "Ya entregado" instead of
// opening the signature form; a price is approved only after a question
// that shows the price asked and the list price.

#include "SandboxDatabase.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QTest>

using namespace korvel::testing;

class ScreensScriptTest : public QObject {
    Q_OBJECT

private slots:
    void clientsAndProductsSayWhatTheyFound()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        ScriptRun run;
        const ScriptResult r = run.play(loginSteps(QStringLiteral("vendedor"), QStringLiteral("vende123"))
                                            + QStringLiteral(R"(tap ClientesLayout
wait TabListaCte
tap BuscarCteBtn
dump
tap MsgImg3
type Filtro2 ferre
key Enter
wait ListaCteRow0
dump
shot %1/clientes.png
tap MasCteBtn0
wait TabCte
tap EstadoCuentaBtn
dump
tap MsgImg2
key Back
wait TabListaCte
type Filtro2 zzqqxxnadie
key Enter
dump
tap MsgImg3
key Back
wait TabEmpresa
tap ProductosLayout
wait TabListaPro
tap BuscarBtn
dump
tap MsgImg3
type Filtro zzqqxxnada
tap BuscarBtn
dump
)")
                                                  .arg(run.documents()),
                                        sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 6);
        QCOMPARE(ScriptResult::messageText(r.dumps[0]), QStringLiteral("Escriba qué buscar"));

        // "ferre" matches legal names and trade names: a row found by its trade name shows it.
        const QStringList rows = ScriptResult::rows(r.dumps[1], QStringLiteral("ListaCte"));
        QVERIFY(!rows.isEmpty());
        int byTradeName = 0;
        for (const QString& row : rows) {
            if (row.section(QLatin1Char('\n'), 0, 0).contains(u"FERRE", Qt::CaseInsensitive))
                continue;
            ++byTradeName;
            QVERIFY2(row.section(QLatin1Char('\n'), 1, 1).contains(u"FERRE", Qt::CaseInsensitive), qPrintable(row));
        }
        QVERIFY(byTradeName > 0);
        QCOMPARE(ScriptResult::text(r.dumps[1], QStringLiteral("Filtro2")), QStringLiteral("ferre"));

        // "Estado de Cuenta" by mail on a machine without a mail program says so.
        QVERIFY2(ScriptResult::messageText(r.dumps[2]).startsWith(u"No hay un programa de correo para enviar "),
                 qPrintable(ScriptResult::messageText(r.dumps[2])));

        QCOMPARE(ScriptResult::messageText(r.dumps[3]), QStringLiteral("No se encontraron clientes"));
        QCOMPARE(ScriptResult::text(r.dumps[3], QStringLiteral("Filtro2")), QStringLiteral("zzqqxxnadie"));
        QCOMPARE(ScriptResult::rows(r.dumps[3], QStringLiteral("ListaCte")), rows); // the list found stays
        QCOMPARE(ScriptResult::messageText(r.dumps[4]), QStringLiteral("Escriba qué buscar"));
        QCOMPARE(ScriptResult::messageText(r.dumps[5]), QStringLiteral("No se encontraron productos"));
        QCOMPARE(ScriptResult::text(r.dumps[5], QStringLiteral("Filtro")), QStringLiteral("zzqqxxnada"));
    }

    void deliveredSaleSaysSoBeforeTheSignature()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        const QList<QVariantList> delivered =
            store.rows(QStringLiteral("SELECT FolioVenta FROM ventas WHERE NuEmpresa = 0 AND Origen = 'ADM'"
                                      " AND Cancelada = 0 AND EstatusEntrega = 3 ORDER BY FolioVenta LIMIT 1"));
        QCOMPARE(delivered.size(), 1);
        const QString folio = delivered[0][0].toString();
        ScriptRun run;
        const ScriptResult r = run.play(loginSteps(QStringLiteral("chofer"), QStringLiteral("ruta123"))
                                            + QStringLiteral(R"(tap EntregaLayout
wait TabEntrega
tap BuscarOperaBtn
dump
tap MsgImg3
type FolioOpera %1
tap BuscarOperaBtn
dump
shot %2/entregado.png
tap MsgImg2
type FolioOpera 987654321
tap BuscarOperaBtn
dump
)")
                                                  .arg(folio, run.documents()),
                                        sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 3);
        QCOMPARE(ScriptResult::messageText(r.dumps[0]), QStringLiteral("Escriba el número de operación del pedido"));
        QCOMPARE(ScriptResult::messageText(r.dumps[1]), QStringLiteral("Ya entregado"));
        QCOMPARE(ScriptResult::message(r.dumps[1]).value(QStringLiteral("title")).toString(), QStringLiteral("Error"));
        QVERIFY(!ScriptResult::names(r.dumps[1]).contains(QStringLiteral("LayoutEntrega"))); // no signature form
        QVERIFY(ScriptResult::names(r.dumps[1]).contains(QStringLiteral("LayoutBFolio")));
        QCOMPARE(ScriptResult::text(r.dumps[1], QStringLiteral("FolioOpera")), folio);
        QCOMPARE(ScriptResult::messageText(r.dumps[2]), QStringLiteral("Folio no encontrado "));
    }

    void priceApprovedOnlyAfterSeeingBothPrices()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        const QString approvedSql =
            QStringLiteral("SELECT COUNT(*) FROM carros_mov m JOIN carros c ON c.NuCarro = m.NuCarro"
                           " WHERE c.NuEmpresa = 0 AND m.REQ_AUTH = 'A'");
        const int approvedBefore = store.rows(approvedSql).value(0).value(0).toInt();
        ScriptRun run;
        const ScriptResult r = run.play(loginSteps(QStringLiteral("gerente"), QStringLiteral("gerente123"))
                                            + QStringLiteral(R"(tap AutorizaLayout
wait TabAuth
dump
tap AutorizaBtn_0
wait AutorizarSiBtn
dump
shot %1/autoriza.png
tap AutorizarNoBtn
dump
tap AutorizaBtn_0
tap AutorizarSiBtn
dump
)")
                                                  .arg(run.documents()),
                                        sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 4);
        const QStringList rows = ScriptResult::rows(r.dumps[0], QStringLiteral("ListAuth"));
        QVERIFY(rows.size() >= 2);
        QVERIFY2(rows[0].contains(u"\nLista: "), qPrintable(rows[0])); // the list price beside the price asked

        const QString question = ScriptResult::text(r.dumps[1], QStringLiteral("AutorizarTexto"));
        QVERIFY2(question.startsWith(u"¿Autorizar este precio?"), qPrintable(question));
        QVERIFY2(question.contains(u"Precio de lista: ") && !question.contains(u"no disponible"), qPrintable(question));
        QVERIFY(question.contains(u"Precio pedido: ") || question.contains(u"Precio pactado: "));

        // "Cancelar": nothing decided, the row stays.
        QVERIFY(!ScriptResult::names(r.dumps[2]).contains(QStringLiteral("AutorizarSiBtn")));
        QCOMPARE(ScriptResult::rows(r.dumps[2], QStringLiteral("ListAuth")), rows);
        // "Autorizar": that request leaves the queue.
        QCOMPARE(ScriptResult::rows(r.dumps[3], QStringLiteral("ListAuth")).size(), rows.size() - 1);
        QCOMPARE(store.rows(approvedSql).value(0).value(0).toInt(), approvedBefore + 1);
    }
};

QTEST_GUILESS_MAIN(ScreensScriptTest)
#include "tst_screens_script.moc"
