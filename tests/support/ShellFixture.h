#pragma once
// The shell of a signed-in session without a window, for the tests of a
// feature's controllers: the settings and documents in a temporary folder, a
// pinned clock, and the service proxy answered in process (FakeService) or a
// real one (a sandbox).

#include "FakeService.h"

#include "platform/fake/FakeActions.h"
#include "shell/Documents.h"
#include "shell/Shell.h"
#include "shell/settings/Settings.h"

#include <QTemporaryDir>
#include <QTest>

namespace korvel::testing {

struct ShellFixture {
    explicit ShellFixture(Ikorvel* real = nullptr) : service(real ? *real : proxy.service) {}

    // Signs in: credentials, service build, grants and the company record.
    void signIn(const QString& user = QStringLiteral("demo"), const QString& pass = QStringLiteral("demo"),
                int build = 20192, const QString& urlPost = {})
    {
        Session& s = *shell.session();
        s.setCredentials(user, pass);
        s.setVersionServicio(build);
        UserGrant grant;
        grant.modulos = QStringLiteral("TTTTTTTTTTTT");
        s.setGrant(grant);
        CompanyInfo company;
        company.empresa.URL_Post = urlPost;
        s.setCompany(company);
        s.setLogged(true);
    }

    bool waitTasks(int ms = 20000) { return shell.tasks()->waitIdle(ms); }

    Messages& messages() { return *shell.messages(); }
    QString message() const { return m_messages->msgVisible() ? m_messages->msgCaption() : QString(); }

    QTemporaryDir dir;
    FakeProxy proxy;
    FakeService& fake = *proxy.fake;
    Ikorvel& service;
    Settings settings{dir.filePath(QStringLiteral("ZFKorvel.ini"))};
    FakeActions actions;
    Documents documents{dir.path(), actions};
    QDateTime now{QDate(2024, 3, 5), QTime(14, 22, 10)};
    Shell shell{settings, service, documents, [this] { return now; }};

private:
    Messages* m_messages = shell.messages();
};

} // namespace korvel::testing
