#pragma once
// Starts korvel-sandbox on a free loopback port over a fresh store for one
// test and stops it afterwards; a test may stop it and start it again on the
// same port and store, as a server that goes away and comes back.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace korvel::testing {

class SandboxProcess {
public:
    explicit SandboxProcess(QStringList extraArguments = {}) : m_extra(std::move(extraArguments)) { launch(0, true); }

    ~SandboxProcess() { stop(); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts again after stop(), on the same port over the same store (the
    // server coming back); false when it did not start listening.
    bool restart()
    {
        stop();
        return launch(port(), false);
    }

    // For a test that pauses the server (SIGSTOP) to make a call hang.
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return !m_url.isEmpty() && m_process.state() == QProcess::Running; }
    // The service description address, "http://127.0.0.1:PORT/WSKorvel.dll/wsdl/Ikorvel".
    const QString& descriptionUrl() const { return m_url; }
    QString hostAndPort() const { return m_url.section(QLatin1Char('/'), 2, 2); }
    quint16 port() const { return quint16(hostAndPort().section(QLatin1Char(':'), 1).toUInt()); }
    QString databaseFile() const { return m_dir.filePath(QStringLiteral("sandbox.db")); }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    bool launch(quint16 port, bool reset)
    {
        QStringList args{"--port", QString::number(port), "--db", databaseFile()};
        if (reset)
            args << QStringLiteral("--reset");
        m_url.clear();
        m_process.setProgram(QStringLiteral(KORVEL_SANDBOX_PATH));
        m_process.setArguments(args + m_extra);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(30000))
            line += m_process.readAllStandardOutput();
        const QByteArray first = line.left(line.indexOf('\n')).trimmed();
        if (!first.startsWith("listening on "))
            return false;
        m_url = QString::fromUtf8(first.mid(13));
        return true;
    }

    QStringList m_extra;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_url;
};

} // namespace korvel::testing
