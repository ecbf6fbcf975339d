// Getting in, end to end: the sandbox on a free port, the real window
// offscreen, driven by taps and keys the way a newcomer would.

#include "QuickItems.h"
#include "SandboxProcess.h"

#include "app/Application.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using namespace korvel::Pages;
using korvel::testing::findItem;
using korvel::testing::typeInto;
using korvel::testing::SandboxProcess;

namespace {

// Milliseconds allowed for the app's background task to finish after a tap that calls the server.
constexpr int kTaskTimeout = 20000;

// Hosts the real Application in this process, with its documents in the given folder, and finds,
// taps and types into items by objectName. started is true only if start() succeeded and the
// window was exposed.
class Client {
public:
    explicit Client(const QString& documents)
    {
        LaunchOptions o;
        o.documents = documents;
        app = std::make_unique<Application>(o);
        started = app->start() && QTest::qWaitForWindowExposed(app->window());
    }

    QQuickWindow* window() const { return app->window(); }
    Shell& shell() const { return app->shell(); }
    // Falls back to findItem from the content item when findChild finds nothing under the window.
    QQuickItem* item(const char* name) const
    {
        if (auto* found = window()->findChild<QQuickItem*>(QString::fromLatin1(name)))
            return found;
        return findItem(window()->contentItem(), QString::fromLatin1(name));
    }
    bool shown(const char* name) const
    {
        QQuickItem* i = item(name);
        return i && i->isVisible();
    }
    // Clicks the item's center mapped to scene coordinates. A failed check in these helpers
    // records the failure and returns from the helper only, so the caller keeps running.
    void click(const char* name) const
    {
        QQuickItem* i = item(name);
        QVERIFY2(i && i->isVisible(), name);
        const QPoint center = i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
        QTest::mouseClick(window(), Qt::LeftButton, {}, center);
    }
    void type(const char* field, const QString& text) const
    {
        QQuickItem* i = item(field);
        QVERIFY2(i && i->isVisible(), field);
        QVERIFY2(typeInto(window(), i, text), field);
    }
    // Idle once the shell's task queue is not busy; the waits after server calls poll this.
    bool idle() const { return !shell().tasks()->busy(); }
    // Empty when no message box is visible, otherwise its caption.
    QString message() const { return shell().messages()->msgVisible() ? shell().messages()->msgCaption() : QString(); }

    // First run: the settings screen, the host typed into DNS, OK.
    void configure(const QString& hostAndPort) const
    {
        // The first run must open on the settings page, and OK must move on to TabItem1.
        QCOMPARE(shell().navigator()->page(), TabURL);
        type("DNS", hostAndPort);
        click("OKBtn");
        QCOMPARE(shell().navigator()->page(), TabItem1);
    }

    void ingresar() const
    {
        // Waits up to kTaskTimeout for the server call behind the button.
        click("IngresarBtn");
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kTaskTimeout);
    }

    void signIn(const QString& user, const QString& pass, int company = 0) const
    {
        QVERIFY(shown("SignInRect"));
        // The company picker only shows when the server offers several companies; otherwise the
        // company argument is ignored.
        if (shown("Empresa"))
            shell().login()->start()->setCompany(company);
        type("iUser", user);
        type("iPass", pass);
        click("SignInRectBTN");
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kTaskTimeout);
    }

    std::unique_ptr<Application> app;
    bool started = false;
};

} // namespace

class LoginTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is a login and the exact tiles its modules should show; any tile not listed must be
    // hidden.
    void firstRunToTheMainMenu_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QStringList>("tiles");
        const QStringList all{"CobranzaLayout",   "PedidoLayout",      "ProductosLayout", "ClientesLayout",
                              "InventarioLayout", "EstadisticaLayout", "HistoriaLayout",  "EntregaLayout",
                              "RevisionLayout",   "AutorizaLayout"};
        QTest::newRow("demo") << "demo"
                              << "demo" << all;
        QTest::newRow("seller") << "vendedor"
                                << "vende123"
                                << QStringList{"CobranzaLayout", "PedidoLayout", "ProductosLayout", "ClientesLayout",
                                               "HistoriaLayout"};
        QTest::newRow("driver") << "chofer"
                                << "ruta123" << QStringList{"EntregaLayout"};
        QTest::newRow("manager") << "gerente"
                                 << "gerente123"
                                 << QStringList{"PedidoLayout",      "ProductosLayout", "ClientesLayout",
                                                "EstadisticaLayout", "HistoriaLayout",  "RevisionLayout",
                                                "AutorizaLayout"};
    }

    void firstRunToTheMainMenu()
    {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        QFETCH(QStringList, tiles);
        SandboxProcess sandbox;
        QVERIFY2(sandbox.running(), qPrintable(sandbox.errors()));
        QTemporaryDir docs;
        Client c(docs.path());
        QVERIFY(c.started);
        // The typed host must become the service description URL that the sandbox reports.
        c.configure(sandbox.hostAndPort());
        QCOMPARE(c.shell().settings()->URLWSDL(), sandbox.descriptionUrl());
        c.ingresar();
        QVERIFY2(c.message().isEmpty(), qPrintable(c.message()));
        QVERIFY(c.shown("SignInRect"));
        QVERIFY(c.shown("Empresa"));
        // The default sandbox offers two companies, so the picker is shown.
        QCOMPARE(c.shell().login()->start()->companies().size(), 2);
        c.signIn(user, pass);
        QVERIFY2(c.message().isEmpty(), qPrintable(c.message()));
        QCOMPARE(c.shell().navigator()->page(), TabEmpresa);
        QVERIFY(c.shell().session()->isLogged());
        QCOMPARE(c.shell().login()->start()->labelVer(), QStringLiteral("App Build 2.0.192 - Web Service 20192"));
        QCOMPARE(c.shell().session()->user(), user);

        // Exactly the granted tiles, packed into two columns in design order
        // (checked once the grid has laid them out).
        auto packed = [&] {
            int position = 0;
            QQuickItem* first = nullptr;
            for (int i = 0; i < 10; ++i) {
                const char* name = MainMenu::kTiles[i].layout;
                const bool expected = tiles.contains(QLatin1String(name));
                if (c.shown(name) != expected)
                    return false;
                if (!expected)
                    continue;
                QQuickItem* tile = c.item(name);
                if (!first)
                    first = tile;
                // Tiles are walked in MainMenu::kTiles order, and each shown tile takes the next
                // position. Its row (position / 2) comes from its y offset to the first tile in
                // steps of 120, and odd positions must sit more than 10 px to the right. For
                // example, the fourth shown tile (position 3) is one row down, in the right
                // column.
                if (int(qRound((tile->y() - first->y()) / 120.0)) != position / 2
                    || (tile->x() > first->x() + 10) != (position % 2 == 1))
                    return false;
                ++position;
            }
            return position == tiles.size();
        };
        // Retried for up to 3 s, until the grid has laid out.
        QTRY_VERIFY_WITH_TIMEOUT(packed(), 3000);

        // The remembered login goes into the settings file.
        QCOMPARE(c.shell().settings()->readUser(), user);
    }

    // In the wrong-password row the text column goes unused; that case only checks that some
    // message shows.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrong-password") << "password"
                                        << "Inicio de Sesión"
                                        << "";
        QTest::newRow("server-down")
            << "down"
            << "Conexión"
            << "No hay conexión con el Servidor, verifique que cuente con Internet y el DNS sea correcto";
        QTest::newRow("not-a-description")
            << "not-wsdl"
            << "Conexión"
            << "No hay conexión con el Servidor, verifique que cuente con Internet y el DNS sea correcto";
    }

    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, title);
        QFETCH(QString, text);
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        QTemporaryDir docs;
        Client c(docs.path());
        QVERIFY(c.started);
        // A second sandbox is started only to obtain an address and is then stopped, so nothing
        // listens there.
        if (what == u"down") {
            SandboxProcess gone;
            const QString host = gone.hostAndPort();
            gone.stop();
            c.configure(host);
        } else if (what == u"not-wsdl") {
            // Sets a URL that serves a picture instead of a service description, and confirms it
            // with OK without typing into DNS.
            c.shell().settings()->setURLWSDL(QStringLiteral("http://") + sandbox.hostAndPort()
                                             + QStringLiteral("/fotos/x.jpg"));
            c.click("OKBtn");
        } else {
            c.configure(sandbox.hostAndPort());
        }
        c.ingresar();
        // A wrong password leaves the sign-in form up; the other cases stop on the start screen
        // with the connection message.
        if (what == u"password") {
            QVERIFY(c.message().isEmpty());
            c.signIn(QStringLiteral("demo"), QStringLiteral("equivocada"));
            QVERIFY(!c.message().isEmpty());
            QVERIFY(c.shown("SignInRect"));
        } else {
            QCOMPARE(c.message(), text);
            QVERIFY(c.shown("StarRect"));
        }
        QCOMPARE(c.shell().messages()->msgTitulo(), title);
        // Both kinds of refusal use message kind 0, while serviceBuilds expects kind 2 for a
        // warning that still logs in.
        QCOMPARE(c.shell().messages()->msgKind(), 0);
        QCOMPARE(c.shell().navigator()->page(), TabItem1);
        QVERIFY(!c.shell().session()->isLogged());
        // The main menu stays unreachable and the session empty.
        QVERIFY(!c.shell().navigator()->screen().mainMenuEnabled);
        QVERIFY(c.shell().session()->modulos().isEmpty());
    }

    void serviceBuilds_data()
    {
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("logsIn");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("barcodeEnabled");
        // 20169 is refused with a message naming app build 20170. 20180 and 20185 log in with a
        // warning and the barcode option disabled. 20195 logs in with no message.
        QTest::newRow("20169") << 20169 << false << "WebService incompatible - Server: 20169  App: 20170" << true;
        QTest::newRow("20180") << 20180 << true
                               << "Requiere actualizar su Web Service por lo menos al Build 2.0.192 para disfrutar de "
                                  "todos los cambios en esta nueva versión"
                               << false;
        QTest::newRow("20185") << 20185 << true
                               << "Requiere actualizar su Web Service por lo menos al Build 2.0.192 para disfrutar de "
                                  "todos los cambios en esta nueva versión"
                               << false;
        QTest::newRow("20195") << 20195 << true << "" << true;
    }

    void serviceBuilds()
    {
        QFETCH(int, build);
        QFETCH(bool, logsIn);
        QFETCH(QString, message);
        QFETCH(bool, barcodeEnabled);
        // --single-company makes the sandbox offer one company, so signIn skips the picker.
        SandboxProcess sandbox({"--build", QString::number(build), "--single-company"});
        QVERIFY(sandbox.running());
        QTemporaryDir docs;
        Client c(docs.path());
        QVERIFY(c.started);
        c.configure(sandbox.hostAndPort());
        c.ingresar();
        QVERIFY(!c.shown("Empresa")); // one company: no picker
        c.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        QCOMPARE(c.shell().session()->versionServicio(), build);
        QCOMPARE(c.shell().session()->isLogged(), logsIn);
        QCOMPARE(c.message(), message);
        if (!message.isEmpty())
            QCOMPARE(c.shell().messages()->msgKind(), logsIn ? 2 : 0);
        if (logsIn) {
            QCOMPARE(c.shell().navigator()->page(), TabEmpresa);
            // With the barcode option disabled, the barcode setting itself must also read false.
            QCOMPARE(c.shell().settings()->ReadBCEnabled(), barcodeEnabled);
            if (!barcodeEnabled)
                QVERIFY(!c.shell().settings()->ReadBC());
        }
    }

    void secondCompanyPrefixesTheLoginName()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        QTemporaryDir docs;
        Client c(docs.path());
        QVERIFY(c.started);
        c.configure(sandbox.hostAndPort());
        c.ingresar();
        // Company index 1 is picked; the session user becomes "1@demo", and the branch saved in
        // settings is 1.
        c.signIn(QStringLiteral("demo"), QStringLiteral("demo"), 1);
        QVERIFY2(c.message().isEmpty(), qPrintable(c.message()));
        QCOMPARE(c.shell().session()->user(), QStringLiteral("1@demo"));
        QCOMPARE(c.shell().session()->empresa().Nombre, c.shell().login()->start()->companies().at(1));
        QCOMPARE(c.shell().settings()->readSucursal(), 1);
    }

    void logoutKeepsTheLastProductListUntilTheNextLogin()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        QTemporaryDir docs;
        Client c(docs.path());
        QVERIFY(c.started);
        c.configure(sandbox.hostAndPort());
        c.ingresar();
        c.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        Session& s = *c.shell().session();
        // Searches through the controller directly, so there is a non-empty product list before
        // logging out.
        ProductSearchController& products = *c.app->features().productSearch();
        products.setFilterText(QStringLiteral("martillo"));
        products.BuscarBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(c.idle(), kTaskTimeout);
        const int found = products.count();
        QVERIFY(found > 0);
        // The drawer is opened and given 400 ms to slide in before its logout button is clicked.
        c.shell().navigator()->setDrawerOpen(true);
        QTest::qWait(400);
        c.click("CerrarSessionBtn");
        QTRY_COMPARE(c.shell().navigator()->page(), TabItem1);
        QVERIFY(c.shown("StarRect"));
        QVERIFY(!s.isLogged());
        QCOMPARE(products.count(), found); // kept until the next login
        c.ingresar();
        c.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        QVERIFY(s.isLogged());
        // The next login clears the list.
        QCOMPARE(products.count(), 0);
    }
};

// Full GUI main, because this test hosts the window in its own process.
QTEST_MAIN(LoginTest)
#include "tst_login.moc"
