#pragma once
// The whole application without a window, for the tests of the feature
// screens: the shell and every feature controller, the settings and the
// documents in a temporary folder, and a desktop that records what it is
// asked to open instead of opening it.

#include "app/Features.h"
#include "platform/desktop/DesktopActions.h"
#include "platform/fake/FakeLauncher.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Shell.h"
#include "shell/settings/Settings.h"

#include <QTemporaryDir>
#include <QTest>

namespace korvel::testing {

struct AppParts {
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("ZFKorvel.ini"))};
    Ikorvel service;
    FakeLauncher launcher;
    DesktopActions actions{launcher};
    Documents documents{dir.path(), actions};
    Shell shell{settings, service, documents};
    Features features{shell};
    Navigator& nav = *shell.navigator();
    Session& session = *shell.session();
    Messages& messages = *shell.messages();
    Handoffs& handoffs = *shell.handoffs();

    // Waits until no task runs; false when one still does after `ms`.
    bool idle(int ms = 20000)
    {
        return QTest::qWaitFor([&] { return !shell.tasks()->busy(); }, ms) && shell.tasks()->waitIdle(ms);
    }

    // Logs in through the start screen against the server described at `descriptionUrl`.
    bool logIn(const QString& descriptionUrl, const QString& user = QStringLiteral("demo"),
               const QString& pass = QStringLiteral("demo"))
    {
        settings.setURLWSDL(descriptionUrl);
        shell.login()->IngresarBtnClick();
        if (!idle())
            return false;
        shell.login()->start()->setUser(user);
        shell.login()->start()->setPass(pass);
        shell.login()->LoginBtnClick();
        if (!idle())
            return false;
        messages.MsgImg1Click();
        return session.isLogged();
    }

    // Signed in without a server, with every module granted.
    void grantAll(UserGrant grant = {})
    {
        grant.modulos = QStringLiteral("TTTTTTTTTTTT");
        session.setGrant(grant);
        session.setLogged(true);
    }

    // The text of the message box, or nothing while none shows.
    QString message() const { return messages.msgVisible() ? messages.msgCaption() : QString(); }
};

} // namespace korvel::testing
