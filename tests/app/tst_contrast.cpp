// Colours that read: the WCAG contrast ratio of the theme's text colours on
// the backgrounds they are drawn on, and of every text the shell's screens
// and overlays actually draw, measured on the rendered window against the
// background pixels around it. Normal text needs 4.5:1, large text (24 px,
// or 19 px bold) 3:1; disabled controls are exempt.

#include "SandboxProcess.h"
#include "WindowTools.h"

#include <QHash>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QThread>

#include <atomic>
#include <cmath>

using namespace korvel;
using namespace korvel::Pages;
using korvel::testing::SandboxProcess;
using korvel::testing::TestWindow;
using korvel::testing::walkItems;

namespace {

// Converts one sRGB channel in 0..1 to linear light using the WCAG relative-luminance rule. Values
// up to 0.03928 use the straight segment, so 0.02 gives about 0.00155. Larger values use the power
// curve, so 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    // Weights the linear channels by the eye's sensitivity, so white gives 1.0 and black 0. A mid
    // grey of 0.5 on every channel gives about 0.214.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour always goes on top, so argument order does not matter and the result runs
    // from 1 to 21. White on black gives 1.05 / 0.05 = 21, and white on 0.5 grey gives 1.05 /
    // 0.264, about 3.98.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` drawn with `alpha` over an opaque `below`.
QColor over(const QColor& top, double alpha, const QColor& below)
{
    // Blends straight in sRGB values, not in linear light, and the result is opaque. Black at
    // alpha 0.5 over white gives about #808080.
    return QColor::fromRgbF(float(top.redF() * alpha + below.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

double effectiveOpacity(const QQuickItem* item)
{
    // Qt Quick multiplies opacity down the tree, so the product up to the root is what is
    // rendered. An item at 0.5 inside a parent at 0.5 shows at 0.25.
    double o = 1;
    for (const QQuickItem* i = item; i; i = i->parentItem())
        o *= i->opacity();
    return o;
}

// What the user sees of the item: its box cut by every clipping ancestor.
QRectF visibleBox(const QQuickItem* item)
{
    // Scene coordinates are used because the callers index the grabbed window image with this box.
    QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem* i = item->parentItem(); i; i = i->parentItem())
        if (i->clip())
            box &= i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
    return box;
}

// The colour most pixels of the box have: the background behind the text.
QColor dominant(const QImage& shot, const QRect& box)
{
    // Every pixel of the box is counted. Alpha is forced to opaque so the same RGB value is
    // counted as one colour.
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    // Starting at -1 means the first colour seen always wins the first comparison. On a tie, the
    // colour kept depends on QHash iteration order. The callers only pass boxes of at least 4 x 4,
    // so the count is never empty.
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

// A disabled control's text is exempt; the closed picker's text field counts
// as its (enabled) picker.
bool exempt(const QQuickItem* item)
{
    const QQuickItem* owner = item;
    // A text whose direct parent is a combo box takes that combo box's enabled state, not its own.
    if (item->parentItem() && item->parentItem()->inherits("QQuickComboBox"))
        owner = item->parentItem();
    // Only disabled owners are exempt; anything enabled is measured.
    return !owner->isEnabled();
}

// The layer the user reads: the top open popup, else the window below the overlays.
QQuickItem* readableLayer(QQuickWindow* window)
{
    QQuickItem* top = nullptr;
    // Among the visible popup items, the one with the highest z is chosen. Because of >=, a later
    // item with equal z replaces an earlier one.
    walkItems(window->contentItem(), [&](QQuickItem* i) {
        if (i->inherits("QQuickPopupItem") && i->isVisible() && (!top || i->z() >= top->z()))
            top = i;
    });
    // This is null when no popup is shown, and callers then walk the whole window.
    return top;
}

// Every text shown on the readable layer with a contrast below its need.
QStringList lowContrast(const TestWindow& t, const QString& screen)
{
    QQuickWindow* w = t.window();
    // The grab is converted to RGB32 so that pixel() returns a full 0xffRRGGBB value for every
    // pixel.
    const QImage shot = w->grabWindow().convertToFormat(QImage::Format_RGB32);
    QQuickItem* layer = readableLayer(w);
    QStringList found;
    int measured = 0;
    walkItems(layer ? layer : w->contentItem(), [&](QQuickItem* item) {
        const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextInput");
        // Skips anything that is not text, is hidden, renders at under 1 % opacity, or belongs to
        // a disabled control.
        if (!isText || !item->isVisible() || effectiveOpacity(item) < 0.01 || exempt(item))
            return;
        // When no popup is the readable layer, text under the window's overlay is skipped, so only
        // the page below it is measured.
        for (const QQuickItem* i = item; i; i = i->parentItem())
            if (!layer && i->inherits("QQuickOverlay"))
                return;
        const QString text = item->property("text").toString().trimmed();
        // Empty texts are skipped. So are text inputs whose echoMode is not 0 (Normal), since they
        // show a mask instead of their text.
        if (text.isEmpty() || (item->inherits("QQuickTextInput") && item->property("echoMode").toInt() != 0))
            return;
        const QRect box = visibleBox(item).toAlignedRect().intersected(shot.rect());
        // Boxes under 4 px in either direction have too few pixels for a background count.
        if (box.width() < 4 || box.height() < 4)
            return;
        // This relies on the glyphs covering fewer pixels of their own box than the background
        // does.
        const QColor background = dominant(shot, box);
        const QColor colour = item->property("color").value<QColor>();
        // The colour's own alpha and the inherited opacity combine into one blend. Black text at
        // opacity 0.5 on white is drawn as about #808080 and measures about 3.98:1.
        const QColor drawn = over(colour, colour.alphaF() * effectiveOpacity(item), background);
        const QFont font = item->property("font").value<QFont>();
        // When no pixel size is set, points are converted at 96 dpi, so 12 pt gives 16 px and 18
        // pt gives 24 px.
        const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        // 24 px and 18.66 px are 18 pt and 14 pt at 96 dpi. So 20 px bold text is large and needs
        // only 3:1, while 20 px regular text needs 4.5:1.
        const bool large = px >= 24 || (font.bold() && px >= 18.66);
        const double ratio = contrast(drawn, background);
        // Counts every text that reached a measurement, whether it passes or not.
        ++measured;
        if (ratio < (large ? 3.0 : 4.5))
            found << QStringLiteral("%1: \"%2\" %3 on %4: %5:1")
                         .arg(screen, text.left(40), drawn.name(), background.name())
                         .arg(ratio, 0, 'f', 2);
    });
    // A screen with nothing measured is itself a failure. This stops a wrong layer or an empty
    // grab from passing silently.
    if (measured == 0)
        found << screen + QStringLiteral(": no text measured");
    return found;
}

// Where an item was declared: the QML file of its creation context.
QString declaredIn(const QQuickItem* item)
{
    const QQmlContext* context = qmlContext(item);
    // Items created without a QML context give an empty string.
    return context ? context->baseUrl().toString() : QString();
}

bool tappable(const QQuickItem* item)
{
    // Buttons and combo boxes count directly. Other items count when they hold a TapHandler or
    // MouseArea child, or are a MouseArea themselves.
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox"))
        return true;
    for (const QObject* child : item->children())
        if (child->inherits("QQuickTapHandler") || child->inherits("QQuickMouseArea"))
            return true;
    return item->inherits("QQuickMouseArea");
}

// Every enabled tappable item shown on the readable layer smaller than a
// finger (48 x 48), by the file that declares it.
QStringList smallTargets(const TestWindow& t, const QString& screen)
{
    QQuickWindow* w = t.window();
    QQuickItem* layer = readableLayer(w);
    const QRectF window(0, 0, w->width(), w->height());
    QStringList found;
    walkItems(layer ? layer : w->contentItem(), [&](QQuickItem* item) {
        // Disabled items are skipped here because they cannot be tapped, not only because they are
        // exempt from contrast.
        if (!item->isVisible() || !item->isEnabled() || effectiveOpacity(item) < 0.01 || !tappable(item))
            return;
        // Stops at the first ancestor that is hidden or that belongs to the overlay while no popup
        // is open.
        for (const QQuickItem* i = item; i; i = i->parentItem())
            if ((!layer && i->inherits("QQuickOverlay")) || !i->isVisible())
                return;
        // Only what the user can reach: at least part of it inside the window and its clips.
        if (!(visibleBox(item) & window).isValid())
            return;
        // The 47.5 threshold lets fractional sizes that round to 48 pass.
        if (item->width() >= 47.5 && item->height() >= 47.5)
            return;
        // The label shown in a report is the objectName if set, else the quoted text, else the
        // class name.
        QString name = item->objectName();
        const QString text = item->property("text").toString();
        if (name.isEmpty())
            name = text.isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                  : QLatin1Char('"') + text + QLatin1Char('"');
        found << QStringLiteral("%1: %2 %3 x %4 (%5)")
                     .arg(screen, name)
                     .arg(item->width(), 0, 'f', 0)
                     .arg(item->height(), 0, 'f', 0)
                     .arg(declaredIn(item).section(QStringLiteral("/Korvel/"), 1));
    });
    return found;
}

// Disabled buttons whose face is not the one disabled look of the window
// (they would pass for buttons that act).
QStringList disabledLookingEnabled(const TestWindow& t, const QString& screen, const QColor& disabledFace)
{
    QQuickWindow* w = t.window();
    const QImage shot = w->grabWindow().convertToFormat(QImage::Format_RGB32);
    QQuickItem* layer = readableLayer(w);
    QStringList found;
    walkItems(layer ? layer : w->contentItem(), [&](QQuickItem* item) {
        // Only non-flat disabled buttons are checked, since a flat button draws no face to
        // compare.
        if (!item->inherits("QQuickButton") || item->isEnabled() || !item->isVisible()
            || item->property("flat").toBool() || effectiveOpacity(item) < 0.01)
            return;
        for (const QQuickItem* i = item; i; i = i->parentItem())
            if ((!layer && i->inherits("QQuickOverlay")) || !i->isVisible())
                return;
        // As with text, boxes under 4 px in either direction are skipped.
        const QRect box = visibleBox(item).toAlignedRect().intersected(shot.rect());
        if (box.width() < 4 || box.height() < 4)
            return;
        const QColor face = dominant(shot, box);
        // Takes the largest difference over the three channels. A face of #d0d0d0 against a
        // disabled face of #c0c0c0 gives 16, which is above 12 and so is reported.
        const int off =
            std::max({std::abs(face.red() - disabledFace.red()), std::abs(face.green() - disabledFace.green()),
                      std::abs(face.blue() - disabledFace.blue())});
        if (off > 12)
            found << QStringLiteral("%1: %2 is disabled but shows %3").arg(screen, item->objectName(), face.name());
    });
    return found;
}

} // namespace

// Qt Test runs each private slot as a test function. Each slot ending in _data supplies the rows
// for the slot of the same name.
class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    void themePairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("background");
        QTest::addColumn<double>("need");
        // Each row is named "fg-on-bg" and needs 4.5:1 unless a need is passed.
        auto pair = [](const char* fg, const char* bg, double need = 4.5) {
            QTest::newRow(qPrintable(QStringLiteral("%1-on-%2").arg(fg, bg))) << fg << bg << need;
        };
        // Three text colours on five page backgrounds make 15 rows.
        for (const char* bg : {"surface", "backgroundTop", "backgroundBottom", "background", "panel"}) {
            pair("text", bg);
            pair("secondaryText", bg);
            pair("link", bg);
        }
        pair("textOnAccent", "accentStrong");
        pair("toolbarText", "toolbar");
        pair("tileText", "tile60");    // the tile: its colour at 60 % over the page
        pair("text", "focus");         // selected text
        pair("focus", "surface", 3.0); // the focus ring against the page
    }

    void themePairs()
    {
        QFETCH(QString, text);
        QFETCH(QString, background);
        QFETCH(double, need);
        TestWindow t;
        QVERIFY(t.started);
        QQmlComponent component(&t.app->engine());
        // The Theme singleton is exposed as a property of a throwaway object, so its colours can
        // be read by name through the meta-object.
        component.setData("import QtQuick\nimport Korvel.Shell\nQtObject { property QtObject theme: Theme }",
                          QUrl(QStringLiteral("qrc:/theme.qml")));
        // The holder object is owned here and deleted at the end of the test.
        std::unique_ptr<QObject> holder(component.create());
        QVERIFY2(holder, qPrintable(component.errorString()));
        QObject* theme = holder->property("theme").value<QObject*>();
        QVERIFY(theme);
        auto colour = [&](const QString& name) {
            // tile60 is not a Theme property. It is built as tile blended at 0.6 over
            // backgroundBottom.
            if (name == u"tile60")
                return over(theme->property("tile").value<QColor>(), 0.6,
                            theme->property("backgroundBottom").value<QColor>());
            const QVariant v = theme->property(name.toLatin1().constData());
            return v.value<QColor>();
        };
        const double ratio = contrast(colour(text), colour(background));
        QVERIFY2(ratio >= need,
                 qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text, background).arg(ratio, 0, 'f', 2)));
    }

    // The screens and overlays of the shell as rendered.
    void everyTextReads()
    {
        TestWindow t;
        QVERIFY(t.started);
        QStringList low;
        // Each look settles first, 450 ms by default, then adds that screen's failures to the
        // shared list.
        auto look = [&](const QString& screen, int wait = 450) {
            TestWindow::settle(wait);
            low += lowContrast(t, screen);
        };
        look(QStringLiteral("welcome"));

        StartScreen& start = *t.shell().login()->start();
        // Two companies with the second one selected give the sign-in screen a filled picker to
        // measure.
        start.setCompanies({QStringLiteral("DISTRIBUIDORA DEL NORTE"), QStringLiteral("FERRETERA DEL SUR")});
        start.setCompany(1);
        start.setPickerVisible(true);
        start.showSignIn();
        look(QStringLiteral("sign-in"));
        // Opening the picker's popup makes its list the top visible popup, so the next look
        // measures it.
        QObject* popup = t.item("Empresa")->property("popup").value<QObject*>();
        QVERIFY(popup);
        QMetaObject::invokeMethod(popup, "open");
        look(QStringLiteral("open-picker"));
        // The picker is closed and settled so that the following screens are not measured against
        // its popup.
        QMetaObject::invokeMethod(popup, "close");
        TestWindow::settle(200);

        t.nav().setDrawerOpen(true);
        look(QStringLiteral("side-menu-logged-out"));
        t.nav().setDrawerOpen(false);
        TestWindow::settle(300);

        t.session().setVersionServicio(20192);
        t.logIn();
        look(QStringLiteral("main-menu"));
        t.nav().setDrawerOpen(true);
        look(QStringLiteral("side-menu"));
        t.nav().ConfigurarBtnClick();
        look(QStringLiteral("settings"));

        // Shows each of the message kinds 0, 1 and 2 in turn. Each is measured, then MsgImg1Click
        // is called before the next one is shown.
        for (int kind : {0, 1, 2}) {
            t.messages().ShowMsg(QStringLiteral("Información"), QStringLiteral("Configuración guardada exitosamente"),
                                 kind);
            look(QStringLiteral("message-%1").arg(kind));
            t.messages().MsgImg1Click();
        }
        t.messages().SelMoneda(CurrencyPurpose::Order,
                               QStringLiteral("Debe establecer la moneda para el nuevo pedido"));
        look(QStringLiteral("currency"));
        t.messages().MXNBtnClick();

        // Waits: the overlay alone, then the dialog over it offering "Cancelar".
        t.tasks().setLongWaitAfter(100);
        // The flag is atomic because the task's loop reads it while the test sets it, whatever
        // thread the task runs on.
        std::atomic_bool release{false};
        TaskPlan plan;
        plan.kind = TaskKind::Read;
        plan.waitMessage = QStringLiteral("Buscando, espere");
        // The task polls every 5 ms until released, which keeps it busy while its screen is
        // measured.
        auto waiting = [&](TaskContext&) {
            while (!release)
                QThread::msleep(5);
        };
        QVERIFY(t.tasks().start(plan, waiting));
        look(QStringLiteral("busy-overlay"));
        release = true;
        // The first task must have ended before the flag is lowered again. Otherwise it would keep
        // spinning alongside the second task.
        QVERIFY(t.tasks().waitIdle(5000));
        release = false;
        plan.dialogMessage = QStringLiteral("Buscar");
        QVERIFY(t.tasks().start(plan, waiting));
        look(QStringLiteral("activity-dialog"));
        release = true;
        QVERIFY(t.tasks().waitIdle(5000));

        // Failures from every screen are reported together in one message.
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
    }

    // Every control a page may use, as the window's style draws it: a finger
    // high and wide, and so are its own tappable parts (the minus and plus of
    // a spin box, the rows of an open picker).
    void controlsAreFingerSized_data()
    {
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<QString>("part");
        // An empty part means the control itself is measured.
        auto row = [](const char* name, const char* declaration, const char* part = "") {
            QTest::newRow(name) << QString::fromLatin1(declaration) << QString::fromLatin1(part);
        };
        row("Button", "Button { text: \"OK\" }");
        row("Button-flat-icon", "Button { flat: true; icon.source: \"qrc:/Korvel/Shell/icons/ok.svg\" }");
        row("ToolButton", "ToolButton { text: \"<\" }");
        row("RoundButton", "RoundButton { text: \"+\" }");
        row("TabButton", "TabButton { text: \"A\" }");
        row("CheckBox", "CheckBox {}");
        row("RadioButton", "RadioButton {}");
        row("Switch", "Switch {}");
        row("ItemDelegate", "ItemDelegate { text: \"A\" }");
        row("SwipeDelegate", "SwipeDelegate { text: \"A\" }");
        row("CheckDelegate", "CheckDelegate { text: \"A\" }");
        row("MenuItem", "MenuItem { text: \"A\" }");
        // The small font checks that a field still reaches 48 px with text smaller than the
        // default.
        row("TextField", "TextField { font.pixelSize: 11 }");
        row("TextArea", "TextArea { width: 200 }");
        row("Slider", "Slider {}");
        row("ComboBox", "ComboBox { model: [\"A\", \"B\"] }");
        // A part names a property of the control: "popup" is the picker's list, and "down" and
        // "up" are the spin box buttons.
        row("ComboBox-rows", "ComboBox { model: [\"A\", \"B\"] }", "popup");
        row("SpinBox", "SpinBox {}");
        row("SpinBox-minus", "SpinBox {}", "down");
        row("SpinBox-plus", "SpinBox {}", "up");
    }

    void controlsAreFingerSized()
    {
        QFETCH(QString, declaration);
        QFETCH(QString, part);
        TestWindow t;
        QVERIFY(t.started);
        QQmlComponent component(&t.app->engine());
        component.setData(("import QtQuick\nimport QtQuick.Controls\n" + declaration).toUtf8(),
                          QUrl(QStringLiteral("qrc:/control.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* control = qobject_cast<QQuickItem*>(object.get());
        QVERIFY(control);
        // Parenting the control into the window puts it in the scene before it is measured.
        control->setParentItem(t.window()->contentItem());
        TestWindow::settle(50);
        QList<QQuickItem*> measured;
        if (part.isEmpty()) {
            measured << control;
        } else if (part == u"popup") {
            QObject* popup = control->property("popup").value<QObject*>();
            QVERIFY(popup);
            QMetaObject::invokeMethod(popup, "open");
            TestWindow::settle(300);
            // Collects every visible delegate in the window. With a two-entry model, exactly two
            // must appear.
            walkItems(t.window()->contentItem(), [&](QQuickItem* i) {
                if (i->inherits("QQuickItemDelegate") && i->isVisible())
                    measured << i;
            });
            QCOMPARE(measured.size(), 2);
        } else {
            // The spin box's down and up properties are objects, and their indicator item is the
            // part that is measured.
            QObject* button = control->property(part.toLatin1().constData()).value<QObject*>();
            QVERIFY(button);
            measured << button->property("indicator").value<QQuickItem*>();
        }
        for (QQuickItem* item : std::as_const(measured)) {
            QVERIFY(item);
            QVERIFY2(item->width() >= 48 && item->height() >= 48,
                     qPrintable(QStringLiteral("%1 x %2").arg(item->width()).arg(item->height())));
        }
    }

    // Every page as a user sees it, filled with the sandbox's data, at the
    // size of a phone and of a desktop window: every text reads, and at
    // phone size every tappable item is at least 48 x 48.
    void everyPageWithData_data()
    {
        QTest::addColumn<QSize>("size");
        // 481 px wide counts as a phone because it is under 600, so only this row checks target
        // sizes.
        QTest::newRow("phone") << QSize(481, 1200);
        QTest::newRow("desktop") << QSize(1280, 800);
    }

    void everyPageWithData()
    {
        QFETCH(QSize, size);
        const bool phone = size.width() < 600;
        SandboxProcess sandbox;
        QVERIFY2(sandbox.running(), qPrintable(sandbox.errors()));
        TestWindow t(true, size, sandbox.descriptionUrl());
        QVERIFY(t.started);
        Features& f = t.app->features();
        Navigator& nav = t.nav();
        auto idle = [&] {
            // Waits until busy() is false and waitIdle() succeeds, each with up to 60 s.
            return QTest::qWaitFor([&] { return !t.tasks().busy(); }, 60000) && t.tasks().waitIdle(60000);
        };
        QStringList low, small, lookAlike;
        QQmlComponent themeHolder(&t.app->engine());
        // The disabled-button colour is read from Theme in the same way themePairs reads its
        // colours.
        themeHolder.setData(
            "import QtQuick\nimport Korvel.Shell\nQtObject { property color face: Theme.disabledButton }",
            QUrl(QStringLiteral("qrc:/face.qml")));
        std::unique_ptr<QObject> holder(themeHolder.create());
        QVERIFY2(holder, qPrintable(themeHolder.errorString()));
        const QColor disabledFace = holder->property("face").value<QColor>();
        // KORVEL_SHOTS_DIR keeps what was measured, one picture per screen, to look at.
        const QString shots = qEnvironmentVariable("KORVEL_SHOTS_DIR");
        auto look = [&](const QString& screen) {
            QVERIFY2(idle(), qPrintable(screen));
            TestWindow::settle(450);
            if (!shots.isEmpty())
                t.window()->grabWindow().save(QStringLiteral("%1/%2-%3.png")
                                                  .arg(shots, QLatin1String(QTest::currentDataTag()),
                                                       QString(screen).replace(QLatin1Char(' '), QLatin1Char('-'))));
            // Unless a message is shown, the first word of the screen label must equal the current
            // page name. For example, "TabItem1 sign-in" checks page TabItem1.
            if (!t.messages().msgVisible()) // a message is its own screen, measured alone
                QCOMPARE(nav.pageName(), screen.section(QLatin1Char(' '), 0, 0));
            low += lowContrast(t, screen);
            lookAlike += disabledLookingEnabled(t, screen, disabledFace);
            if (phone)
                small += smallTargets(t, screen);
            // MsgImg1Click is called after every measurement, before the next screen.
            t.messages().MsgImg1Click();
        };

        look(QStringLiteral("TabItem1"));
        nav.ConfigurarBtnClick();
        look(QStringLiteral("TabURL"));
        nav.OKBtnClick(); // saves the same address and returns to the start screen
        QVERIFY(idle());
        t.messages().MsgImg1Click();
        t.shell().login()->IngresarBtnClick();
        QVERIFY(idle());
        look(QStringLiteral("TabItem1 sign-in"));
        t.shell().login()->start()->setUser(QStringLiteral("demo"));
        t.shell().login()->start()->setPass(QStringLiteral("demo"));
        t.shell().login()->LoginBtnClick();
        QVERIFY(idle());
        t.messages().MsgImg1Click();
        QVERIFY(t.session().isLogged());
        look(QStringLiteral("TabEmpresa"));

        nav.ArticulosBtnClick();
        ProductSearchController& products = *f.productSearch();
        // The search is set to the description mode before the filter text is entered.
        products.LPTipoChange(int(ProductSearchKind::Descripcion), false);
        products.setFilterText(QStringLiteral("martillo"));
        products.BuscarBtnClick();
        look(QStringLiteral("TabListaPro"));
        // At least one product must be found before the first one is opened.
        QVERIFY(products.count() > 0);
        products.MasBtnClick(0);
        look(QStringLiteral("TabPro"));

        nav.ClientesBtnClick();
        ClientSearchController& clients = *f.clientSearch();
        clients.setFilterText(QStringLiteral("castillo"));
        clients.BuscarCteBtnClick();
        look(QStringLiteral("TabListaCte"));
        QVERIFY(clients.count() > 0);
        // A copy of the first client found is kept for the collection screen later.
        const TCliente client = clients.ClientesBuscados().ArrayCliente.front();
        clients.MasBtnClick(0);
        look(QStringLiteral("TabCte"));
        f.clientFile()->HistoriaFacturasBtnClick();
        look(QStringLiteral("TabFacturas"));

        nav.MenuListaPedidos();
        look(QStringLiteral("TabListaPedido"));
        nav.NuevoBtnClick();
        look(QStringLiteral("TabPedido"));
        // Before a client, "Enviar Pedido" does nothing and looks it.
        QVERIFY(t.shown("EnviarPedidoBtn"));
        QVERIFY(!t.item("EnviarPedidoBtn")->isEnabled());

        nav.EmpresaBtnClick();
        nav.CobranzaBtnClick();
        // The collection screen is opened for that client, followed by the same MXNBtnClick that
        // the currency message gets in everyTextReads.
        f.collection()->ClienteCobroElegido(client);
        t.messages().MXNBtnClick();
        look(QStringLiteral("TabCobranza"));

        nav.EmpresaBtnClick();
        nav.TomaInventarioBtnClick();
        look(QStringLiteral("TabTI"));
        nav.EmpresaBtnClick();
        nav.MenuEstadistica();
        look(QStringLiteral("TabEstadisticaMenu"));
        f.dayView()->CargarSucursales(true);
        look(QStringLiteral("TabEstadistica"));
        nav.EmpresaBtnClick();
        nav.MenuEstadistica();
        f.yearView()->CargarEjercicioSem();
        look(QStringLiteral("TabEjer"));
        nav.EmpresaBtnClick();
        nav.MenuCompras();
        look(QStringLiteral("TabCompra"));
        nav.EmpresaBtnClick();
        nav.AutorizarPrecios();
        look(QStringLiteral("TabAuth"));
        nav.EmpresaBtnClick();
        nav.EntregaPedido();
        look(QStringLiteral("TabEntrega"));
        nav.EmpresaBtnClick();
        nav.RevisaCuenta();
        look(QStringLiteral("TabRevisa"));
        nav.EmpresaBtnClick();
        nav.PrinterSetupBtnClick();
        look(QStringLiteral("TabPrinter"));
        nav.setDrawerOpen(true);
        look(QStringLiteral("TabPrinter side-menu"));
        nav.setDrawerOpen(false);

        // The three lists are reported separately. The small-target list is only filled at phone
        // size.
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
        QVERIFY2(lookAlike.isEmpty(), qPrintable(lookAlike.join(QLatin1Char('\n'))));
        QVERIFY2(small.isEmpty(), qPrintable(small.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"
