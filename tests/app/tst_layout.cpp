// The frame at the sizes people use: a phone (481 x 1200), a desktop window
// (1280 x 800) and the smallest window (320 x 480). Content keeps a readable
// width, switches sit by their labels, tiles keep their shape, no text spills
// out of its box or the window, and the screenshot mode titles every page as
// the page titles itself.

#include "WindowTools.h"

#include <QTemporaryDir>

using namespace korvel;
using namespace korvel::Pages;
using korvel::testing::TestWindow;
using korvel::testing::walkItems;

namespace {

// Texts of the shown page (and the header) that do not fit their box or
// leave the window sideways.
QStringList spills(const TestWindow& t)
{
    QStringList found;
    const double width = t.window()->width();
    walkItems(t.window()->contentItem(), [&](QQuickItem* item) {
        // Hidden items and items without text are skipped.
        if (!item->isVisible() || item->property("text").toString().isEmpty())
            return;
        // A text field shown but not edited (a closed picker) cannot scroll:
        // what does not fit is cut.
        if (item->inherits("QQuickTextInput") && !item->isEnabled()
            && item->property("contentWidth").toDouble() > item->width() + 0.5)
            found << QStringLiteral("\"%1\" is cut").arg(item->property("text").toString().left(30));
        // Only Text items go on to the checks below; text inputs were only checked for a cut
        // closed picker.
        if (!item->inherits("QQuickText"))
            return;
        // A non-zero elide means the text is shortened to fit, so content wider than the box is
        // allowed.
        const bool elides = item->property("elide").toInt() != 0;
        const double contentWidth = item->property("contentWidth").toDouble();
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QString what = item->property("text").toString().left(30);
        // The 0.5 px tolerance absorbs rounding in the laid-out widths.
        if (!elides && contentWidth > item->width() + 0.5)
            found << QStringLiteral("\"%1\" is %2 wide in a box of %3").arg(what).arg(contentWidth).arg(item->width());
        // Only horizontal overflow is checked, with the scene box compared against the window
        // width.
        if (box.left() < -0.5 || box.right() > width + 0.5)
            found << QStringLiteral("\"%1\" leaves the window: %2..%3").arg(what).arg(box.left()).arg(box.right());
        // A text that is truncated without eliding is cut off with no visible sign.
        if (item->property("truncated").toBool() && !elides)
            found << QStringLiteral("\"%1\" is cut").arg(what);
    });
    return found;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void desktopKeepsAReadableWidth()
    {
        TestWindow t(true, QSize(1280, 800));
        QVERIFY(t.started);
        t.session().setVersionServicio(20192);
        t.logIn();
        QQuickItem* tabs = t.item("TabControl1");
        // The content column is 600 wide and centred: (1280 - 600) / 2 = 340.
        QCOMPARE(tabs->width(), 600.0);
        QCOMPARE(tabs->mapToScene(QPointF(0, 0)).x(), 340.0);
        // The tiles keep a phone's shape instead of stretching.
        QQuickItem* tile = t.item("CobranzaLayout");
        QCOMPARE(tile->width(), 300.0);
        QCOMPARE(tile->height(), 120.0);

        // Switches sit right after their labels, lined up.
        t.nav().ConfigurarBtnClick();
        TestWindow::settle(300);
        QList<double> columns;
        for (const char* name :
             {"SwitchUser", "DarkMode", "Con_Impuestos", "CopiaPedido", "ReadBC", "ImageExp", "CatalogoAutoSw"}) {
            QQuickItem* control = t.item(name);
            QVERIFY2(control && control->isVisible(), name);
            QQuickItem* row = control->parentItem();
            // The label is taken to be the row's first child.
            QQuickItem* label = row->childItems().constFirst();
            const double labelEnd = label->mapToScene(QPointF(label->width(), 0)).x();
            const double controlStart = control->mapToScene(QPointF(0, 0)).x();
            QVERIFY2(controlStart - labelEnd <= 24,
                     qPrintable(QStringLiteral("%1: %2 px from its label").arg(name).arg(controlStart - labelEnd)));
            columns << controlStart;
        }
        // Every switch must start at the same x as the first one: the count of values equal to the
        // first must equal the list size.
        QCOMPARE(std::count(columns.cbegin(), columns.cend(), columns.first()), columns.size());
    }

    void aLoneTileKeepsItsShape()
    {
        TestWindow t;
        QVERIFY(t.started);
        t.logIn(QStringLiteral("FT")); // clients only
        QQuickItem* tile = t.item("ClientesLayout");
        QVERIFY(tile->isVisible());
        // A lone tile stays half the grid's width and sits at its left edge.
        QCOMPARE(tile->width(), t.item("MenuGridPanelLayout")->width() / 2);
        QCOMPARE(tile->x(), 0.0);
    }

    void nothingSpillsAtAnySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(320, 480);
        QTest::newRow("phone") << QSize(481, 1200);
        QTest::newRow("desktop") << QSize(1280, 800);
    }

    void nothingSpillsAtAnySize()
    {
        QFETCH(QSize, size);
        TestWindow t(true, size);
        QVERIFY(t.started);
        QStringList found;
        auto look = [&](const QString& screen) {
            TestWindow::settle(300);
            for (const QString& s : spills(t))
                found << screen + QStringLiteral(": ") + s;
        };
        look(QStringLiteral("welcome"));
        StartScreen& start = *t.shell().login()->start();
        // A long company name, user and branch give the pages text that must wrap or elide to fit.
        start.setCompanies({QStringLiteral("Distribuidora Korvel del Bajío, S.A. de C.V."), QStringLiteral("Sur")});
        start.setCompany(0);
        start.setPickerVisible(true);
        start.showSignIn();
        look(QStringLiteral("sign-in"));
        t.session().setVersionServicio(20192);
        t.logIn(QStringLiteral("TTTTTTTTTTTT"),
                QStringLiteral("Ferretería y Materiales para la Construcción del Noroeste/Almacén General Culiacán"));
        look(QStringLiteral("main-menu"));
        QQuickItem* trade = t.item("LabelComercial");
        // The trade name must wrap only below 600 px wide; desktop width is not checked.
        if (size.width() < 600)
            QVERIFY(trade->property("lineCount").toInt() > 1); // the long trade name wraps
        t.nav().ConfigurarBtnClick();
        look(QStringLiteral("settings"));
        t.messages().ShowMsg(QStringLiteral("Inicio de Sesión"),
                             QStringLiteral("Ultimo Error: El usuario demo no tiene acceso al módulo de cobranza "
                                            "Connection refused"),
                             Messages::Error);
        look(QStringLiteral("message"));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void screenshotShowsThePagesOwnTitle_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("main-menu") << "TabEmpresa"
                                   << "Menú Principal";
        QTest::newRow("products") << "TabListaPro"
                                  << "Productos";
        QTest::newRow("printer") << "TabPrinter"
                                 << "Impresora Bluetooth";
        QTest::newRow("sale-review") << "TabRevisa"
                                     << "Revision de Cuenta";
        QTest::newRow("settings") << "TabURL"
                                  << "Configurar";
    }

    void screenshotShowsThePagesOwnTitle()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        // The temporary directory holds the documents and the screenshot, and is removed when the
        // test ends.
        QTemporaryDir dir;
        LaunchOptions o;
        o.documents = dir.path();
        o.screenshot = dir.filePath(QStringLiteral("s.png"));
        o.page = page;
        Application app(o);
        QVERIFY(app.start());
        // The screenshot run must return 0 and leave the requested page shown.
        QCOMPARE(app.takeScreenshot(), 0);
        QCOMPARE(app.shell().navigator()->pageName(), page);
        QCOMPARE(app.shell().navigator()->title(), title);
        // The toolbar label must show the same title the navigator reports.
        QCOMPARE(korvel::testing::findItem(app.window()->contentItem(), QStringLiteral("ToolBarLabel"))
                     ->property("text")
                     .toString(),
                 title);
    }

    void sizeOnTheCommandLine_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("desktop") << "1280x800" << true;
        // 320 x 480 is accepted, while 200 px wide, a non-numeric value and 100000 px wide are all
        // rejected.
        QTest::newRow("smallest") << "320x480" << true;
        QTest::newRow("too-small") << "200x480" << false;
        QTest::newRow("not-a-size") << "grande" << false;
        QTest::newRow("huge") << "100000x800" << false;
    }

    void sizeOnTheCommandLine()
    {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        LaunchOptions o;
        QString error;
        QCOMPARE(
            Application::parseArguments({QStringLiteral("korvel-movil"), QStringLiteral("--size"), value}, o, error),
            valid);
        // An error message is set exactly when parsing fails.
        QCOMPARE(error.isEmpty(), valid);
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
