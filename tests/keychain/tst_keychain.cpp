// The remembered password against a real Secret Service, end to end: the
// sandbox on a free port and the real window offscreen. The functions that
// need a keyring run under with-keyring.sh (a private session bus and an
// unlocked keyring of their own); `withoutKeychain*` run with the session bus
// pointing nowhere, as on a desktop without a secret service.

#include "SandboxProcess.h"
#include "ScriptRun.h"

#include "app/Application.h"
#include "service/Ikorvel.h"
#include "shell/settings/PasswordVault.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using namespace korvel::testing;

namespace {

constexpr int kTimeout = 20000;
const QString kUser = QStringLiteral("vendedor");
const QString kPass = QStringLiteral("vende123");
const QString kService = QStringLiteral("Korvel Móvil");

// What the keyring holds for the key, as another program reads it; null when nothing.
QString inKeyring(const QString& key)
{
    QProcess p;
    p.start(QStringLiteral("secret-tool"),
            {QStringLiteral("lookup"), QStringLiteral("server"), kService, QStringLiteral("user"), key});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool keyringAnswers()
{
    QProcess p;
    p.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("server"), kService});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Files under `root` (recursively) that hold the secret in any of the usual encodings.
QStringList filesHolding(const QString& root, const QString& secret)
{
    const QList<QByteArray> forms{secret.toUtf8(),
                                  QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2),
                                  secret.toUtf8().toBase64(), secret.toUtf8().toPercentEncoding()};
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray data = bytesOf(path);
        for (const QByteArray& form : forms)
            if (data.contains(form))
                out << path;
    }
    return out;
}

// Whether the settings file holds a "Pass" key in any spelling.
bool iniHasPass(const QString& documents)
{
    for (const QByteArray& line : bytesOf(documents + QStringLiteral("/ZFKorvel.ini")).split('\n'))
        if (line.trimmed().toLower().startsWith("pass") && line.contains('=')
            && line.left(line.indexOf('=')).trimmed().toLower() == "pass")
            return true;
    return false;
}

class Client {
public:
    explicit Client(const QString& documents)
    {
        LaunchOptions o;
        o.documents = documents;
        app = std::make_unique<Application>(o);
        started = app->start() && QTest::qWaitForWindowExposed(app->window());
    }

    Shell& shell() const { return app->shell(); }
    StartScreen& start() const { return *shell().login()->start(); }
    bool idle() const { return !shell().tasks()->busy(); }
    QString message() const { return shell().messages()->msgVisible() ? shell().messages()->msgCaption() : QString(); }
    // Ingresar, then INICIAR with the user and password, as the start screen's fields take them.
    bool logIn(const QString& address, const QString& user, const QString& pass) const
    {
        // Saved on the settings screen, as a user configures the app.
        shell().settings()->setURLWSDL(address);
        shell().settingsScreen()->GuardarURLBtnClick();
        shell().login()->IngresarBtnClick();
        if (!QTest::qWaitFor([&] { return idle(); }, kTimeout))
            return false;
        start().setUser(user);
        start().setPass(pass);
        shell().login()->LoginBtnClick();
        return QTest::qWaitFor([&] { return idle(); }, kTimeout) && shell().session()->isLogged();
    }

    std::unique_ptr<Application> app;
    bool started = false;
};

// The order steps of a seller, for `korvel-movil --script`.
QString newOrderSteps(const QString& rfc, const QString& productId)
{
    return QStringLiteral("tap PedidoLayout\nwait TabListaPedido\ntap NuevoBtn\nwait TabPedido\ntap NuevoBtn\n"
                          "wait TabListaCte\ntap LCTipo\ntap \"RFC\"\ntype Filtro2 %1\ntap BuscarCteBtn\nsleep 300\n"
                          "tap OKBtn\nwait TabPedido\ntap MXNBtn\n"
                          "tap CollectBtn\nwait TabListaPro\ntap LPTipo\ntap \"Clave Alpha\"\n"
                          "type Filtro %2\ntap BuscarBtn\nwait TabPedido\n"
                          "tap CollectBtn\nwait TabListaPro\ntap GuardarPedidoBtn\nsleep 300\nkey Back\n"
                          "wait TabPedido\n")
        .arg(rfc, productId);
}

} // namespace

class KeychainTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;

private slots:
    void initTestCase()
    {
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->running(), qPrintable(m_sandbox->errors()));
    }

    // Remember on: the password goes to the keyring, never to a file; the
    // next start fills the start screen from the keyring; "Cerrar Sesión"
    // with remember off deletes it.
    void rememberedInTheKeyring()
    {
        QVERIFY2(keyringAnswers(), "no keyring: run under with-keyring.sh");
        QTemporaryDir docs;
        const QString key = PasswordVault::keyFor(m_sandbox->descriptionUrl(), kUser);
        {
            Client c(docs.path());
            QVERIFY(c.started);
            QVERIFY(c.shell().settings()->SwitchUser());
            QVERIFY(c.logIn(m_sandbox->descriptionUrl(), kUser, kPass));
            QTRY_COMPARE_WITH_TIMEOUT(inKeyring(key), kPass, kTimeout);
            QVERIFY2(c.message().isEmpty(), qPrintable(c.message()));
        }
        QVERIFY(!iniHasPass(docs.path()));
        QCOMPARE(filesHolding(docs.path(), kPass), QStringList());

        Client again(docs.path());
        QVERIFY(again.started);
        QCOMPARE(again.start().user(), kUser);
        QQuickItem* field = again.app->window()->findChild<QQuickItem*>(QStringLiteral("iPass"));
        QVERIFY(field);
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), kPass, kTimeout);

        // Remember turned off and the session closed: the keyring forgets it.
        again.shell().settings()->setSwitchUser(false);
        again.shell().login()->CerrarSessionBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(inKeyring(key).isNull(), kTimeout);
    }

    // A settings file of an older version: its Pass= moves to the keyring and
    // leaves the file; the start screen still shows it.
    void oldPasswordMovesToTheKeyring()
    {
        QVERIFY2(keyringAnswers(), "no keyring: run under with-keyring.sh");
        QTemporaryDir docs;
        const QString address = m_sandbox->descriptionUrl();
        putBytes(docs.filePath(QStringLiteral("ZFKorvel.ini")),
                 QStringLiteral("[AppMovil]\r\nWSDL=%1\r\nUserPass=1\r\nUser=%2\r\nPass=%3\r\nSucursal=0\r\n")
                     .arg(address, kUser, kPass)
                     .toUtf8());
        Client c(docs.path());
        QVERIFY(c.started);
        QTRY_COMPARE_WITH_TIMEOUT(c.start().pass(), kPass, kTimeout);
        QCOMPARE(inKeyring(PasswordVault::keyFor(address, kUser)), kPass);
        QVERIFY(!iniHasPass(docs.path()));
        QCOMPARE(filesHolding(docs.path(), kPass), QStringList());
        QVERIFY(bytesOf(docs.filePath(QStringLiteral("ZFKorvel.ini"))).contains("User=vendedor\r\nSucursal=0\r\n"));
        // And it signs in with it.
        c.shell().login()->IngresarBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(c.idle(), kTimeout);
        c.shell().login()->LoginBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(c.idle(), kTimeout);
        QVERIFY2(c.shell().session()->isLogged(), qPrintable(c.message()));
    }

    // No secret service: nothing is remembered, the user is told, and no
    // file holds the password.
    void withoutKeychainNothingIsRemembered()
    {
        QVERIFY2(!keyringAnswers(), "a keyring answers: this case runs without a session bus");
        QTemporaryDir docs;
        {
            Client c(docs.path());
            QVERIFY(c.started);
            QVERIFY(c.logIn(m_sandbox->descriptionUrl(), kUser, kPass));
            // Nothing covers the main menu after the login.
            QTest::qWait(300);
            QCOMPARE(c.message(), QString());

            // Turning "remember" on says why the password will be asked again.
            c.shell().settings()->setSwitchUser(false);
            c.shell().settings()->setSwitchUser(true);
            QTRY_COMPARE_WITH_TIMEOUT(c.message(), QString::fromUtf8(Login::kNoKeychainText), kTimeout);
            QCOMPARE(c.shell().messages()->msgTitulo(), QString::fromUtf8(Login::kRememberTitle));
            c.shell().messages()->MsgImg1Click();
        }
        QVERIFY(!iniHasPass(docs.path()));
        QCOMPARE(filesHolding(docs.path(), kPass), QStringList());

        // The next start has the user name, not the password.
        Client again(docs.path());
        QVERIFY(again.started);
        QCOMPARE(again.start().user(), kUser);
        QTest::qWait(300);
        QCOMPARE(again.start().pass(), QString());
    }

    // An older version's Pass= with no keychain to take it: removed anyway,
    // and the sign-in card says once why the password is asked.
    void withoutKeychainOldPasswordIsRemovedAndExplained()
    {
        QVERIFY2(!keyringAnswers(), "a keyring answers: this case runs without a session bus");
        QTemporaryDir docs;
        putBytes(docs.filePath(QStringLiteral("ZFKorvel.ini")),
                 QStringLiteral("[AppMovil]\r\nWSDL=%1\r\nUser=%2\r\nPass=%3\r\n")
                     .arg(m_sandbox->descriptionUrl(), kUser, kPass)
                     .toUtf8());
        Client c(docs.path());
        QVERIFY(c.started);
        QVERIFY(!iniHasPass(docs.path()));
        QCOMPARE(filesHolding(docs.path(), kPass), QStringList());
        QTest::qWait(300);
        QCOMPARE(c.start().pass(), QString());
        for (int round = 0; round < 2; ++round) {
            c.shell().login()->IngresarBtnClick();
            QTRY_VERIFY_WITH_TIMEOUT(c.idle(), kTimeout);
            QVERIFY(c.start().signInVisible());
            if (round == 0) {
                QCOMPARE(c.message(), QString::fromUtf8(Login::kMovedPasswordText));
                c.shell().messages()->MsgImg1Click();
            } else {
                QCOMPARE(c.message(), QString()); // once
            }
            c.shell().login()->CerrarSessionBtnClick();
        }
    }

    // Every file the app writes in a working session (settings, the draft of
    // an order, a fetched PDF) is its owner's alone, in a folder that is its
    // owner's alone, and none holds the password.
    void everyFileIsPrivate()
    {
        QVERIFY2(keyringAnswers(), "no keyring: run under with-keyring.sh");
        Ikorvel service;
        service.configure(m_sandbox->descriptionUrl());
        QString rfc;
        const TListaCliente clients = service.ListaCliente_Consulta(kUser, kPass, 1, QStringLiteral("%A%"));
        for (int i = 0; i < rowCount(clients) && rfc.isEmpty(); ++i) {
            const TCliente& c = clients.ArrayCliente[size_t(i)];
            if (c.NuTipoPago == 1 && c.RFC.trimmed().size() >= 12)
                rfc = c.RFC.trimmed();
        }
        QVERIFY(!rfc.isEmpty());
        QString product;
        const TListaProducto products = service.ListaProducto_Consulta(kUser, kPass, QStringLiteral("@martillo"));
        for (int i = 0; i < rowCount(products) && product.isEmpty(); ++i) {
            const TProducto& p = products.ArrayProducto[size_t(i)];
            if (p.NuEstado == 0 && p.OP_UNIDADDEVENTA <= 1 && p.Precio01 > 0
                && rowCount(service.ListaProducto_ConsultaXClave(kUser, kPass, QLatin1Char('@') + p.ID)) == 1)
                product = p.ID;
        }
        QVERIFY(!product.isEmpty());

        // A folder of its own, apart from the script files the runner writes.
        QTemporaryDir parent;
        const QString documents = parent.filePath(QStringLiteral("documentos"));
        ScriptRun run(documents);
        // 1. Signed in, an order of one line in capture: the draft files.
        ScriptResult r = run.play(loginSteps(kUser, kPass) + newOrderSteps(rfc, product) + QStringLiteral("dump\n"),
                                  m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        for (const char* name : {"ZFKorvel.ini", "ZFKorvelPed.ini", "ZFKorvelDet.ini", "Pedido.dat"})
            QVERIFY2(QFileInfo::exists(documents + u'/' + QLatin1String(name)), name);
        // 2. The password from the keyring; the order saved as a quotation (its
        // draft marker goes)
        // and its PDF fetched to share.
        r = run.play(QStringLiteral("wait TabItem1\ntap IngresarBtn\nwait SignInRect\ntap SignInRectBTN\n"
                                    "wait TabEmpresa\n"
                                    "tap PedidoLayout\nwait TabListaPedido\ntap NuevoBtn\n"
                                    "wait PanelPedidoRecuperado\ntap AbrirPedidoRecuperadoBtn\nwait TabPedido\n"
                                    "tap EnviarPedidoBtn\nwait PanelEnviarPed\ntap PedidoPaso\n"
                                    "tap \"Generar Cotización\"\ntap EnviarGuardarBtn\nwait TabListaPedido\n"
                                    "tap MsgImg1\nsleep 300\ntap Lista_0\n"
                                    "tap CompartirPedidoBtn\nsleep 500\ndump\n"),
                     m_sandbox->hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        const QStringList pdfs = QDir(documents).entryList({QStringLiteral("Cotizacion_*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        QCOMPARE(inKeyring(PasswordVault::keyFor(m_sandbox->descriptionUrl(), kUser)), kPass);

        constexpr QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QFileInfo folder(documents);
        QVERIFY(!(folder.permissions() & others));
        QVERIFY(folder.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QStringList open;
        int files = 0;
        QDirIterator it(documents, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            ++files;
            if (f.permissions() & others)
                open << f.fileName();
        }
        QVERIFY2(files >= 4, qPrintable(QDir(documents).entryList().join(u' ')));
        QVERIFY2(open.isEmpty(), qPrintable(open.join(u' ')));
        QVERIFY(!iniHasPass(documents));
        QCOMPARE(filesHolding(documents, kPass), QStringList());
    }
};

QTEST_MAIN(KeychainTest)
#include "tst_keychain.moc"
