// The shell as a user meets it, in the real window offscreen: overlays that
// block the whole window (header and side menu included), the side menu's
// height and dimming, a way back from every page of the menus, waits that
// can be left (reads) or not (writes), and the keyboard.

#include "FakeHttpServer.h"
#include "WindowTools.h"
#include "app/ScriptDriver.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QStringListModel>
#include <QThread>

#include <atomic>

using namespace korvel;
using namespace korvel::Pages;
using korvel::testing::FakeHttpServer;
using korvel::testing::TestWindow;

namespace {

// Walks from the item up its parent chain and returns the first item, the starting one included,
// whose class inherits QQuickPopupItem, or null when none does or the item is null. The named
// items sit inside a popup, so their own z and geometry say nothing of the popup's stacking or
// size.
QQuickItem* popupItemOf(QQuickItem* item)
{
    for (QQuickItem* p = item; p; p = p->parentItem())
        if (p->inherits("QQuickPopupItem"))
            return p;
    return nullptr;
}

// The left edge of the window, half way down, dragged to the right.
void edgeSwipe(const TestWindow& t)
{
    // The press starts 2 pixels from the left edge, half way down, and ends at x 220. Settling
    // afterwards lets the menu animation end, so callers can read drawerOpen() at once.
    const int y = t.window()->height() / 2;
    t.swipe(QPoint(2, y), QPoint(220, y));
    TestWindow::settle();
}

} // namespace

// Each slot builds its own TestWindow, so no overlay, page or session carries over from one slot
// to the next.
class OverlaysTest : public QObject {
    Q_OBJECT

private slots:
    void messageBlocksTheWholeWindow()
    {
        // A swipe is checked here with no message shown, so that the same swipe failing later can
        // only be the message's doing.
        TestWindow t;
        QVERIFY(t.started);
        QCOMPARE(t.nav().page(), TabItem1);
        // Without a message the edge swipe opens the side menu.
        edgeSwipe(t);
        QVERIFY(t.nav().drawerOpen());
        t.key(Qt::Key_Escape);
        TestWindow::settle();
        QVERIFY(!t.nav().drawerOpen());

        // The spy is made before the message is shown, so it counts only the dismissals that
        // follow.
        QSignalSpy dismissed(&t.messages(), &Messages::messageDismissed);
        // The toolbar OK point is read before the box opens, so the click below aims at where the
        // header's button sits under the box.
        const QPoint ok = t.centre(t.item("OKBtn"));
        t.messages().ShowMsg(QStringLiteral("Contactar"), QStringLiteral("texto"), Messages::Warning);
        TestWindow::settle();
        QVERIFY(t.shown("msgForm"));
        QVERIFY(t.shown("MsgImg3"));
        // The box and its dimming cover the header: the toolbar's OK ("Ingresar") is not reached.
        QQuickItem* box = popupItemOf(t.item("msgForm"));
        QVERIFY(box);
        // The popup, not msgForm itself, is compared with the header, because only the popup's z
        // decides which of the two takes the tap.
        QVERIFY(box->z() > t.item("HeaderToolBar")->z());
        // Starting the login task would emit busyChanged, so a count of zero after the click shows
        // that the tap never reached "Ingresar".
        QSignalSpy taskStarted(&t.tasks(), &TaskRunner::busyChanged);
        t.click(ok);
        TestWindow::settle(200);
        QCOMPARE(taskStarted.count(), 0);
        // The start screen is still up and its button still enabled, so nothing behind the box
        // acted on the tap.
        QVERIFY(t.shown("StarRect"));
        QVERIFY(t.shell().login()->start()->ingresarEnabled());
        // ... the tap on the backdrop dismissed the message instead.
        QVERIFY(!t.messages().msgVisible());
        QCOMPARE(dismissed.count(), 1);

        // The edge swipe does not open the side menu behind a message.
        t.messages().ShowMsg(QStringLiteral("A"), QStringLiteral("uno"), Messages::Error);
        TestWindow::settle();
        edgeSwipe(t);
        QVERIFY(!t.nav().drawerOpen());
        // Nor do the keys that open it.
        t.messages().ShowMsg(QStringLiteral("A"), QStringLiteral("uno"), Messages::Error);
        TestWindow::settle();
        t.key(Qt::Key_M, Qt::ControlModifier);
        t.key(Qt::Key_F2);
        t.key(Qt::Key_Menu);
        TestWindow::settle(200);
        QVERIFY(!t.nav().drawerOpen());
        // None of Ctrl+M, F2 or Menu opened the menu, and none of them closed the message either.
        QVERIFY(t.messages().msgVisible());
        // The message is closed through its picture handler so the settings page can be reached
        // without a box in the way.
        t.messages().MsgImg1Click();

        // Typing reaches no field behind the box.
        t.nav().ConfigurarBtnClick();
        TestWindow::settle(200);
        t.click("DNS");
        // The field must hold the focus before the box opens; otherwise the empty dns() below
        // would prove nothing about the box.
        QVERIFY(t.item("DNS")->hasActiveFocus());
        t.messages().ShowMsg(QStringLiteral("A"), QStringLiteral("uno"), Messages::Error);
        TestWindow::settle();
        t.typeText(QStringLiteral("xyz"));
        // The three typed letters went nowhere: the settings value stays empty.
        QCOMPARE(t.shell().settingsScreen()->dns(), QString());
    }

    // Five ways to close the message: three keys, the picture and a tap on the backdrop.
    void messageClosesLikeADialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("back-key") << "back";
        QTest::newRow("return") << "return";
        QTest::newRow("picture") << "picture";
        QTest::newRow("backdrop") << "backdrop";
    }

    void messageClosesLikeADialog()
    {
        QFETCH(QString, how);
        TestWindow t;
        QVERIFY(t.started);
        // On the settings page, Escape or Back with no message would leave for the first page, so
        // a stray page change would show up in the check that follows.
        t.nav().ConfigurarBtnClick(); // a page whose Back would leave it
        QSignalSpy dismissed(&t.messages(), &Messages::messageDismissed);
        t.messages().ShowMsg(QStringLiteral("Configurar"), QStringLiteral("texto"), Messages::Error);
        TestWindow::settle();
        if (how == u"escape")
            t.key(Qt::Key_Escape);
        else if (how == u"back")
            t.key(Qt::Key_Back);
        else if (how == u"return")
            t.key(Qt::Key_Return);
        else if (how == u"picture")
            t.click("MsgImg2");
        else
            t.click(QPoint(5, t.window()->height() - 5));
        TestWindow::settle();
        QVERIFY(!t.messages().msgVisible());
        QVERIFY(!t.shown("msgForm"));
        QCOMPARE(dismissed.count(), 1);
        // Had the closing key also reached the page, the page would now be TabItem1 and not
        // TabURL.
        QCOMPARE(t.nav().page(), TabURL); // only the message went
        // With the message gone, the same Escape now acts on the page and leaves it.
        t.key(Qt::Key_Escape);            // now Back leaves the page
        QCOMPARE(t.nav().page(), TabItem1);
    }

    // The second tap of a double tap on the button whose answer the box
    // shows ("Registrar Abono", then "Abono con Folio N"): begun before the
    // box opened, or in its first moments, it leaves the box open.
    void messageOutlastsATapBegunBeforeIt_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("backdrop") << "backdrop";
        QTest::newRow("picture") << "picture";
    }

    // The tap point is either the backdrop corner or the centre of the picture, as chosen by the
    // data row.
    void messageOutlastsATapBegunBeforeIt()
    {
        QFETCH(QString, where);
        TestWindow t;
        QVERIFY(t.started);
        t.nav().ConfigurarBtnClick();
        TestWindow::settle(200);
        // This is the same corner point as in the backdrop case of messageClosesLikeADialog.
        const QPoint backdrop(5, t.window()->height() - 5);
        // Where the picture shows (the box is made when first shown).
        t.messages().ShowMsg(QStringLiteral("Abono"), QStringLiteral("Abono con Folio 16"), Messages::Success);
        TestWindow::settle(450);
        const QPoint picture = t.centre(t.item("MsgImg1"));
        t.messages().MsgImg1Click();
        TestWindow::settle(200);
        const QPoint at = where == u"picture" ? picture : backdrop;

        // Pressed before the box opened, released once it has settled.
        QTest::mousePress(t.window(), Qt::LeftButton, {}, at);
        t.messages().ShowMsg(QStringLiteral("Abono"), QStringLiteral("Abono con Folio 17"), Messages::Success);
        TestWindow::settle(450);
        QTest::mouseRelease(t.window(), Qt::LeftButton, {}, at);
        TestWindow::settle(100);
        // A release whose press came before the box opened does not close it.
        QVERIFY(t.messages().msgVisible());
        t.messages().MsgImg1Click();
        TestWindow::settle(200);

        // A whole tap right after it opened.
        QElapsedTimer since;
        since.start();
        t.messages().ShowMsg(QStringLiteral("Abono"), QStringLiteral("Abono con Folio 18"), Messages::Success);
        // A wait of 20 puts the whole tap within the box's first moments.
        QTest::qWait(20);
        t.click(at);
        // The check is made only when the show and the tap together took under 250; a slower run
        // proves nothing either way.
        if (since.elapsed() < 250) // else the machine was too slow to tap in time
            QVERIFY(t.messages().msgVisible());

        // Once settled, the same tap closes it.
        t.messages().ShowMsg(QStringLiteral("Abono"), QStringLiteral("Abono con Folio 19"), Messages::Success);
        TestWindow::settle(450);
        QVERIFY(t.messages().msgVisible());
        t.click(at);
        TestWindow::settle();
        QVERIFY(!t.messages().msgVisible());
    }

    void busyOverlayBlocksTheWholeWindow()
    {
        TestWindow t;
        QVERIFY(t.started);
        t.logIn();
        t.nav().ArticulosBtnClick();
        QCOMPARE(t.nav().page(), TabListaPro);
        TestWindow::settle(200);
        QVERIFY(t.shown("BackBtn"));
        // The Back button's centre is read before the wait covers it. The next check makes sure
        // this point lies inside the window, so a click there is a real tap.
        const QPoint back = t.centre(t.item("BackBtn"));
        QVERIFY(t.window()->contentItem()->contains(back));
        // The flag is atomic because the task body keeps reading it while the test writes it. The
        // wait overlay stays up until the flag is set.
        std::atomic_bool release{false};
        TaskPlan plan;
        plan.dialogMessage = QStringLiteral("Buscar");
        plan.waitMessage = QStringLiteral("Buscando, espere");
        // Only dialogMessage and waitMessage are set; the label check below shows that waitMessage
        // is the text the overlay displays.
        QVERIFY(t.tasks().start(plan, [&](TaskContext&) {
            while (!release)
                QThread::msleep(5);
        }));
        TestWindow::settle();
        QVERIFY(t.shown("EsperaMsg"));
        QVERIFY(t.shown("fgActivityDialog"));
        QCOMPARE(t.item("activityMessage")->property("text").toString(), QStringLiteral("Buscando, espere"));
        // Each way out is tried in turn: the Back button under the overlay, Escape, the Back key,
        // the edge swipe and Ctrl+M. None may change the page or open the menu.
        t.click(back);
        t.key(Qt::Key_Escape);
        t.key(Qt::Key_Back);
        edgeSwipe(t);
        t.key(Qt::Key_M, Qt::ControlModifier);
        TestWindow::settle(200);
        QCOMPARE(t.nav().page(), TabListaPro);
        QVERIFY(!t.nav().drawerOpen());
        // Setting the flag ends the loop, and waitIdle(5000) waits for the task to finish before
        // the overlay is checked.
        release = true;
        QVERIFY(t.tasks().waitIdle(5000));
        TestWindow::settle();
        // Both the wait text and the activity dialog are gone once the task is idle.
        QVERIFY(!t.shown("EsperaMsg"));
        QVERIFY(!t.shown("fgActivityDialog"));
    }

    void currencyChooserStaysUntilAChoice()
    {
        TestWindow t;
        QVERIFY(t.started);
        t.logIn();
        QSignalSpy chosen(&t.messages(), &Messages::currencyChosen);
        t.messages().SelMoneda(CurrencyPurpose::Order,
                               QStringLiteral("Debe establecer la moneda para el nuevo pedido"));
        TestWindow::settle();
        QVERIFY(t.shown("MonedaForm"));
        // Escape, a tap on the backdrop corner and the edge swipe each leave the chooser open, and
        // no currency is chosen.
        t.key(Qt::Key_Escape);
        t.click(QPoint(5, t.window()->height() - 5));
        edgeSwipe(t);
        TestWindow::settle(200);
        QVERIFY(t.messages().monedaVisible());
        QVERIFY(!t.nav().drawerOpen());
        QCOMPARE(chosen.count(), 0);
        // The keyboard chooses too: pesos has the focus, Down moves to dollars.
        t.key(Qt::Key_Down);
        t.key(Qt::Key_Return);
        TestWindow::settle();
        QCOMPARE(chosen.count(), 1);
        // The chosen currency is carried as the second argument of currencyChosen.
        QCOMPARE(chosen.last().at(1).value<Currency>(), Currency::Dollars);
        QVERIFY(!t.shown("MonedaForm"));
    }

    void sideMenuSpansTheWindowAndItsDimmingBlocks()
    {
        TestWindow t;
        QVERIFY(t.started);
        // Logged out: the entries that need a session are drawn disabled.
        t.nav().setDrawerOpen(true);
        TestWindow::settle();
        QQuickItem* entry = t.item("MainMenuBtn");
        QVERIFY(entry && entry->isVisible());
        QQuickItem* drawer = popupItemOf(entry);
        QVERIFY(drawer);
        // The menu's popup starts at the top of the window and is as tall as it, so it is not
        // placed below the header.
        QCOMPARE(drawer->y(), 0.0);
        QCOMPARE(drawer->height(), qreal(t.window()->height()));
        // Reads the colour of an entry's contentItem. A disabled entry must not be drawn in the
        // colour of the enabled ConfigurarBtn.
        auto textColour = [&](const char* name) {
            return t.item(name)->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
        };
        for (const char* disabled : {"MainMenuBtn", "PrinterSetupBtn", "CerrarSessionBtn"}) {
            QVERIFY2(!t.item(disabled)->isEnabled(), disabled);
            QVERIFY2(textColour(disabled) != textColour("ConfigurarBtn"), disabled);
        }
        t.nav().setDrawerOpen(false);
        TestWindow::settle();

        // A tap on the dimming beside the open menu closes it and reaches no tile.
        t.logIn();
        // Logging in lands on the main menu page, where the tiles are.
        QCOMPARE(t.nav().page(), TabEmpresa);
        QQuickItem* tile = t.item("PedidoLayout");
        const QPoint beside = t.centre(tile);
        // The tile's centre must lie beyond x 260 for the tap to land beside the open menu and not
        // on it.
        QVERIFY(beside.x() > 260);
        t.nav().setDrawerOpen(true);
        TestWindow::settle();
        QVERIFY(t.item("MainMenuBtn")->isEnabled());
        t.click(beside);
        TestWindow::settle();
        // The tap closed the menu and the page did not change, so the tile under the dimming never
        // received the tap.
        QVERIFY(!t.nav().drawerOpen());
        QCOMPARE(t.nav().page(), TabEmpresa);
        // ... and a tap low on the window, below the entries, too.
        t.nav().setDrawerOpen(true);
        TestWindow::settle();
        // This point is 20 pixels in from the bottom right corner, lower than the menu's entries.
        t.click(QPoint(t.window()->width() - 20, t.window()->height() - 20));
        TestWindow::settle();
        QVERIFY(!t.nav().drawerOpen());
        QCOMPARE(t.nav().page(), TabEmpresa);

        // An entry closes the menu at once: the next tap reaches the screen it opened.
        t.nav().setDrawerOpen(true);
        TestWindow::settle();
        // There is no settle between the entry and the next tap, so the menu must close at once
        // for "IngresarBtn" to be reached.
        t.click("CerrarSessionBtn");
        QCOMPARE(t.nav().page(), TabItem1);
        QSignalSpy taskStarted(&t.tasks(), &TaskRunner::busyChanged);
        t.click("IngresarBtn");
        // A busyChanged emission shows that the login task started. waitIdle lets it end before
        // the window is destroyed.
        QVERIFY(taskStarted.count() > 0);
        QVERIFY(t.tasks().waitIdle(20000));
    }

    // On a phone too: the edge swipe alone would hide "Cerrar Sesión",
    // "Configurar" and the printer.
    void menuButtonShowsAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        // The data rows cover a tall phone, a small phone and a desktop window; the window must
        // come up at exactly the given size.
        QTest::newRow("phone") << QSize(481, 1200);
        QTest::newRow("small-phone") << QSize(320, 480);
        QTest::newRow("desktop") << QSize(1280, 800);
    }

    void menuButtonShowsAtEverySize()
    {
        QFETCH(QSize, size);
        TestWindow t(true, size);
        QVERIFY(t.started);
        QCOMPARE(t.window()->size(), size);
        QVERIFY(t.shown("MenuBtn"));
        const QQuickItem* button = t.item("MenuBtn");
        // The button must be at least 48 by 48 at every size, and a click on it opens the menu.
        QVERIFY(button->width() >= 48 && button->height() >= 48);
        t.click("MenuBtn");
        TestWindow::settle();
        QVERIFY(t.nav().drawerOpen());
        QVERIFY(t.shown("CerrarSessionBtn"));
        QVERIFY(t.shown("ConfigurarBtn"));
    }

    // Every page the main menu and the side menu open returns with Escape.
    void everyMenuPageReturnsWithEscape_data()
    {
        QTest::addColumn<QString>("open");
        // Rows are made for the first ten entries of MainMenu::kTiles, each named by its layout,
        // plus the settings and printer entries of the side menu.
        for (int tile = 0; tile < 10; ++tile)
            QTest::newRow(MainMenu::kTiles[tile].layout) << QString::fromLatin1(MainMenu::kTiles[tile].layout);
        QTest::newRow("settings") << "ConfigurarBtn";
        QTest::newRow("printer") << "PrinterSetupBtn";
    }

    void everyMenuPageReturnsWithEscape()
    {
        QFETCH(QString, open);
        TestWindow t;
        QVERIFY(t.started);
        t.logIn();
        // Tile names end in "Layout" and are tapped directly on the main menu; the other names are
        // side-menu entries, so the menu must be opened first.
        if (open.endsWith(QLatin1String("Layout"))) {
            t.click(open.toLatin1().constData());
        } else {
            t.nav().setDrawerOpen(true);
            TestWindow::settle();
            t.click(open.toLatin1().constData());
        }
        TestWindow::settle(200);
        // Whatever the page loads on opening is over (or failed) first.
        QVERIFY(t.tasks().waitIdle(20000));
        t.messages().MsgImg1Click();
        TestWindow::settle(200);
        QVERIFY(t.nav().page() != TabEmpresa);
        // The header label is compared with nav's title, so the header shows the title of the page
        // that opened.
        QCOMPARE(t.item("ToolBarLabel")->property("text").toString(), t.nav().title());
        QVERIFY(t.shown("BackBtn"));
        t.key(Qt::Key_Escape);
        TestWindow::settle(200);
        // Escape returns to the main menu, and both the nav title and the header label go back to
        // "Menú Principal".
        QCOMPARE(t.nav().page(), TabEmpresa);
        QCOMPARE(t.nav().title(), QStringLiteral("Menú Principal"));
        QCOMPARE(t.item("ToolBarLabel")->property("text").toString(), QStringLiteral("Menú Principal"));
    }

    void cancelledReadLeavesTheScreenAsItWas()
    {
        FakeHttpServer server;
        // The "stall" path is a server that never answers, so the login task waits until it is
        // cancelled.
        TestWindow t(true, {}, server.base() + QStringLiteral("/wsdl/to/soap/stall"));
        QVERIFY(t.started);
        // A long wait is set to start at 300, so the cancel button comes soon; at 150 it is still
        // hidden.
        t.tasks().setLongWaitAfter(300);

        // "Ingresar" against a server that never answers.
        t.click("IngresarBtn");
        QVERIFY(t.tasks().busy());
        TestWindow::settle(150);
        QVERIFY(t.shown("fgActivityDialog"));
        QVERIFY(!t.shown("CancelarEsperaBtn")); // not at once
        QTRY_VERIFY(t.shown("CancelarEsperaBtn"));
        QVERIFY(t.shown("LabelEsperaTiempo"));
        t.click("CancelarEsperaBtn");
        TestWindow::settle();
        QVERIFY(!t.tasks().busy());
        QVERIFY(!t.shown("fgActivityDialog"));
        // The cancelled login shows no error message and leaves the start screen as it was, with
        // "Ingresar" enabled again.
        QVERIFY(!t.messages().msgVisible()); // a cancel is no error
        QVERIFY(t.shown("StarRect"));
        QVERIFY(!t.shown("SignInRect"));
        QVERIFY(t.item("IngresarBtn")->isEnabled());

        // A list a search would refill keeps its rows; the late answer is dropped.
        QStringListModel rows(QStringList{QStringLiteral("Martillo"), QStringLiteral("Pinzas")});
        // A plain ListView is built in the app's engine and bound to rows, standing for a list
        // that a search would refill.
        QQmlComponent component(&t.app->engine());
        component.setData("import QtQuick\nimport Korvel.Shell\nListView { width: 300; height: 200 }",
                          QUrl(QStringLiteral("qrc:/lista.qml")));
        std::unique_ptr<QObject> list(component.create());
        QVERIFY(list);
        qobject_cast<QQuickItem*>(list.get())->setParentItem(t.window()->contentItem());
        list->setProperty("model", QVariant::fromValue(static_cast<QObject*>(&rows)));
        TaskPlan plan;
        plan.title = QStringLiteral("Buscar");
        plan.kind = TaskKind::Read;
        plan.waitMessage = QStringLiteral("Buscando, espere");
        std::atomic_bool answered{false};
        bool failed = false;
        // The read task's body loops until a stop is requested, then returns a row anyway. The
        // success handler would replace the list; the failure handler records that it ran.
        QVERIFY(t.tasks().run(
            plan,
            [&](TaskContext& ctx) {
                while (!ctx.stopRequested())
                    QThread::msleep(5);
                answered = true;
                return QStringList{QStringLiteral("tarde")};
            },
            [&](QStringList found) { rows.setStringList(found); }, [&](const QString&) { failed = true; }));
        QTRY_VERIFY(t.shown("CancelarEsperaBtn"));
        QVERIFY(t.shown("EsperaMsg"));
        t.click("CancelarEsperaBtn");
        QVERIFY(t.tasks().waitIdle(5000));
        TestWindow::settle();
        // The body did return its late answer, yet the failure handler ran and the rows kept their
        // two names, so the cancelled read's result never reached the list.
        QVERIFY(answered);
        QVERIFY(failed);
        QCOMPARE(rows.stringList(), (QStringList{QStringLiteral("Martillo"), QStringLiteral("Pinzas")}));
        QVERIFY(!t.shown("EsperaMsg"));
        QVERIFY(!t.messages().msgVisible());
    }

    void saveCannotBeCancelled()
    {
        TestWindow t;
        QVERIFY(t.started);
        t.logIn();
        // The order list's own loading is waited out and any message it left is closed before the
        // save task starts.
        t.nav().MenuListaPedidos();
        QVERIFY(t.tasks().waitIdle(20000));
        t.messages().MsgImg1Click();
        t.tasks().setLongWaitAfter(300);
        std::atomic_bool release{false};
        bool saved = false;
        TaskPlan plan;
        plan.title = QStringLiteral("Guardar");
        plan.waitMessage = QStringLiteral("Guardando Pedido");
        // Unlike the read above, this plan sets no kind. The wait shows its elapsed time but
        // offers no cancel button.
        QVERIFY(t.tasks().run(
            plan,
            [&](TaskContext&) {
                while (!release)
                    QThread::msleep(5);
                return true;
            },
            [&](bool) { saved = true; }));
        QTRY_VERIFY(t.shown("LabelEsperaTiempo"));
        // The elapsed-time label shows, with its fixed prefix, once the long wait begins.
        QVERIFY(t.item("LabelEsperaTiempo")
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Esperando respuesta del servidor: ")));
        QVERIFY(!t.shown("CancelarEsperaBtn"));
        // cancel() refuses while the save runs, and Escape does not end it either: the task stays
        // busy and the wait stays on screen.
        QVERIFY(!t.tasks().cancel());
        t.key(Qt::Key_Escape);
        TestWindow::settle(200);
        QVERIFY(t.tasks().busy());
        QVERIFY(t.shown("EsperaMsg"));
        // Only the flag ends the body. The success handler runs after that, so saved becomes true.
        release = true;
        QVERIFY(t.tasks().waitIdle(5000));
        QVERIFY(saved);
    }

    void userFieldTakesTheFocus()
    {
        FakeHttpServer server; // answers every call with a build number: no login gets through
        TestWindow t(true, {}, server.base() + QStringLiteral("/wsdl/ok"));
        QVERIFY(t.started);
        t.click("IngresarBtn");
        QVERIFY(t.tasks().waitIdle(20000));
        TestWindow::settle(200);
        QVERIFY(t.shown("SignInRect"));
        // The focus reaches the user field some time after the screen shows, hence the retried
        // check.
        QTRY_VERIFY(t.item("iUser")->hasActiveFocus());

        // A failed login: the message first, then the user field again.
        t.typeText(QStringLiteral("demo"));
        // Return moves from the user field to the password, and a second Return submits the form.
        t.key(Qt::Key_Return); // to the password
        QVERIFY(t.item("iPass")->hasActiveFocus());
        t.typeText(QStringLiteral("mala"));
        t.key(Qt::Key_Return); // "INICIAR"
        QVERIFY(t.tasks().waitIdle(20000));
        TestWindow::settle();
        QVERIFY(t.messages().msgVisible());
        QCOMPARE(t.messages().msgTitulo(), QStringLiteral("Inicio de Sesión"));
        // While the login error is shown, the user field does not hold the focus.
        QVERIFY(!t.item("iUser")->hasActiveFocus()); // the message holds the keys
        t.key(Qt::Key_Escape);
        TestWindow::settle();
        // Once the message closes, the focus comes back to the user field with its text selected,
        // here "demo".
        QTRY_VERIFY(t.item("iUser")->hasActiveFocus());
        QCOMPARE(t.item("iUser")->property("selectedText").toString(), QStringLiteral("demo"));
    }

    void tilesAndRowsByKeyboard()
    {
        TestWindow t;
        QVERIFY(t.started);
        t.logIn();
        QQuickItem* first = t.item("CobranzaLayout");
        QTRY_VERIFY(first->hasActiveFocus());
        // Focus set by the code alone draws no ring; visualFocus becomes true only once a key has
        // moved the focus.
        QVERIFY(!first->property("visualFocus").toBool()); // no ring before a key is used
        // Move pairs a key with the tile that must take the focus after it.
        struct Move {
            int key;
            const char* tile;
        };
        // Trace: from Cobranza, Right gives Pedido, Down gives Clientes, Left gives Productos, Up
        // returns to Cobranza, and Tab gives Pedido again.
        const Move moves[] = {{Qt::Key_Right, "PedidoLayout"},
                              {Qt::Key_Down, "ClientesLayout"},
                              {Qt::Key_Left, "ProductosLayout"},
                              {Qt::Key_Up, "CobranzaLayout"},
                              {Qt::Key_Tab, "PedidoLayout"}};
        for (const Move& m : moves) {
            t.key(m.key);
            QVERIFY2(t.item(m.tile)->hasActiveFocus(), m.tile);
            QVERIFY2(t.item(m.tile)->property("visualFocus").toBool(), m.tile); // the ring shows
        }
        // Return on the focused Pedido tile opens the order list. Its loading is waited out and
        // any message it left is closed before Escape.
        t.key(Qt::Key_Return);
        QCOMPARE(t.nav().page(), TabListaPedido);
        QVERIFY(t.tasks().waitIdle(20000));
        t.messages().MsgImg1Click();
        TestWindow::settle(200);
        t.key(Qt::Key_Escape);
        QCOMPARE(t.nav().page(), TabEmpresa);
        // Back on the main menu the focus returns to the first tile, and Space opens it as Return
        // would.
        QTRY_VERIFY(first->hasActiveFocus());
        t.key(Qt::Key_Space);
        TestWindow::settle(100);
        QCOMPARE(t.nav().page(), TabCobranza);

        // List rows: Tab reaches them, arrows move, Return taps.
        QStringListModel model(QStringList{QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
        QQmlComponent component(&t.app->engine());
        // Each ListRow delegate writes its text into the view's tapped property when clicked, so
        // the test can read which row was activated.
        component.setData("import QtQuick\nimport Korvel.Shell\nListView { width: 300; height: 300;"
                          " property string tapped; delegate: ListRow { itemText: model.display;"
                          " onClicked: ListView.view.tapped = itemText } }",
                          QUrl(QStringLiteral("qrc:/filas.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* view = qobject_cast<QQuickItem*>(object.get());
        view->setParentItem(t.window()->contentItem());
        // A z of 50 keeps the list above the page items under it.
        view->setZ(50);
        view->setProperty("model", QVariant::fromValue(static_cast<QObject*>(&model)));
        TestWindow::settle(100);
        QQuickItem* row = nullptr;
        // itemAtIndex is called through the meta-object to get row 0.
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
        QVERIFY(row);
        // Row 0 gets the focus with Tab as the reason, as if Tab had reached it.
        row->forceActiveFocus(Qt::TabFocusReason);
        // Trace: row 0, Down gives 1, Down gives 2, Up gives 1, so Return taps "dos" and
        // currentIndex ends at 1.
        t.key(Qt::Key_Down);
        t.key(Qt::Key_Down);
        t.key(Qt::Key_Up);
        t.key(Qt::Key_Return);
        QCOMPARE(view->property("tapped").toString(), QStringLiteral("dos"));
        QCOMPARE(view->property("currentIndex").toInt(), 1);
    }

    // Scripts find and tap what the overlays show, as they did before the
    // overlays moved above the header.
    void scriptsReachTheOverlays()
    {
        TestWindow t;
        QVERIFY(t.started);
        t.logIn();
        QSignalSpy chosen(&t.messages(), &Messages::currencyChosen);
        t.messages().SelMoneda(CurrencyPurpose::Collection,
                               QStringLiteral("Debe establecer la moneda para seleccionar que Facturas Pagará"));
        QList<ScriptStep> steps;
        QString error;
        // The script waits for the chooser, then taps the pesos button.
        QVERIFY(parseScript(QStringLiteral("wait MonedaForm\ntap MXNBtn\n"), steps, error));
        // The driver runs its steps against the real window and shell and emits finished when
        // done.
        ScriptDriver currency(*t.window(), t.shell(), steps);
        QSignalSpy done(&currency, &ScriptDriver::finished);
        currency.start();
        QTRY_COMPARE(done.count(), 1);
        // The test expects 0 as the first argument of finished for a script that ran all its
        // steps.
        QCOMPARE(done.first().at(0).toInt(), 0);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().at(1).value<Currency>(), Currency::Pesos);

        t.messages().ShowMsg(QStringLiteral("Recibo"), QStringLiteral("Se genero exitosamente el Abono con Folio 12"),
                             Messages::Success);
        TestWindow::settle();
        // dump() is parsed as JSON. Its "message" object holds the shown message's title and kind,
        // and its "items" array lists the items by name.
        const QJsonObject dump = QJsonDocument::fromJson(currency.dump()).object();
        const QJsonObject message = dump.value(QStringLiteral("message")).toObject();
        QCOMPARE(message.value(QStringLiteral("title")).toString(), QStringLiteral("Recibo"));
        QCOMPARE(message.value(QStringLiteral("kind")).toInt(), 1);
        QStringList names;
        for (const QJsonValue& v : dump.value(QStringLiteral("items")).toArray())
            names << v.toObject().value(QStringLiteral("name")).toString();
        for (const char* name : {"msgForm", "msgTitulo", "msgCaption", "MsgImg1"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        // The Success message lists MsgImg1 among the items but not MsgImg2.
        QVERIFY(!names.contains(QStringLiteral("MsgImg2")));

        steps.clear();
        // The second script taps the picture, which closes the message, then presses Escape.
        QVERIFY(parseScript(QStringLiteral("tap MsgImg1\nkey Escape\n"), steps, error));
        ScriptDriver dismiss(*t.window(), t.shell(), steps);
        QSignalSpy dismissed(&dismiss, &ScriptDriver::finished);
        dismiss.start();
        QTRY_COMPARE(dismissed.count(), 1);
        QCOMPARE(dismissed.first().at(0).toInt(), 0);
        QVERIFY(!t.messages().msgVisible());
        QCOMPARE(t.nav().page(), TabEmpresa); // the Escape after it found no message: on the menu it does nothing
    }
};

QTEST_MAIN(OverlaysTest)
#include "tst_overlays.moc"
