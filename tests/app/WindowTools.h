#pragma once
// The real window, offscreen, for tests: started in its own documents folder
// (configured or on first run, at a chosen size), items found by objectName
// through the item tree (popups included), taps, swipes and keys as a user
// makes them.

#include "app/Application.h"
#include "shell/settings/Settings.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace korvel::testing {

// By objectName; the first one shown when several carry the name.
inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    QQuickItem* first = nullptr;
    QQuickItem* shown = nullptr;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item || shown)
            return;
        if (item->objectName() == name) {
            if (!first)
                first = item;
            if (item->isVisible())
                shown = item;
        }
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    return shown ? shown : first;
}

// Every item under root (root included), depth first.
inline void walkItems(QQuickItem* root, const std::function<void(QQuickItem*)>& visit)
{
    if (!root)
        return;
    visit(root);
    for (QQuickItem* child : root->childItems())
        walkItems(child, visit);
}

class TestWindow {
    QTemporaryDir m_dir; // first: it outlives the application

public:
    // configured: the settings file names a service address, so the start
    // screen shows (else the first-run settings screen). size: the window's.
    explicit TestWindow(bool configured = true, QSize size = {}, const QString& address = {})
    {
        if (configured) {
            QFile ini(m_dir.filePath(QStringLiteral("ZFKorvel.ini")));
            if (ini.open(QIODevice::WriteOnly)) {
                const QString url =
                    address.isEmpty() ? QStringLiteral("http://127.0.0.1:1/WSKorvel.dll/wsdl/Ikorvel") : address;
                ini.write("[AppMovil]\r\nWSDL=" + url.toUtf8() + "\r\n");
            }
        }
        LaunchOptions o;
        o.documents = m_dir.path();
        o.size = size;
        app = std::make_unique<Application>(o);
        started = app->start() && QTest::qWaitForWindowExposed(app->window());
        if (started)
            QTest::qWait(100);
    }

    QQuickWindow* window() const { return app->window(); }
    Shell& shell() const { return app->shell(); }
    Navigator& nav() const { return *app->shell().navigator(); }
    Messages& messages() const { return *app->shell().messages(); }
    TaskRunner& tasks() const { return *app->shell().tasks(); }
    Session& session() const { return *app->shell().session(); }

    QQuickItem* item(const QString& name) const { return findItem(window()->contentItem(), name); }
    QQuickItem* item(const char* name) const { return item(QString::fromLatin1(name)); }
    bool shown(const char* name) const
    {
        QQuickItem* i = item(name);
        return i && i->isVisible() && i->opacity() > 0;
    }
    QPoint centre(QQuickItem* i) const { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    void click(QPoint at) const { QTest::mouseClick(window(), Qt::LeftButton, {}, at); }
    void click(const char* name) const
    {
        QQuickItem* i = item(name);
        QVERIFY2(i && i->isVisible(), name);
        click(centre(i));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::keyClick(window(), Qt::Key(key), modifiers);
    }
    // Letters typed into whatever has the key focus.
    void typeText(const QString& text) const
    {
        for (QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }
    // A finger dragged from `from` to `to` in small steps.
    void swipe(QPoint from, QPoint to) const
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window(), from + (to - from) * i / 10, 10);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, to, 10);
    }
    static void settle(int ms = 400) { QTest::qWait(ms); }

    // Logged in with these grants, the main menu prepared and shown.
    void logIn(const QString& modulos = QStringLiteral("TTTTTTTTTTTT"), const QString& tradeName = {})
    {
        UserGrant grant;
        grant.modulos = modulos;
        session().setGrant(grant);
        CompanyInfo company;
        company.empresa.Nombre = QStringLiteral("DISTRIBUIDORA DEL NORTE SA DE CV");
        company.tradeNameShown = tradeName.isEmpty() ? QStringLiteral("Korvel Norte/Almacén Central") : tradeName;
        session().setCompany(company);
        session().setLogged(true);
        shell().login()->PrepararMenus();
        settle(200);
    }

    std::unique_ptr<Application> app;
    bool started = false;
};

} // namespace korvel::testing
