// A wait the user can leave, through the real window: with the server paused
// (SIGSTOP) a product search hangs; after 5 s the wait offers "Cancelar",
// which gives the screen back at once with the search text kept, while the
// search bar never moved.

#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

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
        QString text = script;
        text.replace(QStringLiteral("{HOST}"), sandbox.hostAndPort());
        QFile file(dir.filePath(QStringLiteral("wait.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();

        QProcess app;
        QStringList env = QProcess::systemEnvironment();
        env << QStringLiteral("QT_QPA_PLATFORM=offscreen");
        app.setEnvironment(env);
        app.start(QStringLiteral(KORVEL_APP_PATH),
                  {QStringLiteral("--documents"), dir.path(), QStringLiteral("--script"), file.fileName()});
        QVERIFY(app.waitForStarted(10000));

        QList<QJsonObject> dumps;
        QByteArray pending;
        std::unique_ptr<Paused> paused;
        QElapsedTimer clock;
        clock.start();
        while (app.state() != QProcess::NotRunning && clock.elapsed() < 180000) {
            app.waitForReadyRead(100);
            pending += app.readAllStandardOutput();
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                if (line.startsWith('{'))
                    dumps << QJsonDocument::fromJson(line).object();
            }
            if (dumps.size() == 1 && !paused)
                paused = std::make_unique<Paused>(sandbox.pid());
        }
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
        paused.reset();
        const QString errors = QString::fromUtf8(app.readAllStandardError());
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, qPrintable(errors));
        pending += app.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n'))
            if (line.startsWith('{'))
                dumps << QJsonDocument::fromJson(line).object();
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
        QVERIFY(
            ScriptResult::item(offered, QStringLiteral("CancelarEsperaBtn")).value(QStringLiteral("enabled")).toBool());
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
