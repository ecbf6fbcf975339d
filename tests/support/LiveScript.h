#pragma once
// A script played by `korvel-movil --script` that the test watches while it
// runs: the dumps as they are printed, each with the moment it was read, and
// a way to end the app as a dead battery would (SIGKILL). "{HOST}" stands for
// the sandbox's host and port, as in ScriptRun.

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTest>

#include <functional>

namespace korvel::testing {

class LiveScript {
public:
    struct Dump {
        QJsonObject json;
        qint64 readAtMs = 0; // on the test's clock
    };

    LiveScript(const QString& documents, const QString& scriptFile, QString script, const QString& hostAndPort)
    {
        script.replace(QStringLiteral("{HOST}"), hostAndPort);
        QFile out(scriptFile);
        if (out.open(QIODevice::WriteOnly))
            out.write(script.toUtf8());
        out.close();
        QStringList env = QProcess::systemEnvironment();
        env << QStringLiteral("QT_QPA_PLATFORM=offscreen");
        m_process.setEnvironment(env);
        m_clock.start();
        m_process.start(QStringLiteral(KORVEL_APP_PATH),
                        {QStringLiteral("--documents"), documents, QStringLiteral("--script"), scriptFile});
    }

    ~LiveScript()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    qint64 now() const { return m_clock.elapsed(); }

    // Reads what the app printed so far (waiting up to `ms` for more).
    void poll(int ms = 20)
    {
        m_process.waitForReadyRead(ms);
        m_pending += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (line.startsWith('{'))
                m_dumps.append({QJsonDocument::fromJson(line).object(), now()});
        }
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
    }

    // Polls until `done` holds, the app ends, or `timeoutMs` passes.
    bool waitFor(const std::function<bool()>& done, int timeoutMs)
    {
        const qint64 until = now() + timeoutMs;
        while (!done()) {
            if (m_process.state() == QProcess::NotRunning || now() > until) {
                poll(0);
                return done();
            }
            poll();
        }
        return true;
    }

    // SIGKILL: no clean-up of any kind.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
        poll(0);
    }

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Once it has ended: 0 when every step passed and it closed by itself.
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    const QList<Dump>& dumps() const { return m_dumps; }
    const QString& errors() const { return m_errors; }

private:
    QProcess m_process;
    QElapsedTimer m_clock;
    QByteArray m_pending;
    QList<Dump> m_dumps;
    QString m_errors;
};

} // namespace korvel::testing
