// Moving between pages in the shell: the page's controller is asked first
// and the common branch takes what it leaves; the module checks, the tiles,
// the search button, the keys, the scanner, the printer page and the close
// request; the offline notice that belongs to the page it was raised on.

#include "service/TransportErrors.h"
#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/PageController.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "shell/settings/Settings.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using namespace korvel::Pages;

namespace {

// Records what the navigator asked; answers "handled" only where told to.
class Recorder : public PageController {
public:
    // The navigator learns from pages() which pages this recorder answers for, so a recorder built
    // for one page is never asked about another.
    explicit Recorder(QList<Page> pages) : m_pages(std::move(pages)) {}
    QList<Page> pages() const override { return m_pages; }
    void prepare(Page p) override { calls << QStringLiteral("prepare:") + pageObjectName(p); }
    void resume(Page p) override { calls << QStringLiteral("resume:") + pageObjectName(p); }
    // Each toolbar hook logs its name and returns handles; false lets the navigator fall through
    // to its own common branch for that button.
    bool back(Page) override
    {
        calls << QStringLiteral("back");
        return handles;
    }
    bool ok(Page) override
    {
        calls << QStringLiteral("ok");
        return handles;
    }
    bool add(Page) override
    {
        calls << QStringLiteral("add");
        return handles;
    }
    bool search(Page) override
    {
        calls << QStringLiteral("search");
        return handles;
    }
    bool chart(Page) override
    {
        calls << QStringLiteral("chart");
        return handles;
    }
    // Every call in the order the navigator made it; tests compare the whole list, so an extra or
    // repeated call fails them.
    QStringList calls;
    // Starts unhandled, so by default the navigator's common branch still runs after the
    // controller is asked.
    bool handles = false;

private:
    QList<Page> m_pages;
};

// Members are built in declaration order, so the temporary folder exists before Settings takes its
// path, and the navigator is built last from references to the other four.
struct Fixture {
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("ZFKorvel.ini"))};
    Session session;
    Messages messages;
    Handoffs handoffs;
    Navigator nav{session, messages, settings, handoffs};
    // Starts logged in with every module letter set to T, so only tests that call grant meet a
    // refusal.
    Fixture()
    {
        UserGrant grant;
        grant.modulos = QStringLiteral("TTTTTTTTTTTT");
        session.setGrant(grant);
        session.setLogged(true);
    }
    // Replaces the whole grant but leaves the logged-in flag as the constructor set it.
    void grant(const QString& modulos)
    {
        UserGrant g;
        g.modulos = modulos;
        session.setGrant(g);
    }
};

// How the page changes while a read that cannot reach the server runs.
enum class Move {
    None,       // the user stays on the page
    UserAway,   // the user moves to another page while a read without an overlay runs
    UserBack,   // ... and back to the first page before its answer
    ByHandler,  // the handler that started the read opens another page behind the overlay
    ByFailStep, // the read's failure step opens another page
};

// A connection-refused transport error, thrown from inside a task so the runner treats the read as
// one that could not reach the server.
ServiceError refused()
{
    return transportError({TransportFailure::Refused, QStringLiteral("127.0.0.1"), 9}, QStringLiteral("refused"));
}

} // namespace

// Needed so Move can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Move)

class NavigationTest : public QObject {
    Q_OBJECT

private slots:
    void backAsksTheControllerFirst()
    {
        Fixture f;
        Recorder order({TabPedido});
        f.nav.registerController(&order);
        f.nav.showPage(TabPedido);
        // As in the other back tests, Validar follows showPage before the back button is pressed.
        f.nav.Validar();
        order.handles = true;
        f.nav.BackBtnClick();
        QCOMPARE(order.calls, QStringList{"back"});
        // A handled back is the controller's business: the navigator neither calls anything else
        // nor changes the page.
        QCOMPARE(f.nav.page(), TabPedido); // the controller moved nowhere

        order.handles = false; // unhandled: a page with back returns to the main menu
        f.nav.BackBtnClick();
        QCOMPARE(f.nav.page(), TabEmpresa);
        QCOMPARE(f.nav.title(), QStringLiteral("Menú Principal"));
    }

    // Start and main menu map to themselves: they show no back button and pressing back leaves the
    // page as it is.
    void backCommonBranch_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("collections") << int(TabCobranza) << int(TabEmpresa);
        QTest::newRow("delivery") << int(TabEntrega) << int(TabEmpresa);
        QTest::newRow("inventory") << int(TabTI) << int(TabEmpresa);
        QTest::newRow("order-list") << int(TabListaPedido) << int(TabEmpresa);
        QTest::newRow("authorization") << int(TabAuth) << int(TabEmpresa);
        QTest::newRow("statistics-menu") << int(TabEstadisticaMenu) << int(TabEmpresa);
        QTest::newRow("start") << int(TabItem1) << int(TabItem1);
        QTest::newRow("main-menu") << int(TabEmpresa) << int(TabEmpresa);
        // No dead ends: these three have a way back too.
        QTest::newRow("settings") << int(TabURL) << int(TabEmpresa);
        QTest::newRow("sale-review") << int(TabRevisa) << int(TabEmpresa);
        QTest::newRow("charts-without-their-screen") << int(TabGrafica) << int(TabEmpresa);
    }

    void backCommonBranch()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        Fixture f;
        f.nav.showPage(Page(from));
        f.nav.Validar();
        // The back button is shown exactly when back would move somewhere.
        QCOMPARE(f.nav.screen().backVisible, from != to);
        f.nav.BackBtnClick();
        QCOMPARE(f.nav.page(), Page(to));
        if (from != to)
            QCOMPARE(f.nav.title(), f.nav.titleOf(Page(to)));
        QVERIFY(!f.messages.msgVisible());
    }

    // Before login, settings is reached from the start screen, and Escape returns to it with the
    // sign-in title.
    void backFromTheSettingsBeforeLogin()
    {
        Fixture f;
        f.session.setLogged(false);
        f.nav.ConfigurarBtnClick();
        QCOMPARE(f.nav.title(), QStringLiteral("Configurar"));
        QVERIFY(f.nav.FormKeyDown(Qt::Key_Escape));
        QCOMPARE(f.nav.page(), TabItem1);
        QCOMPARE(f.nav.title(), QStringLiteral("Korvel - Inicio de Sesión"));
    }

    void titleOfEveryPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("start") << int(TabItem1) << "Korvel - Inicio de Sesión";
        QTest::newRow("settings") << int(TabURL) << "Configurar";
        QTest::newRow("products") << int(TabListaPro) << "Productos";
        QTest::newRow("clients") << int(TabListaCte) << "Clientes";
        QTest::newRow("printer") << int(TabPrinter) << "Impresora Bluetooth";
        QTest::newRow("order") << int(TabPedido) << "Nuevo Pedido";
        QTest::newRow("client-file") << int(TabCte) << "Cliente > Expediente";
    }

    void titleOfEveryPage()
    {
        QFETCH(int, page);
        QFETCH(QString, title);
        Fixture f;
        QCOMPARE(f.nav.titleOf(Page(page)), title);
        // Every page has a title of its own.
        for (int p = 0; p < TabPDF; ++p)
            QVERIFY2(!f.nav.titleOf(Page(p)).isEmpty(), qPrintable(pageObjectName(Page(p))));
    }

    // Key_Back and Key_Escape both act as the back button and report the key as consumed even
    // where there is no way back; other keys are not consumed.
    void hardwareBackFollowsTheBackButton()
    {
        Fixture f;
        f.nav.showPage(TabEmpresa); // no back button here
        f.nav.Validar();
        QVERIFY(f.nav.FormKeyDown(Qt::Key_Back)); // consumed
        QCOMPARE(f.nav.page(), TabEmpresa);       // but nothing happens
        f.nav.showPage(TabTI);
        f.nav.Validar();
        QVERIFY(f.nav.FormKeyDown(Qt::Key_Escape));
        QCOMPARE(f.nav.page(), TabEmpresa);
        QVERIFY(!f.nav.FormKeyDown(Qt::Key_A));
    }

    // While the scanner is visible, back only asks for the scanner to stop and keeps the page;
    // once it is hidden, back takes the common branch to the main menu.
    void backWithTheScannerOpenOnlyClosesIt()
    {
        Fixture f;
        QSignalSpy stop(&f.handoffs, &Handoffs::stopScannerRequested);
        f.nav.showPage(TabListaPro);
        f.nav.Validar();
        f.handoffs.setScannerVisible(true);
        f.nav.BackBtnClick();
        QCOMPARE(stop.count(), 1);
        QCOMPARE(f.nav.page(), TabListaPro);
        f.handoffs.setScannerVisible(false);
        f.nav.BackBtnClick();
        QCOMPARE(f.nav.page(), TabEmpresa);
    }

    // The close query allows closing on the start screen, refuses it on the main menu, and allows
    // it again once CerrarBtnClick has emitted quitRequested.
    void closeOnlyFromStartOrAfterSalir()
    {
        Fixture f;
        QVERIFY(f.nav.FormCloseQuery()); // start screen
        f.nav.showPage(TabEmpresa);
        QVERIFY(!f.nav.FormCloseQuery());
        QSignalSpy quit(&f.nav, &Navigator::quitRequested);
        f.nav.CerrarBtnClick();
        QCOMPARE(quit.count(), 1);
        QVERIFY(f.nav.FormCloseQuery());
    }

    // Each row pairs a grant string with the tile pressed. A tile's module need not be the letter
    // at the tile's index: tile 9 is refused by the F at the fourth letter. Only an upper-case T
    // grants, and an empty string grants nothing. Statistics and purchases use the title Error,
    // the rest use Acceso.
    void modulesNotGrantedKeepTheScreen_data()
    {
        QTest::addColumn<QString>("modulos");
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString denied = QStringLiteral("Usted no tiene acceso a este módulo");
        QTest::newRow("collections") << "TTF" << 0 << "Acceso" << denied;
        QTest::newRow("products") << "FTTT" << 2 << "Acceso" << denied;
        QTest::newRow("statistics") << "TTTTTTF" << 5 << "Error" << denied;
        // For purchases the caption adds > and one letter of the grant, then -8. With TTT that
        // letter is missing, giving >-8, and the short string raises no error.
        QTest::newRow("purchases-shows-the-grant") << "TTTTTTTx" << 6 << "Error" << denied + QStringLiteral(">x-8");
        QTest::newRow("purchases-short-string") << "TTT" << 6 << "Error" << denied + QStringLiteral(">-8");
        QTest::newRow("authorization-needs-orders") << "TTTFTTTTTTTT" << 9 << "Acceso" << denied;
        QTest::newRow("lower-case-is-not-granted") << "tttt" << 1 << "Acceso" << denied;
        QTest::newRow("empty-grants") << "" << 1 << "Acceso" << denied;
    }

    // A refused tile keeps the main menu and shows a box of kind 0 rather than opening the page.
    void modulesNotGrantedKeepTheScreen()
    {
        QFETCH(QString, modulos);
        QFETCH(int, tile);
        QFETCH(QString, title);
        QFETCH(QString, text);
        Fixture f;
        f.grant(modulos);
        f.nav.EmpresaBtnClick();
        f.nav.MenuTileClick(tile);
        QCOMPARE(f.nav.page(), TabEmpresa);
        QVERIFY(f.messages.msgVisible());
        QCOMPARE(f.messages.msgTitulo(), title);
        QCOMPARE(f.messages.msgCaption(), text);
        QCOMPARE(f.messages.msgKind(), 0);
    }

    void tilesOpenAndPrepareTheirScreens_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("cobranza") << 0 << int(TabCobranza) << "Cobranza";
        QTest::newRow("pedido") << 1 << int(TabListaPedido) << "Lista Pedidos";
        QTest::newRow("productos") << 2 << int(TabListaPro) << "";
        QTest::newRow("clientes") << 3 << int(TabListaCte) << "";
        QTest::newRow("inventario") << 4 << int(TabTI) << "Toma Inventario";
        QTest::newRow("estadistica") << 5 << int(TabEstadisticaMenu) << "Estadísticas";
        QTest::newRow("historia") << 6 << int(TabCompra) << "Compras";
        QTest::newRow("entrega") << 7 << int(TabEntrega) << "Registro de Entrega";
        QTest::newRow("revision") << 8 << int(TabRevisa) << "Revision de Cuenta";
        QTest::newRow("autoriza") << 9 << int(TabAuth) << "Autorización de Precios";
    }

    // Opening the drawer first shows that a tile also closes it. prepare must reach the target
    // page's controller exactly once and nothing else.
    void tilesOpenAndPrepareTheirScreens()
    {
        QFETCH(int, tile);
        QFETCH(int, page);
        QFETCH(QString, title);
        Fixture f;
        Recorder feature({Page(page)});
        f.nav.registerController(&feature);
        f.nav.EmpresaBtnClick();
        f.nav.setDrawerOpen(true);
        f.nav.MenuTileClick(tile);
        QCOMPARE(f.nav.page(), Page(page));
        if (!title.isEmpty()) // the product and client lists title themselves by their request
            QCOMPARE(f.nav.title(), title);
        QVERIFY(!f.nav.drawerOpen());
        QCOMPARE(feature.calls, QStringList{QStringLiteral("prepare:") + pageObjectName(Page(page))});
    }

    // OK, Nuevo and GenerarGrafica map to ok, add and chart on the current page's controller. On a
    // page with no controller they are dropped and the page stays.
    void toolbarButtonsGoToThePageController()
    {
        Fixture f;
        Recorder start({TabItem1});
        f.nav.registerController(&start);
        f.nav.OKBtnClick();
        f.nav.NuevoBtnClick();
        f.nav.GenerarGraficaBtnClick();
        f.nav.showPage(TabEmpresa); // no controller: nothing happens
        f.nav.OKBtnClick();
        QCOMPARE(start.calls, (QStringList{"ok", "add", "chart"}));
        QCOMPARE(f.nav.page(), TabEmpresa);
    }

    void searchAsksThePageFirst_data()
    {
        QTest::addColumn<bool>("handles");
        QTest::addColumn<int>("page");
        QTest::newRow("the page asks for what it needs") << true << int(TabPedido);
        QTest::newRow("otherwise a plain look-up") << false << int(TabListaPro);
    }

    // CollectBtnClick asks the current page's controller first. Only when that is unhandled does
    // the navigator open the product list, whose controller is then prepared.
    void searchAsksThePageFirst()
    {
        QFETCH(bool, handles);
        QFETCH(int, page);
        Fixture f;
        Recorder order({TabPedido});
        order.handles = handles;
        Recorder products({TabListaPro});
        f.nav.registerController(&order);
        f.nav.registerController(&products);
        f.nav.showPage(TabPedido);
        f.nav.CollectBtnClick();
        QCOMPARE(order.calls, QStringList{"search"});
        QCOMPARE(f.nav.page(), Page(page));
        QCOMPARE(products.calls, handles ? QStringList() : QStringList{"prepare:TabListaPro"});
    }

    // The printer page's back returns to the page it was opened from, with that page's title.
    // Without this, back from TabAuth would take the common branch to the main menu.
    void printerScreenRemembersWhereItCameFrom()
    {
        Fixture f;
        f.nav.open(TabAuth);
        f.nav.PrinterSetupBtnClick();
        QCOMPARE(f.nav.page(), TabPrinter);
        QCOMPARE(f.nav.title(), QStringLiteral("Impresora Bluetooth"));
        f.nav.BackBtnClick();
        QCOMPARE(f.nav.page(), TabAuth);
        QCOMPARE(f.nav.title(), QStringLiteral("Autorización de Precios"));
    }

    // returnTo resumes the page instead of preparing it, so the page keeps its state, and it uses
    // the caller's title.
    void returnToResumesWithoutPreparing()
    {
        Fixture f;
        Recorder list({TabListaPro});
        f.nav.registerController(&list);
        f.nav.returnTo(TabListaPro, QStringLiteral("Pedido > Productos"));
        QCOMPARE(list.calls, QStringList{"resume:TabListaPro"});
        QCOMPARE(f.nav.title(), QStringLiteral("Pedido > Productos"));
    }

    // A notice belongs to the visit on which its read started. A page left before the failure
    // shows none, and so does a later visit to the same page. Moves made by the read's own handler
    // or failure step keep the notice.
    void offlineNoticeBelongsToItsPage_data()
    {
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<Move>("move");
        QTest::addColumn<int>("endsOn");
        QTest::addColumn<bool>("notice");
        QTest::newRow("stays on its page") << true << Move::None << int(TabListaPedido) << true;
        QTest::newRow("read without overlay, stays") << false << Move::None << int(TabListaPedido) << true;
        QTest::newRow("late answer of a page left") << false << Move::UserAway << int(TabCompra) << false;
        QTest::newRow("late answer of an earlier visit") << false << Move::UserBack << int(TabListaPedido) << false;
        QTest::newRow("page opened by its handler") << true << Move::ByHandler << int(TabEstadistica) << true;
        QTest::newRow("page opened by its failure") << true << Move::ByFailStep << int(TabEmpresa) << true;
    }

    void offlineNoticeBelongsToItsPage()
    {
        QFETCH(bool, overlay);
        QFETCH(Move, move);
        QFETCH(int, endsOn);
        QFETCH(bool, notice);
        Fixture f;
        TaskRunner tasks(f.messages);
        f.nav.open(TabListaPedido);
        TaskPlan plan;
        plan.kind = TaskKind::Read;
        if (overlay)
            plan.waitMessage = QStringLiteral("Espere por favor");
        // The semaphore starts at zero, so the task blocks here until the page moves below are
        // done and the test releases it.
        QSemaphore answer;
        QVERIFY(tasks.start(
            plan,
            [&](TaskContext&) {
                answer.acquire();
                // The read fails only after the moves, as a server that cannot be reached.
                throw refused();
            },
            [&](const QString&) {
                if (move == Move::ByFailStep)
                    f.nav.EmpresaBtnClick();
            }));
        // ByHandler opens the page right after start, while the overlay is up, as the read's own
        // handler would.
        if (move == Move::ByHandler)
            f.nav.open(TabEstadistica);
        if (move == Move::UserAway || move == Move::UserBack)
            f.nav.open(TabCompra);
        // UserBack returns to the first page, but as a new visit, so the earlier read's failure is
        // stale.
        if (move == Move::UserBack)
            f.nav.open(TabListaPedido);
        answer.release();
        // Waits up to ten seconds for the task and its failure step to finish before checking.
        QVERIFY(tasks.waitIdle(10000));

        QCOMPARE(f.nav.page(), Page(endsOn));
        // A failed read shows as a notice only, never as a message box.
        QVERIFY(!f.messages.msgVisible()); // never a box
        QCOMPARE(f.messages.offlineNotice(), notice ? offlineNoticeText() : QString());

        // Leaving the page takes its notice away; the next page starts clean.
        f.nav.open(TabAuth);
        // Changing page drops any notice.
        QVERIFY(f.messages.offlineNotice().isEmpty());
    }

    // A late read that did get through clears nothing on the page the user went to.
    void lateAnswerLeavesTheNewPagesNotice()
    {
        Fixture f;
        TaskRunner tasks(f.messages);
        f.nav.open(TabListaPedido);
        TaskPlan plan;
        plan.kind = TaskKind::Read;
        QSemaphore answer;
        // This task finishes without throwing, so its read counts as one that got through.
        QVERIFY(tasks.start(plan, [&](TaskContext&) { answer.acquire(); }));
        f.nav.open(TabCompra);
        // Raises a notice for the page now shown, as a read of TabCompra would.
        f.messages.setOfflineNotice(offlineNoticeText(), f.messages.noticePage());
        QCOMPARE(f.messages.offlineNotice(), offlineNoticeText());
        answer.release();
        QVERIFY(tasks.waitIdle(10000));
        // The success of a read started on the page that was left does not clear the current
        // page's notice.
        QCOMPARE(f.messages.offlineNotice(), offlineNoticeText());

        // A read of this page that gets through clears it.
        QVERIFY(tasks.start(plan, [](TaskContext&) {}));
        QVERIFY(tasks.waitIdle(10000));
        QVERIFY(f.messages.offlineNotice().isEmpty());
    }
};

QTEST_GUILESS_MAIN(NavigationTest)
#include "tst_navigation.moc"
