// Toolkits this project does not write, against the sandbox: node `soap` and
// python `zeep` load the served description (its schema imports included)
// with every fetch refused outside the sandbox, log in, search products and
// clients, save a two-line order and read it back.

#include "SandboxProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

class TestInterop : public QObject {
    Q_OBJECT

private slots:
    void toolkit_data();
    void toolkit();
};

void TestInterop::toolkit_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");
    QTest::newRow("node soap") << "node"
                               << "interop_node.js";
    // Debian's python3 with python3-zeep, not whatever python3 comes first on the PATH.
    QTest::newRow("python zeep") << "/usr/bin/python3"
                                 << "interop_zeep.py";
}

void TestInterop::toolkit()
{
    QFETCH(QString, program);
    QFETCH(QString, script);
    korvel::testing::SandboxProcess sandbox;
    QVERIFY2(sandbox.running(), qPrintable(sandbox.errors()));

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVEL_NODE_MODULES"), QStringLiteral(KORVEL_NODE_MODULES));
    run.setProcessEnvironment(env);
    run.start(program, {QStringLiteral(KORVEL_INTEROP_DIR "/") + script, sandbox.descriptionUrl()});
    QVERIFY2(run.waitForStarted(10000),
             qPrintable(program + QStringLiteral(" is missing: run scripts/install-deps.sh")));
    QVERIFY(run.waitForFinished(180000));
    const QByteArray out = run.readAllStandardOutput();
    const QByteArray err = run.readAllStandardError();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
             (err + out + sandbox.errors().toUtf8()).left(4000).constData());

    const QJsonObject summary = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
    const int calls = summary.value(QStringLiteral("calls")).toInt();
    const QJsonArray fetched = summary.value(QStringLiteral("fetched")).toArray();
    qInfo("%s: %d calls passed, %lld fetches", qPrintable(QString::fromLatin1(QTest::currentDataTag())), calls,
          qlonglong(fetched.size()));
    QCOMPARE(calls, 5);
    // The description and the encoding schema it imports, both from the sandbox.
    const QString origin = QStringLiteral("http://") + sandbox.hostAndPort() + QLatin1Char('/');
    bool schema = false;
    for (const QJsonValue& url : fetched) {
        QVERIFY2(url.toString().startsWith(origin), qPrintable(url.toString()));
        schema = schema || url.toString().endsWith(QStringLiteral("/soap-encoding.xsd"));
    }
    QVERIFY2(schema, "the encoding schema was not loaded from the sandbox");
}

QTEST_GUILESS_MAIN(TestInterop)
#include "tst_interop.moc"
