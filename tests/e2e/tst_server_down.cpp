// The server goes away while the app is in use: a product search answers in
// plain Spanish through the real window (offscreen), and "Detalles" on the
// message box shows the technical text behind it.

#include "QuickItems.h"
#include "SandboxProcess.h"

#include "app/Application.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using korvel::testing::findItem;
using korvel::testing::typeInto;
using korvel::testing::SandboxProcess;

namespace {

// Milliseconds, for the waits that depend on a background task reaching the sandbox.
constexpr int kTaskTimeout = 20000;

// Joins the "text" property of the item and of all its descendants, depth first, one per line;
// items without text add empty lines.
QString allText(QQuickItem* root)
{
    QString out = root->property("text").toString();
    for (QQuickItem* child : root->childItems())
        out += u'\n' + allText(child);
    return out;
}

} // namespace

class ServerDownTest : public QObject {
    Q_OBJECT

private:
    // Looks in three places in turn: a child object with that name, the content item's tree, then
    // the items beside the content item, where the overlay sits; null when none has it.
    QQuickItem* item(const char* name) const
    {
        const QString n = QString::fromLatin1(name);
        if (auto* found = m_app->window()->findChild<QQuickItem*>(n))
            return found;
        if (QQuickItem* found = findItem(m_app->window()->contentItem(), n))
            return found;
        // The message box lives in the window's overlay.
        for (QQuickItem* child : m_app->window()->contentItem()->parentItem()->childItems())
            if (QQuickItem* found = findItem(child, n))
                return found;
        return nullptr;
    }
    void click(const char* name) const
    {
        QQuickItem* i = item(name);
        QVERIFY2(i && i->isVisible(), name);
        // The centre of the item is mapped to scene coordinates, because the click is sent to the
        // window.
        const QPoint center = i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
        QTest::mouseClick(m_app->window(), Qt::LeftButton, {}, center);
    }
    void type(const char* field, const QString& text) const
    {
        QQuickItem* i = item(field);
        QVERIFY2(i && i->isVisible(), field);
        QVERIFY2(typeInto(m_app->window(), i, text), field);
    }
    // Idle means the shell's task runner reports no work, so a finished request has already shown
    // its result.
    bool idle() const { return !m_app->shell().tasks()->busy(); }

private slots:
    void searchWithTheServerDownSaysSoInSpanish()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        QTemporaryDir docs;
        LaunchOptions o;
        o.documents = docs.path();
        m_app = std::make_unique<Application>(o);
        QVERIFY(m_app->start() && QTest::qWaitForWindowExposed(m_app->window()));
        Shell& shell = m_app->shell();

        type("DNS", sandbox.hostAndPort());
        click("OKBtn");
        click("IngresarBtn");
        // The sign-in screen counts as reached only once no task runs and no modal box covers it.
        QTRY_VERIFY_WITH_TIMEOUT(idle() && !shell.messages()->modalVisible() && item("SignInRect")->isVisible(),
                                 kTaskTimeout);
        // When a company picker shows, company 0 is set through the login controller instead of
        // through the screen.
        if (item("Empresa")->isVisible())
            shell.login()->start()->setCompany(0);
        type("iUser", QStringLiteral("demo"));
        type("iPass", QStringLiteral("demo"));
        click("SignInRectBTN");
        QTRY_VERIFY_WITH_TIMEOUT(idle() && shell.session()->isLogged(), kTaskTimeout);
        QTRY_VERIFY(item("ProductosLayout") && item("ProductosLayout")->isVisible());

        // Stopping the sandbox only after login makes the product search the first request to meet
        // a closed port.
        sandbox.stop();
        click("ProductosLayout");
        QTRY_VERIFY(item("Filtro") && item("Filtro")->isVisible());
        type("Filtro", QStringLiteral("martillo"));
        click("BuscarBtn");
        QTRY_VERIFY_WITH_TIMEOUT(idle() && shell.messages()->msgVisible(), kTaskTimeout);

        const QString plain =
            QStringLiteral("No se pudo conectar con el servidor: no acepta conexiones. Verifique que "
                           "el servicio esté en marcha y que la dirección en Configurar sea correcta.");
        // The shell's caption and the label on screen must both be "Error: " followed by the plain
        // Spanish text.
        QCOMPARE(shell.messages()->msgCaption(), QStringLiteral("Error: ") + plain);
        QTRY_VERIFY(item("msgCaption") && item("msgCaption")->isVisible());
        QCOMPARE(item("msgCaption")->property("text").toString(), QStringLiteral("Error: ") + plain);
        // Details stay hidden until the button is pressed; pressing it swaps caption and details.
        QVERIFY(!item("msgDetails")->isVisible());

        click("msgDetallesBtn");
        QTRY_VERIFY(item("msgDetails")->isVisible());
        QVERIFY(!item("msgCaption")->isVisible());
        const QString details = allText(item("msgDetails"));
        // The technical text keeps the network layer's own words.
        QVERIFY2(details.contains(QStringLiteral("Connection refused")), qPrintable(details));
        QCOMPARE(item("msgDetallesBtn")->property("text").toString(), QStringLiteral("Ocultar detalles"));

        // The next message opens with its own text, not the details of this one.
        click("msgDetallesBtn");
        QTRY_VERIFY(item("msgCaption")->isVisible());
        // The application is destroyed here, while the temporary documents folder and the sandbox
        // it used still exist.
        m_app.reset();
    }

private:
    // Held as a member so the item, click and type helpers can reach the window.
    std::unique_ptr<Application> m_app;
};

// The full test main, not the GUI-less one, because this test builds and shows the window itself.
QTEST_MAIN(ServerDownTest)
#include "tst_server_down.moc"
