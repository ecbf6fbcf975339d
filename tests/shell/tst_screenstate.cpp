// The common refresh: the side menu, OK on the start and settings screens,
// the back button by page, the scan buttons and the build gate; then the
// page controller's part and the back slot that follows it.

#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/PageController.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"
#include "shell/settings/Settings.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace korvel;
using namespace korvel::Pages;

using Setup = std::function<void(Session&)>;
using Check = std::function<bool(const ScreenState&)>;
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Check)

namespace {

void logIn(Session& s, int build = 20192)
{
    s.setVersionServicio(build);
    s.setLogged(true);
}

// Hides back and shows add on the order list while `adds` is on.
class ListController : public PageController {
public:
    bool adds = true;
    QList<Page> pages() const override { return {TabListaPedido}; }
    void contribute(Page, ScreenState& st) const override
    {
        st.backVisible = false;
        st.nuevoVisible = adds;
    }
    void change() { emit screenChanged(); }
};

} // namespace

class ScreenStateTest : public QObject {
    Q_OBJECT

private slots:
    void commonRules_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("readBC");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Check>("expect");
        const Setup none = [](Session&) {};
        auto row = [](const char* name, Page p, bool bc, Setup s, Check c) {
            QTest::newRow(name) << int(p) << bc << s << c;
        };

        row("logged-out-menu", TabItem1, true, none, [](auto& st) {
            return !st.mainMenuEnabled && !st.cerrarSesionEnabled && st.configurarEnabled && !st.printerSetupEnabled;
        });
        row(
            "logged-in-menu", TabEmpresa, true, [](Session& s) { logIn(s); },
            [](auto& st) { return st.mainMenuEnabled && st.cerrarSesionEnabled && st.printerSetupEnabled; });
        row("ok-start", TabItem1, true, none, [](auto& st) { return st.okVisible && !st.backVisible; });
        row("ok-settings", TabURL, true, none,
            [](auto& st) { return st.okVisible && st.backVisible && st.backSlotWidth == 64; });
        row("no-ok-elsewhere", TabListaPro, true, none, [](auto& st) { return !st.okVisible; });
        row("back-product-file", TabPro, true, none, [](auto& st) { return st.backVisible && st.backSlotWidth == 64; });
        // No dead ends: the charts and the sale review have a way back too.
        row("back-charts", TabGrafica, true, none, [](auto& st) { return st.backVisible; });
        row("back-sale-review", TabRevisa, true, none, [](auto& st) { return st.backVisible; });
        row("back-start-hidden", TabItem1, true, none, [](auto& st) { return !st.backVisible; });
        row("back-printer", TabPrinter, true, none, [](auto& st) { return st.backVisible; });
        row("back-main-menu-hidden", TabEmpresa, true, none, [](auto& st) { return !st.backVisible; });
        row("toolbar-quiet-by-default", TabPedido, true, none,
            [](auto& st) { return !st.nuevoVisible && !st.collectVisible && !st.chartVisible; });
        row("scan-buttons-follow-the-switch", TabListaPro, false, none,
            [](auto& st) { return !st.scanButtonsVisible; });
        row("scan-buttons-on", TabListaPro, true, none, [](auto& st) { return st.scanButtonsVisible; });
        row("before-login-build", TabURL, true, none, [](auto& st) { return !st.build20170Visible; });
        row(
            "build-20169", TabURL, true, [](Session& s) { s.setVersionServicio(20169); },
            [](auto& st) { return !st.build20170Visible; });
        row(
            "build-20170", TabURL, true, [](Session& s) { s.setVersionServicio(20170); },
            [](auto& st) { return st.build20170Visible; });
    }

    void commonRules()
    {
        QFETCH(int, page);
        QFETCH(bool, readBC);
        QFETCH(Setup, setup);
        QFETCH(Check, expect);
        Session session;
        setup(session);
        QVERIFY(expect(computeScreenState(Page(page), session, readBC)));
    }

    // The page's controller adds its part; the back slot follows what it
    // decided, and a change it reports refreshes the screen only while its
    // page shows.
    void controllerContributes()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("ZFKorvel.ini")));
        Session session;
        Messages messages;
        Handoffs handoffs;
        Navigator nav(session, messages, settings, handoffs);
        ListController list;
        nav.registerController(&list);

        nav.showPage(TabListaPedido);
        nav.Validar();
        QVERIFY(nav.screen().nuevoVisible);
        QVERIFY(!nav.screen().backVisible);
        QCOMPARE(nav.screen().backSlotWidth, 0);

        list.adds = false;
        list.change();
        QVERIFY(!nav.screen().nuevoVisible);

        nav.showPage(TabPedido);
        nav.Validar();
        list.adds = true;
        list.change(); // not its page: no effect
        QVERIFY(!nav.screen().nuevoVisible);
        QCOMPARE(nav.screen().backSlotWidth, 64);
    }
};

QTEST_GUILESS_MAIN(ScreenStateTest)
#include "tst_screenstate.moc"
