// The login's refusal: a `false` answer refuses whatever its message says,
// and nothing of a refused login is remembered. The service is answered in
// process, its description included.

#include "ShellFixture.h"

#include "service/ServiceDescription.h"
#include "shell/Login.h"
#include "shell/Navigator.h"
#include "shell/Session.h"

#include <QFile>
#include <QTest>

using namespace korvel;
using namespace korvel::testing;

namespace {

// A fake service that also serves its description, so the login reads it as
// it reads a real server's.
class DescribedService : public FakeService {
public:
    HttpReply send(const HttpRequest& request, const CancelToken& cancel) override
    {
        if (!request.post)
            return {200, "OK", generateServiceDescription(QStringLiteral("http://fake.invalid/soap/Ikorvel"))};
        return FakeService::send(request, cancel);
    }
};

struct Proxy {
    DescribedService* fake = new DescribedService;
    Ikorvel service{std::unique_ptr<Transport>(fake)};
};

} // namespace

QByteArray iniText(const korvel::testing::ShellFixture& f)
{
    QFile file(f.dir.filePath(QStringLiteral("ZFKorvel.ini")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LoginTest : public QObject {
    Q_OBJECT

private slots:
    void falseIsARefusal_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("serverMessage");
        QTest::addColumn<QString>("shown");
        QTest::newRow("false-without-message") << false << ""
                                               << "Usuario o contraseña incorrectos";
        QTest::newRow("false-with-blank-message") << false << "  \r\n"
                                                  << "Usuario o contraseña incorrectos";
        QTest::newRow("false-with-message") << false << "Contraseña vencida"
                                            << "Contraseña vencida";
        QTest::newRow("true") << true << ""
                              << "";
    }

    void falseIsARefusal()
    {
        QFETCH(bool, granted);
        QFETCH(QString, serverMessage);
        QFETCH(QString, shown);
        Proxy proxy;
        proxy.fake->on<ops::VersionWS>([](const auto&, auto& r) { r.result = 20192; });
        proxy.fake->on<ops::AccesoUserXModuloXAlmacenPreciosNivel>([=](const auto&, auto& r) {
            r.result = granted;
            r.Msg = serverMessage;
            r.NuUser = 7;
            // A refusal that still sends grants must not open the menu with them.
            r.Modulos = QStringLiteral("TTTTTTTTTTTT");
        });
        proxy.fake->on<ops::GetEmpresa>([](const auto&, auto& r) { r.result.Nombre = QStringLiteral("Matriz"); });
        ShellFixture f(&proxy.service);
        f.settings.setURLWSDL(QStringLiteral("http://fake.invalid/wsdl/Ikorvel"));
        f.settings.setSwitchUser(true);
        Login& login = *f.shell.login();
        login.start()->showSignIn();
        login.start()->setUser(QStringLiteral("demo"));
        login.start()->setPass(QStringLiteral("clave-nueva"));

        login.LoginBtnClick();
        QVERIFY(f.waitTasks());

        QCOMPARE(f.shell.session()->isLogged(), granted);
        QCOMPARE(f.message(), shown);
        if (granted) {
            QCOMPARE(f.shell.navigator()->page(), Pages::TabEmpresa);
            QCOMPARE(f.settings.readUser(), QStringLiteral("demo"));
            // Without a keychain the password is not remembered anywhere.
            QVERIFY(!iniText(f).contains("clave-nueva"));
            return;
        }
        QCOMPARE(f.messages().msgTitulo(), QStringLiteral("Inicio de Sesión"));
        QCOMPARE(f.messages().msgKind(), 0);
        QCOMPARE(f.shell.navigator()->page(), Pages::TabItem1);
        QVERIFY(!f.shell.navigator()->screen().mainMenuEnabled);
        QVERIFY(f.shell.session()->modulos().isEmpty());
        // Nothing of the refused login is remembered.
        QCOMPARE(f.settings.readUser(), QString());
        QVERIFY(!iniText(f).contains("clave-nueva"));
        QCOMPARE(proxy.fake->operations(),
                 (QStringList{QStringLiteral("VersionWS"), QStringLiteral("AccesoUserXModuloXAlmacenPreciosNivel")}));
    }
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
