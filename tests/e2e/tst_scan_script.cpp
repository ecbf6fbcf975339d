// Scanning through the real window: the scanner opens over the product list,
// Back closes only it; the picture of a box's barcode (made with zint from
// the sandbox's own product) shown to it searches the product by key, opens
// the product file of the result, and the list shows the box unit. The
// `scan` step refuses when no scanner is open.

#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QJsonArray>
#include <QProcess>
#include <QTest>

using namespace korvel::testing;

namespace {

// One korvel-cli call as the demo user; the "result" of its JSON answer.
QJsonValue cliCall(const SandboxProcess& sandbox, const QString& operation, const QStringList& args)
{
    QProcess cli;
    cli.start(QStringLiteral(KORVEL_CLI_PATH),
              QStringList{QStringLiteral("--wsdl"), sandbox.descriptionUrl(), QStringLiteral("--user"),
                          QStringLiteral("demo"), QStringLiteral("--pass"), QStringLiteral("demo"),
                          QStringLiteral("call"), operation}
                  + args);
    if (!cli.waitForFinished(30000) || cli.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(cli.readAllStandardOutput()).object().value(QStringLiteral("result"));
}

bool zint(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("zint"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class ScanScriptTest : public QObject {
    Q_OBJECT

private slots:
    void boxBarcodeFindsItsUnit()
    {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.running(), qPrintable(sandbox.errors()));

        // The product with five units, read from the sandbox.
        const QJsonArray found =
            cliCall(sandbox, QStringLiteral("ListaProducto_Consulta"), {QStringLiteral("Filtro=@desarmador plano")})
                .toObject()
                .value(QStringLiteral("ArrayProducto"))
                .toArray();
        QJsonObject five;
        for (const QJsonValue& v : found)
            if (v.toObject().value(QStringLiteral("UXC5")).toDouble() > 1) {
                five = v.toObject();
                break;
            }
        QVERIFY2(!five.isEmpty(), "no product with five units");
        const QString barcode3 = five.value(QStringLiteral("Barcode3")).toString();
        const QString unit3 = five.value(QStringLiteral("Unidad3")).toString();
        QCOMPARE(barcode3.size(), 13);
        QVERIFY(!unit3.isEmpty());

        QTemporaryDir pictures;
        const QString picture = pictures.filePath(QStringLiteral("barcode3.png"));
        QVERIFY(zint({QStringLiteral("-b"), QStringLiteral("EANX"), QStringLiteral("--scale=3"),
                      QStringLiteral("--quietzones"), QStringLiteral("-d"), barcode3, QStringLiteral("-o"), picture}));

        ScriptRun run;
        const QString steps = loginSteps(QStringLiteral("vendedor"), QStringLiteral("vende123"))
            + QStringLiteral(R"(
tap ProductosLayout
wait TabListaPro
tap ScanPROBtn
wait LayoutBarCode
key Back
dump
tap ScanPROBtn
wait LayoutBarCode
dump
scan %1
wait TabPro
dump
key Back
wait TabListaPro
dump
)")
                  .arg(picture);
        const ScriptResult r = run.play(steps, sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 4);

        // Back while the scanner shows only closes it.
        QCOMPARE(r.dumps[0].value(QStringLiteral("page")).toString(), QStringLiteral("TabListaPro"));
        QVERIFY(!ScriptResult::names(r.dumps[0]).contains(QStringLiteral("LayoutBarCode")));

        // The scanner: its bar, the camera panel, and, without a camera, the picture panel.
        const QStringList shown = ScriptResult::names(r.dumps[1]);
        for (const char* name : {"LayoutBarCode", "SettingsCam", "StopCam", "PanelBC", "Image", "LabelHintBC"})
            QVERIFY2(shown.contains(QString::fromLatin1(name)), name);
        QCOMPARE(ScriptResult::text(r.dumps[1], QStringLiteral("LabelCamTitulo")),
                 QStringLiteral("Lector de Código de Barras"));
        QCOMPARE(ScriptResult::text(r.dumps[1], QStringLiteral("LabelHintBC")),
                 QStringLiteral("Coloque la camara cerca de la barra de código"));
        if (!ScriptResult::text(r.dumps[1], QStringLiteral("LabelSinCamara")).isEmpty()) {
            QVERIFY(shown.contains(QStringLiteral("AbrirImagenBtn")));
            QVERIFY(shown.contains(QStringLiteral("PegarBtn")));
        }

        // The code searched by key: the product file of the one result...
        const QJsonObject& file = r.dumps[2];
        QCOMPARE(file.value(QStringLiteral("title")).toString(), QStringLiteral("Producto > Expediente"));
        QCOMPARE(ScriptResult::text(file, QStringLiteral("ProDescripcion")),
                 five.value(QStringLiteral("Descripcion")).toString());
        QVERIFY(!ScriptResult::names(file).contains(QStringLiteral("LayoutBarCode")));

        // ...and the list with the box unit.
        const QStringList rows = ScriptResult::rows(r.dumps[3], QStringLiteral("ListaPro"));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].contains(QStringLiteral(" ") + unit3 + QStringLiteral("  $ ")), qPrintable(rows[0]));
    }

    void scanNeedsAnOpenScanner()
    {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.running(), qPrintable(sandbox.errors()));
        ScriptRun run;
        const ScriptResult r = run.play(loginSteps(QStringLiteral("vendedor"), QStringLiteral("vende123"))
                                            + QStringLiteral("tap ProductosLayout\nwait TabListaPro\nscan code.png\n"),
                                        sandbox.hostAndPort());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.errors.contains(QStringLiteral("scan code.png: no scanner is open")), qPrintable(r.errors));
    }
};

QTEST_GUILESS_MAIN(ScanScriptTest)
#include "tst_scan_script.moc"
