// What the window leaves for after its first frame: the side menu and the
// popups do not exist before it, and what was asked of them meanwhile (a
// message, the side menu opened) shows as soon as they do.

#include "app/Application.h"

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void askedBeforeTheFirstFrame_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::newRow("message") << QStringLiteral("msgFormPopup");
        QTest::newRow("side-menu") << QStringLiteral("MultiView1");
    }

    void askedBeforeTheFirstFrame()
    {
        QFETCH(QString, popup);
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("ZFKorvel.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[AppMovil]\r\nWSDL=http://127.0.0.1:1/WSKorvel.dll/wsdl/Ikorvel\r\n");
        ini.close();
        LaunchOptions options;
        options.documents = dir.path();
        Application app(options);
        QVERIFY(app.start());
        QQuickWindow* window = app.window();
        for (const char* name : {"msgFormPopup", "MultiView1", "MonedaFormPopup"})
            QVERIFY2(!window->findChild<QObject*>(QLatin1String(name)), name);
        if (popup == u"msgFormPopup")
            app.shell().messages()->ShowMsg(QStringLiteral("Información"), QStringLiteral("Listo"), 1);
        else
            app.shell().navigator()->setDrawerOpen(true);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(window->findChild<QObject*>(popup));
        QObject* shown = window->findChild<QObject*>(popup);
        QTRY_VERIFY(shown->property("opened").toBool());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
