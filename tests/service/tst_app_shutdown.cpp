// The program closing while a server call is in flight: the call is
// abandoned, the window and the proxy go without a crash, and nobody waits
// for the silent server.

#include "FakeHttpServer.h"
#include "app/Application.h"
#include "shell/Login.h"
#include "shell/TaskRunner.h"
#include "shell/settings/Settings.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using korvel::testing::FakeHttpServer;

class AppShutdownTest : public QObject {
    Q_OBJECT

private slots:
    void closingWithACallInFlight_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("stalledPath");
        QTest::newRow("description-stalls") << "/soap/stall" << QByteArray("/soap/stall");
        QTest::newRow("call-stalls") << "/wsdl/to/soap/stall" << QByteArray("/soap/stall");
    }

    void closingWithACallInFlight()
    {
        QFETCH(QString, description);
        QFETCH(QByteArray, stalledPath);
        FakeHttpServer server;
        QTemporaryDir dir;
        LaunchOptions o;
        o.documents = dir.path();
        auto app = std::make_unique<Application>(o);
        QVERIFY(app->start());
        app->shell().settings()->setURLWSDL(server.base() + description);
        app->shell().login()->IngresarBtnClick(); // "Ingresar"
        QVERIFY(app->shell().tasks()->busy());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests(stalledPath), 1, 10000);

        QElapsedTimer t;
        t.start();
        app.reset();
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    }
};

QTEST_MAIN(AppShutdownTest)
#include "tst_app_shutdown.moc"
