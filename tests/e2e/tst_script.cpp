// The scripted driver of the window: a first run to the main menu played
// against the sandbox and dumped; a step that cannot succeed names its line.

#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QTest>

using namespace korvel::testing;

// Three kinds of check on the script driver: a full run to the menu, scripts that must fail with
// their line named, and a button found by its visible text.
class ScriptTest : public QObject {
    Q_OBJECT

private slots:
    // The seller's tiles are picked from the ten known tile names in their listed order, so the
    // comparison checks both which five are granted and that no other tile shows.
    void firstRunToTheMainMenu()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        ScriptRun run;
        const ScriptResult r = run.play(loginSteps(QStringLiteral("vendedor"), QStringLiteral("vende123"))
                                            + QStringLiteral("dump\nshot %1/menu.png\n").arg(run.documents()),
                                        sandbox.hostAndPort());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.dumps.size(), 1);
        const QJsonObject& menu = r.dumps.first();
        QCOMPARE(menu.value(QStringLiteral("page")).toString(), QStringLiteral("TabEmpresa"));
        QCOMPARE(menu.value(QStringLiteral("title")).toString(), QStringLiteral("Menú Principal"));
        const QStringList shown = ScriptResult::names(menu);
        const QStringList tiles{"CobranzaLayout",   "PedidoLayout",      "ProductosLayout", "ClientesLayout",
                                "InventarioLayout", "EstadisticaLayout", "HistoriaLayout",  "EntregaLayout",
                                "RevisionLayout",   "AutorizaLayout"};
        QStringList granted;
        for (const QString& t : tiles)
            if (shown.contains(t))
                granted << t;
        QCOMPARE(
            granted,
            (QStringList{"CobranzaLayout", "PedidoLayout", "ProductosLayout", "ClientesLayout", "HistoriaLayout"}));
        QVERIFY(!ScriptResult::text(menu, QStringLiteral("LabelNombre")).isEmpty());
        // At the menu no message box may be open, so the "message" key of the dump is null.
        QVERIFY(menu.value(QStringLiteral("message")).isNull());
        QVERIFY(QFile::exists(run.documents() + QStringLiteral("/menu.png")));
    }

    void aStepThatCannotSucceedNamesItsLine_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing item") << "wait TabURL\n# a comment\ntap NoSuchButton\ndump\n"
                                      << "script line 3: tap NoSuchButton: no visible item NoSuchButton";
        // No login has run, so the main menu cannot show before the short limit given after the
        // page name runs out.
        QTest::newRow("wait times out") << "wait TabEmpresa 1\n"
                                        << "script line 1: wait TabEmpresa 1: TabEmpresa did not show";
        QTest::newRow("unknown step") << "wait TabURL\nfly away\n"
                                      << "line 2: unknown step \"fly\"";
    }

    void aStepThatCannotSucceedNamesItsLine()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        ScriptRun run;
        // No server address is passed, so these scripts stay on screens that need none.
        const ScriptResult r = run.play(script);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.errors.contains(expected), qPrintable(r.errors));
        // Even the first row, which has a "dump" after the failing step, yields no dump, so a run
        // stops at its first failing step.
        QVERIFY(r.dumps.isEmpty());
    }

    void textInQuotesFindsAButton()
    {
        ScriptRun run;
        // The quoted word is matched against a button's text, not its name.
        const ScriptResult r = run.play(QStringLiteral("wait TabURL\ntap OKBtn\ntap \"Ingresar\"\nsleep 300\ndump\n"));
        QCOMPARE(r.exitCode, 0);
        // The placeholder address reaches no server: the connection message shows.
        const QJsonObject msg = r.dumps.value(0).value(QStringLiteral("message")).toObject();
        QCOMPARE(msg.value(QStringLiteral("title")).toString(), QStringLiteral("Conexión"));
    }
};

QTEST_GUILESS_MAIN(ScriptTest)
#include "tst_script.moc"
