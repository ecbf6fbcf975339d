// The settings screen: the address composed from a typed host, saving (which
// always ends the session), and the remembered login read at start-up.

#include "platform/desktop/DesktopActions.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Shell.h"
#include "shell/settings/Settings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using namespace korvel::Pages;

// Each test builds its own Fixture, so every test gets a fresh temporary directory and ini file,
// and nothing one test saves is seen by another.
class SettingsScreenTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declared first because the members below are initialised in declaration order: path is
        // taken from the directory, settings opens that path, and documents uses the directory's
        // path.
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("ZFKorvel.ini"));
        Settings settings{path};
        Ikorvel service;
        DesktopActions actions;
        Documents documents{dir.path(), actions};
        // Built from the settings, service and documents above, so it has to stay last in the
        // struct for those members to exist when it is constructed.
        Shell shell{settings, service, documents};
    };

private slots:
    // The rows pin the rule. A colon counts as a port separator only from the seventh character
    // on, so 'abcdef:80' keeps port 80, while 'abcde:80' and 'srv:8080' keep their text and still
    // get ':3269' appended. The host is lowered, no colon means port 3269, and even empty input
    // yields the full template.
    void addressForHost_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        QTest::newRow("IPv4 without port") << "192.168.1.10"
                                           << "http://192.168.1.10:3269/WSKorvel.dll/wsdl/Ikorvel";
        QTest::newRow("host of 6+ characters with port") << "server:8080"
                                                         << "http://server:8080/WSKorvel.dll/wsdl/Ikorvel";
        QTest::newRow("colon at position 7") << "abcdef:80"
                                             << "http://abcdef:80/WSKorvel.dll/wsdl/Ikorvel";
        QTest::newRow("host of 5 characters with port") << "abcde:80"
                                                        << "http://abcde:80:3269/WSKorvel.dll/wsdl/Ikorvel";
        QTest::newRow("short host with port") << "srv:8080"
                                              << "http://srv:8080:3269/WSKorvel.dll/wsdl/Ikorvel";
        QTest::newRow("upper case lowered") << "MiServidor.Empresa.MX"
                                            << "http://miservidor.empresa.mx:3269/WSKorvel.dll/wsdl/Ikorvel";
        QTest::newRow("upper case with port") << "KORVEL.MX:3270"
                                              << "http://korvel.mx:3270/WSKorvel.dll/wsdl/Ikorvel";
        QTest::newRow("empty") << ""
                               << "http://:3269/WSKorvel.dll/wsdl/Ikorvel";
    }

    // addressForHost is called without any screen or fixture, so the composition is checked on its
    // own.
    void addressForHost()
    {
        QFETCH(QString, typed);
        QFETCH(QString, address);
        QCOMPARE(SettingsScreen::addressForHost(typed), address);
    }

    void typingAHostMirrorsTheAddress()
    {
        Fixture f;
        SettingsScreen& screen = *f.shell.settingsScreen();
        // The spy counts every address the screen writes into the settings.
        QSignalSpy urlChanged(&f.settings, &Settings::URLWSDLChanged);
        // A single keystroke already composes an address. Two different hosts therefore write
        // twice, which is why the spy expects 2.
        screen.DNSChange(QStringLiteral("S"));
        screen.DNSChange(QStringLiteral("Srv.MX"));
        QCOMPARE(f.settings.URLWSDL(), QStringLiteral("http://srv.mx:3269/WSKorvel.dll/wsdl/Ikorvel"));
        QCOMPARE(urlChanged.count(), 2);
        // A composed address is enough for the settings to stop counting as unconfigured.
        QVERIFY(!f.settings.isUnconfigured());
        // The address can still be edited afterwards; only a change of DNS rewrites it.
        f.settings.setURLWSDL(QStringLiteral("http://a.mx/x"));
        screen.DNSChange(QStringLiteral("Srv.MX"));
        QCOMPARE(f.settings.URLWSDL(), QStringLiteral("http://a.mx/x"));
    }

    void firstRunOpensTheSettingsAndSavingLogsOut()
    {
        Fixture f;
        // No ini file exists yet, so start-up opens the settings page rather than the login page.
        f.shell.FormCreate();
        QCOMPARE(f.shell.navigator()->page(), TabURL);
        QCOMPARE(f.shell.navigator()->title(), QStringLiteral("Configurar"));
        QVERIFY(!f.shell.settingsScreen()->rowsVisible()); // no build known before a login
        f.shell.settingsScreen()->DNSChange(QStringLiteral("srv.mx"));
        // The session is marked logged only so that the checks below can show saving clears it.
        f.shell.session()->setLogged(true);
        // OK on the settings page saves the settings and logs out. It also returns to the start
        // page, whose welcome shows.
        f.shell.navigator()->OKBtnClick();
        QCOMPARE(f.shell.navigator()->page(), TabItem1);
        QCOMPARE(f.shell.navigator()->title(), QStringLiteral("Korvel - Inicio de Sesión"));
        QVERIFY(!f.shell.session()->isLogged());
        QVERIFY(f.shell.login()->start()->welcomeVisible());
        // A second Settings object reads the same path, which proves the address reached the file
        // and is not only held in memory.
        Settings next(f.path);
        QVERIFY(next.load());
        QCOMPARE(next.URLWSDL(), QStringLiteral("http://srv.mx:3269/WSKorvel.dll/wsdl/Ikorvel"));
    }

    // Without a UserPass key the remembered user is read. UserPass=0 leaves the user field empty.
    // Both files have CRLF line endings and a password line.
    void rememberedLoginOnlyWhileTheSwitchIsOn_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("user");
        QTest::newRow("on") << QByteArray("[AppMovil]\r\nWSDL=http://a.mx/x\r\nUser=ana\r\nPass=secreto\r\n") << "ana";
        QTest::newRow("off") << QByteArray(
            "[AppMovil]\r\nWSDL=http://a.mx/x\r\nUserPass=0\r\nUser=ana\r\nPass=secreto\r\n")
                             << "";
    }

    void rememberedLoginOnlyWhileTheSwitchIsOn()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, user);
        Fixture f;
        // The file is written before FormCreate, so start-up finds an existing configuration and
        // shows the start page instead of the settings.
        QFile ini(f.path);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(file);
        ini.close();
        f.shell.FormCreate();
        QCOMPARE(f.shell.navigator()->page(), TabItem1);
        QCOMPARE(f.shell.login()->start()->user(), user);
        // The password an older version kept in the file leaves it; without
        // a keychain to take it, it is not shown.
        QCOMPARE(f.shell.login()->start()->pass(), QString());
        // Reopening the file after start-up shows that the stored password text has been removed
        // from it in both rows.
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("secreto"));
    }
};

QTEST_GUILESS_MAIN(SettingsScreenTest)
#include "tst_settingsscreen.moc"
