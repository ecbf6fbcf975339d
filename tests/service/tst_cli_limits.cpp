// korvel-cli --timeout: a call against a server that drips or stalls ends
// with the error on stderr and exit code 1 within the time given; a value
// that is not a number of seconds is a usage error.

#include "FakeHttpServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using korvel::testing::FakeHttpServer;

class CliLimitsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row names a fake-server endpoint that misbehaves, the --timeout value given to the CLI,
    // and a regular expression that the trimmed stderr must match: the plain message first, then a
    // "Detalles:" line with the technical cause.
    void timeoutEndsTheCall_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<QString>("error"); // a pattern
        // The plain text, then the technical one.
        QTest::newRow("drip") << "/soap/drip"
                              << "1"
                              << "^El servidor no respondió a tiempo\\..*\n"
                                 "Detalles: Tiempo máximo agotado: la respuesta de 127\\.0\\.0\\.1 no terminó en 1 s$";
        // A fractional value must be accepted and reported in milliseconds: 0.5 s appears as 500
        // ms.
        QTest::newRow("stall-fraction") << "/soap/stall"
                                        << "0.5"
                                        << "^El servidor no respondió a tiempo\\..*\nDetalles: Tiempo .* en 500 ms$";
        // Whichever limit comes first on this machine: the deadline or the size.
        QTest::newRow("endless") << "/soap/endless"
                                 << "1.5"
                                 << "\nDetalles: (Tiempo máximo agotado: .* no terminó en 1.5 s|La respuesta de "
                                    "127\\.0\\.0\\.1 excede el límite de 256 MB)$";
    }

    // The WSDL is served under "/wsdl/to" plus the endpoint, so the operation call goes to the
    // misbehaving endpoint.
    void timeoutEndsTheCall()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, timeout);
        QFETCH(QString, error);
        QProcess cli;
        QElapsedTimer t;
        t.start();
        cli.start(QStringLiteral(KORVEL_CLI_PATH),
                  {"--wsdl", m_server.base() + "/wsdl/to" + endpoint, "--timeout", timeout, "call", "VersionWS"});
        // The process may take up to 15 s to finish, but the next check demands under 5 s. A
        // timeout that never fired therefore fails on elapsed time instead of hanging the test.
        QVERIFY(cli.waitForFinished(15000));
        // 5000 ms leaves room above the largest row timeout, 1.5 s, for process start and the WSDL
        // fetch.
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(cli.exitCode(), 1);
        const QString stderrText = QString::fromUtf8(cli.readAllStandardError()).trimmed();
        QVERIFY2(QRegularExpression(error).match(stderrText).hasMatch(), qPrintable(stderrText));
        // A failed call prints nothing on stdout; only stderr carries the error.
        QVERIFY(cli.readAllStandardOutput().isEmpty());
    }

    // Values the CLI must reject: zero, negative, not a number, and 100000 s, which is more than a
    // day of 86400 s.
    void badTimeoutIsAUsageError_data()
    {
        QTest::addColumn<QString>("timeout");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
        QTest::newRow("word") << "pronto";
        QTest::newRow("over-a-day") << "100000";
    }

    // A bad value exits with 2, not the call-failure code 1, and names the option on stderr. It is
    // refused before any request: the server saw no fetch of the WSDL path.
    void badTimeoutIsAUsageError()
    {
        QFETCH(QString, timeout);
        QProcess cli;
        cli.start(QStringLiteral(KORVEL_CLI_PATH),
                  {"--wsdl", m_server.base() + "/wsdl/ok", "--timeout", timeout, "call", "VersionWS"});
        QVERIFY(cli.waitForFinished(15000));
        QCOMPARE(cli.exitCode(), 2);
        QVERIFY(cli.readAllStandardError().contains("--timeout"));
        QCOMPARE(m_server.requests("/wsdl/ok"), 0);
    }

    // With a 30 s limit the normal path still works: exit 0 and JSON on stdout whose result begins
    // with 20192.
    void answerWithinTheTimeoutIsPrinted()
    {
        QProcess cli;
        cli.start(QStringLiteral(KORVEL_CLI_PATH),
                  {"--wsdl", m_server.base() + "/wsdl/ok", "--timeout", "30", "call", "VersionWS"});
        QVERIFY(cli.waitForFinished(15000));
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY(cli.readAllStandardOutput().startsWith("{\"result\":20192"));
    }

private:
    // One fake server serves every test function and every data row of this object.
    FakeHttpServer m_server;
};

// Runs the tests with a core application only, since no widgets are involved.
QTEST_GUILESS_MAIN(CliLimitsTest)
#include "tst_cli_limits.moc"
