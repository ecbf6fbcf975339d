// The real window, offscreen: first run, the settings screen, the start
// screen, the close rules, the main-menu grid, the remembered login and the
// screenshot command line.

#include "WindowTools.h"

#include "app/Application.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using namespace korvel::Pages;

namespace {

// By objectName; delegates of repeaters and views are only reachable
// through the item tree.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    // Searches depth first, checking the item itself before its children, so the first match in
    // tree order wins; it returns nullptr when nothing under root carries the name, and root must
    // not be null.
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// Tries the QObject tree first, then walks the visual item tree from the content item, because a
// delegate may be parented as an item without being a QObject child of the window; it returns
// nullptr when neither walk finds the name.
QQuickItem* item(QQuickWindow* w, const char* name)
{
    if (auto* found = w->findChild<QQuickItem*>(QString::fromLatin1(name)))
        return found;
    return findItem(w->contentItem(), QString::fromLatin1(name));
}

// Visible on screen: itself and every parent item visible.
bool shown(QQuickItem* i)
{
    // A null item counts as not shown, so a page that has not been created yet reads the same as a
    // hidden one. isVisible already folds in the parents' visibility.
    return i && i->isVisible();
}

// Clicks the centre of the item. For an item 200×40 whose top-left corner is at scene point (10,
// 100), the click lands at (110, 120).
void click(QQuickWindow* w, QQuickItem* i)
{
    // QVERIFY here returns only from this helper; the failure is still recorded against the
    // running test.
    QVERIFY(i);
    // Scene coordinates of a QQuickWindow are window coordinates, which is what QTest::mouseClick
    // expects.
    const QPoint center = i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
    QTest::mouseClick(w, Qt::LeftButton, {}, center);
}

void settle()
{
    // Spins the event loop so bindings, layouts and deferred page creation can run before the next
    // check reads them.
    QTest::qWait(50);
}

} // namespace

// Each slot builds its own Application on a fresh temporary documents folder, so no settings file
// carries over from one test to the next.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // An empty documents folder has no settings file, so the app opens on the settings page with
    // its defaults rather than on the start page.
    void firstRunShowsTheSettingsScreen()
    {
        QTemporaryDir dir;
        LaunchOptions o;
        o.documents = dir.path();
        Application app(o);
        QVERIFY(app.start());
        QQuickWindow* w = app.window();
        // Items get their geometry and receive clicks only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->title(), QStringLiteral("Korvel Móvil"));
        QCOMPARE(app.shell().navigator()->pageName(), QStringLiteral("TabURL"));
        QCOMPARE(app.shell().navigator()->title(), QStringLiteral("Configurar"));
        QCOMPARE(item(w, "URLWSDL")->property("text").toString(), Settings::PlaceholderURL);
        QVERIFY(item(w, "SwitchUser")->property("checked").toBool());
        QVERIFY(item(w, "ReadBC")->property("checked").toBool());
        QVERIFY(!item(w, "ImageExp")->property("checked").toBool());
        // Each row's name is passed as the failure message, so a failing check names the row still
        // on screen.
        for (const char* row : {"LayDarkMode", "LayFuente1", "LayFuente2", "LayImpuestos", "LayCopiaPedido"})
            QVERIFY2(!shown(item(w, row)), row);
        QVERIFY(shown(item(w, "OKBtn")));
        QVERIFY(shown(item(w, "BackBtn"))); // a way back to the start screen

        // Typing a host composes the address; OK saves and shows the welcome card.
        QQuickItem* dns = item(w, "DNS");
        // The click gives the host field focus, and the key clicks sent to the window then go to
        // it.
        click(w, dns);
        // A QByteArray built from a literal stops at the terminator, so only the host's characters
        // are typed.
        for (char c : QByteArray("192.168.0.10"))
            QTest::keyClick(w, c);
        settle();
        // The typed host lands between the fixed scheme and the fixed port and path that follow
        // it.
        QCOMPARE(item(w, "URLWSDL")->property("text").toString(),
                 QStringLiteral("http://192.168.0.10:3269/WSKorvel.dll/wsdl/Ikorvel"));
        click(w, item(w, "OKBtn"));
        settle();
        QCOMPARE(app.shell().navigator()->page(), TabItem1);
        QVERIFY(shown(item(w, "StarRect")));
        QVERIFY(!shown(item(w, "SignInRect")));
        // The saved address is checked in the raw bytes of the settings file in the documents
        // folder, not through the app's own reader.
        QFile ini(dir.filePath(QStringLiteral("ZFKorvel.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("WSDL=http://192.168.0.10:3269/WSKorvel.dll/wsdl/Ikorvel"));
    }

    void closingIsRefusedExceptFromTheStartScreen()
    {
        QTemporaryDir dir;
        LaunchOptions o;
        o.documents = dir.path();
        Application app(o);
        QVERIFY(app.start());
        QQuickWindow* w = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Goes straight to a feature page without signing in, because only the page matters to the
        // close rule.
        app.shell().navigator()->showPage(TabEmpresa);
        w->close();
        settle();
        // The window's own close request was refused on this page.
        QVERIFY(w->isVisible());
        app.shell().navigator()->CerrarBtnClick(); // "Salir"
        settle();
        // The exit action closes the window from the same page where close() was refused.
        QVERIFY(!w->isVisible());
    }

    // The settings file is written before start with a saved user and password, to check what the
    // app keeps of them and how it lays out the menu.
    void remembersTheLoginAndPacksTheMenu()
    {
        QTemporaryDir dir;
        {
            // The inner scope closes the file, so its bytes are on disk before the Application
            // reads them.
            QFile ini(dir.filePath(QStringLiteral("ZFKorvel.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(
                "[AppMovil]\r\nWSDL=http://127.0.0.1:1/WSKorvel.dll/wsdl/Ikorvel\r\nUserPass=1\r\nUser=vendedor\r\n"
                "Pass=secreto\r\nKorvelFuente1=11\r\n");
        }
        LaunchOptions o;
        o.documents = dir.path();
        Application app(o);
        QVERIFY(app.start());
        QQuickWindow* w = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // A saved service address skips first run, so the app opens on the start page.
        QCOMPARE(app.shell().navigator()->page(), TabItem1);
        QVERIFY(shown(item(w, "StarRect")));
        QCOMPARE(item(w, "iUser")->property("text").toString(), QStringLiteral("vendedor"));
        // The old plain-text password leaves the file; the tests have no
        // keychain to take it (the session bus points nowhere).
        QCOMPARE(item(w, "iPass")->property("text").toString(), QString());
        {
            QFile ini(dir.filePath(QStringLiteral("ZFKorvel.ini")));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QVERIFY(!ini.readAll().contains("secreto"));
        }

        // A user without module 8: the tiles stay packed with no gap.
        Session& s = *app.shell().session();
        // The grant is a string of one flag per module; here only the eighth flag is 'F'.
        UserGrant grant;
        grant.modulos = QStringLiteral("TTTTTTTFTTTT");
        s.setGrant(grant);
        // Rebuilding the menus from the session's grant also moves the navigator to the menu page.
        app.shell().login()->PrepararMenus();
        settle();
        QCOMPARE(app.shell().navigator()->page(), TabEmpresa);
        QVERIFY(!shown(item(w, "HistoriaLayout")));
        struct Cell {
            const char* tile;
            int row;
            int column;
        };
        // Expected two-column grid positions of the tiles still shown; only these six tiles are
        // checked.
        const Cell cells[] = {{"CobranzaLayout", 0, 0}, {"PedidoLayout", 0, 1},   {"EstadisticaLayout", 2, 1},
                              {"EntregaLayout", 3, 0},  {"RevisionLayout", 3, 1}, {"AutorizaLayout", 4, 0}};
        // The column is 1 when a tile sits more than 10 px to the right of the collection tile.
        // The row is the vertical offset from that tile in steps of 120 px, rounded, so a tile 245
        // px lower gives 2.04 and row 2. A hidden or missing tile makes the check false.
        auto packed = [&] {
            QQuickItem* first = item(w, "CobranzaLayout");
            for (const Cell& c : cells) {
                QQuickItem* tile = item(w, c.tile);
                if (!shown(tile) || !first)
                    return false;
                const int column = tile->x() > first->x() + 10 ? 1 : 0;
                const int row = int(qRound((tile->y() - first->y()) / 120.0));
                if (column != c.column || row != c.row)
                    return false;
            }
            return true;
        };
        // The check is polled for up to 3 s because the grid can take several frames to settle
        // after the menus are rebuilt.
        QTRY_VERIFY_WITH_TIMEOUT(packed(), 3000);
        // An empty grant string shows no tile.
        s.setGrant({});
        app.shell().login()->PrepararMenus();
        settle();
        QVERIFY(!shown(item(w, "CobranzaLayout")));
        QVERIFY(!shown(item(w, "ProductosLayout")));
    }

    // Pages are created only when they are first shown.
    void pagesAreCreatedWhenFirstShown()
    {
        QTemporaryDir dir;
        {
            QFile ini(dir.filePath(QStringLiteral("ZFKorvel.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            // A settings file holding only the service address opens the start page with no one
            // signed in.
            ini.write("[AppMovil]\r\nWSDL=http://127.0.0.1:1/WSKorvel.dll/wsdl/Ikorvel\r\n");
        }
        LaunchOptions o;
        o.documents = dir.path();
        Application app(o);
        QVERIFY(app.start());
        QQuickWindow* w = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Navigator& nav = *app.shell().navigator();
        QCOMPARE(nav.page(), TabItem1);
        QVERIFY(shown(item(w, "TabItem1")));
        // The feature pages cost the first frame nothing.
        for (const char* page : {"TabEmpresa", "TabCobranza", "TabPedido", "TabListaPro", "TabGrafica", "TabPrinter"})
            QVERIFY2(!item(w, page), page);

        // Each page shows the moment it is the navigator's page, alone.
        QQuickItem* tabs = item(w, "TabControl1");
        QVERIFY(tabs);
        // Walks every page in the enumeration. After each showPage, exactly one child slot of the
        // tab control may be visible.
        for (int p = 0; p < PageCount; ++p) {
            const QString name = pageObjectName(Page(p));
            nav.showPage(Page(p));
            // pageObjectName gives the objectName the page item carries; item() takes a Latin-1 C
            // string.
            QQuickItem* page = item(w, name.toLatin1().constData());
            QVERIFY2(shown(page), qPrintable(name));
            int visible = 0;
            for (QQuickItem* slot : tabs->childItems())
                visible += slot->isVisible() ? 1 : 0;
            QCOMPARE(visible, 1);
        }
        // A page once created is kept with its state.
        QQuickItem* collections = item(w, "TabCobranza");
        nav.showPage(TabEmpresa);
        nav.showPage(TabCobranza);
        QCOMPARE(item(w, "TabCobranza"), collections);
    }

    // A page created as it first shows still takes the focus a hardware
    // scanner types into.
    void firstShownPagesTakeTheScannerFocus()
    {
        testing::TestWindow t;
        QVERIFY(t.started);
        // A signed-in session is needed before the feature pages can be reached.
        t.logIn();
        t.nav().EntregaPedido();
        QCOMPARE(t.nav().pageName(), QStringLiteral("TabEntrega"));
        // Focus arrives after the page is created, possibly in a later event, so both the field's
        // existence and its focus are polled.
        QTRY_VERIFY(t.item("FolioOpera") && t.item("FolioOpera")->hasActiveFocus());
        // Returns through EmpresaBtnClick before the next page.
        t.nav().EmpresaBtnClick();
        t.nav().RevisaCuenta();
        QCOMPARE(t.nav().pageName(), QStringLiteral("TabRevisa"));
        QTRY_VERIFY(t.item("FolioCta") && t.item("FolioCta")->hasActiveFocus());
    }

    void listRowsFollowTheListFont()
    {
        QTemporaryDir dir;
        LaunchOptions o;
        o.documents = dir.path();
        Application app(o);
        QVERIFY(app.start());
        // The component is compiled in the app's own engine, so the shell module import resolves
        // as it does in the window.
        QQmlComponent component(&app.engine());
        component.setData("import QtQuick\nimport Korvel.Shell\nListView { width: 481; height: 200; model: 1;"
                          " header: ListHeader { text: 'Productos' } footer: ListFooter { text: '1 producto' }"
                          " delegate: ListRow { itemText: 'Martillo'; itemDetail: '[TRU-1] 3 PZA' } }",
                          QUrl(QStringLiteral("qrc:/listtest.qml")));
        // The created object has no QObject parent, so the unique_ptr deletes it; setParentItem
        // only sets the visual parent.
        std::unique_ptr<QObject> list(component.create());
        QVERIFY2(list, qPrintable(component.errorString()));
        auto* view = qobject_cast<QQuickItem*>(list.get());
        // Parenting into the window's content item makes the view lay out its header, row and
        // footer.
        view->setParentItem(app.window()->contentItem());
        settle();
        QList<QQuickItem*> labels;
        // Collects every item whose class name contains "Label", in tree order.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
            if (QString::fromLatin1(i->metaObject()->className()).contains(QLatin1String("Label")))
                labels << i;
            for (QQuickItem* c : i->childItems())
                walk(c);
        };
        walk(view);
        auto font = [&](const char* name) {
            return findItem(view, QString::fromLatin1(name))->property("font").value<QFont>();
        };
        QCOMPARE(font("ListHeader").pixelSize(), 17);
        QCOMPARE(font("ListFooter").pixelSize(), 15);
        // Labels with an objectName belong to the header and footer. The two unnamed labels left
        // are the row's text and detail, in that order.
        labels.removeIf([](QQuickItem* l) { return !l->objectName().isEmpty(); });
        QCOMPARE(labels.size(), 2);
        const QFont text = labels[0]->property("font").value<QFont>();
        const QFont detail = labels[1]->property("font").value<QFont>();
        QCOMPARE(text.pixelSize(), 13);
        QVERIFY(text.bold());
        QCOMPARE(detail.pixelSize(), 12);
        // The row text is 120 px narrower than the 481 px view, so 361 px.
        QCOMPARE(labels[0]->width(), 481.0 - 120.0);
    }

    // An unknown page name makes the app exit with code 2, and nothing more is checked.
    void screenshotCommandLine_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("first-run") << QStringList{} << "TabURL" << 0;
        QTest::newRow("named-page") << QStringList{"--page", "TabEmpresa"} << "TabEmpresa" << 0;
        QTest::newRow("feature-page") << QStringList{"--page", "TabListaPro"} << "TabListaPro" << 0;
        QTest::newRow("unknown-page") << QStringList{"--page", "TabNada"} << "" << 2;
    }

    // Runs the built app as a separate process that writes a screenshot and prints the page it
    // shows.
    void screenshotCommandLine()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, page);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("s.png"));
        QProcess p;
        QStringList env = QProcess::systemEnvironment();
        env << QStringLiteral("KORVEL_DOCUMENTS=") + dir.filePath(QStringLiteral("docs"));
        p.setEnvironment(env);
        // The executable path comes from a compile-time macro.
        p.start(QStringLiteral(KORVEL_APP_PATH), QStringList{"--screenshot", png} + extra);
        // waitForFinished returns false if the app is still running after 60 s.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), exitCode);
        if (exitCode != 0)
            return;
        // trimmed drops the trailing newline, so the last element is the final printed line and
        // not an empty string.
        const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(QString::fromLatin1(lines.last()), page);
        const QImage image(png);
        // The picture is always 481 px wide and 1200 px tall, whichever page is shown.
        QCOMPARE(image.size(), QSize(481, 1200));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("docs"))));
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
