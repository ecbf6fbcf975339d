// A wait the user can leave, through the real window: with the server paused
// (SIGSTOP) a product search hangs; after 5 s the wait offers "Cancelar",
// which gives the screen back at once with the search text kept, while the
// search bar never moved.

#include "LiveScript.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>

using namespace korvel::testing;

namespace {

// The server paused for as long as it lives, and woken again whatever happens.
class Paused {
public:
    explicit Paused(qint64 pid) : m_pid(pid) { ::kill(pid_t(m_pid), SIGSTOP); }
    ~Paused() { ::kill(pid_t(m_pid), SIGCONT); }

private:
    qint64 m_pid;
};

QJsonArray box(const QJsonObject& dump, const QString& name)
{
    return ScriptResult::item(dump, name).value(QStringLiteral("box")).toArray();
}

} // namespace

class WaitScriptTest : public QObject {
    Q_OBJECT

private slots:
    void productSearchOnAPausedServerCanBeLeft()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        QTemporaryDir dir;
        const QString script = loginSteps(QStringLiteral("vendedor"), QStringLiteral("vende123"))
            + QStringLiteral("tap ProductosLayout\n"
                             "wait TabListaPro\n"
                             "type Filtro martillo\n"
                             "dump\n"
                             // The test pauses the server here.
                             "sleep 1500\n"
                             "tap BuscarBtn\n"
                             "now wait EsperaMsg 5\n"
                             "now dump\n"
                             "now wait CancelarEsperaBtn 20\n"
                             "now dump\n"
                             "now tap CancelarEsperaBtn\n"
                             "now dump\n"
                             "type Filtro desarmador\n"
                             "dump\n"
                             "key Back\n"
                             "now wait TabEmpresa 2\n"
                             "now dump\n");
        LiveScript live(dir.path(), dir.filePath(QStringLiteral("wait.txt")), script, sandbox.hostAndPort());
        std::unique_ptr<Paused> paused;
        // The search text typed: the server stops answering.
        if (live.waitFor([&] { return !live.dumps().isEmpty(); }, 180000))
            paused = std::make_unique<Paused>(sandbox.pid());
        live.waitFor([&] { return !live.running(); }, 180000);
        paused.reset();
        QVERIFY2(!live.running() && live.exitCode() == 0, qPrintable(live.errors()));
        QList<QJsonObject> dumps;
        for (const LiveScript::Dump& d : live.dumps())
            dumps << d.json;
        QCOMPARE(dumps.size(), 6);

        const QJsonObject& typed = dumps[0];
        const QJsonObject& waiting = dumps[1];
        const QJsonObject& offered = dumps[2];
        const QJsonObject& left = dumps[3];
        const QJsonObject& retyped = dumps[4];
        const QJsonObject& menu = dumps[5];

        // While the search waits the bar stays where it was.
        QVERIFY(ScriptResult::names(waiting).contains(QStringLiteral("EsperaMsg")));
        QVERIFY(!ScriptResult::names(waiting).contains(QStringLiteral("CancelarEsperaBtn")));
        QCOMPARE(box(waiting, QStringLiteral("Filtro")), box(typed, QStringLiteral("Filtro")));
        QCOMPARE(box(waiting, QStringLiteral("BuscarBtn")), box(typed, QStringLiteral("BuscarBtn")));
        // After 5 s the read offers "Cancelar" and how long it has waited.
        QVERIFY(ScriptResult::enabled(offered, QStringLiteral("CancelarEsperaBtn")));
        QVERIFY(ScriptResult::text(offered, QStringLiteral("LabelEsperaTiempo"))
                    .startsWith(u"Esperando respuesta del servidor: 0:0"));
        QCOMPARE(box(offered, QStringLiteral("Filtro")), box(typed, QStringLiteral("Filtro")));

        // "Cancelar": the page is back at once, as it was, the text kept, no message.
        QCOMPARE(left.value(QStringLiteral("page")).toString(), QStringLiteral("TabListaPro"));
        const QStringList shown = ScriptResult::names(left);
        QVERIFY(!shown.contains(QStringLiteral("EsperaMsg")));
        QVERIFY(!shown.contains(QStringLiteral("CancelarEsperaBtn")));
        QVERIFY(left.value(QStringLiteral("message")).isNull());
        QCOMPARE(ScriptResult::text(left, QStringLiteral("Filtro")), QStringLiteral("martillo"));
        QCOMPARE(box(left, QStringLiteral("Filtro")), box(typed, QStringLiteral("Filtro")));
        // ... and takes typing and Back while the server still does not answer.
        QCOMPARE(ScriptResult::text(retyped, QStringLiteral("Filtro")), QStringLiteral("desarmador"));
        QCOMPARE(menu.value(QStringLiteral("page")).toString(), QStringLiteral("TabEmpresa"));
    }
};

QTEST_GUILESS_MAIN(WaitScriptTest)
#include "tst_wait_script.moc"
