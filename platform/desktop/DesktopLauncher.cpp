#include "platform/desktop/DesktopLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace korvel {

namespace {

// Whether the desktop names a program for addresses of `scheme` ("mailto");
// true where it cannot tell. Without one the mail tool starts, fails, and
// nothing shows: asked before starting it.
bool desktopHasHandler(const QString& scheme)
{
    static const QString tool = QStringLiteral("xdg-mime");
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return true; // not a desktop that says
    QProcess query;
    query.start(tool,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    if (!query.waitForFinished(2000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(500);
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

const QString kMailScheme = QStringLiteral("mailto");

} // namespace

bool SystemLauncher::openUrl(const QUrl& url)
{
    if (!url.isValid() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    if (url.scheme() == kMailScheme && !desktopHasHandler(kMailScheme))
        return false;
    return QDesktopServices::openUrl(url);
}

bool SystemLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    // The mail tool with no mail program to hand the mail to cannot open it.
    if (program == u"xdg-email" && !desktopHasHandler(kMailScheme))
        return false;
    return QProcess::startDetached(program, arguments);
}

bool SystemLauncher::hasProgram(const QString& program) const
{
    return !program.isEmpty() && !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace korvel
