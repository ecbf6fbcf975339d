/*
 * Launches things through the system: it opens URLs with the desktop services, starts detached
 * programs, and checks for programs on the search path and for URL-scheme handlers. When the
 * system cannot say whether a scheme has a handler, the check answers yes.
 */
#include "util/DesktopLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace korvel {

bool SystemLauncher::openUrl(const QUrl& url)
{
    // QDesktopServices needs a GUI application, so under a plain QCoreApplication the call is not
    // made and the result is false.
    if (!url.isValid() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(url);
}

bool SystemLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool SystemLauncher::hasProgram(const QString& program) const
{
    return !program.isEmpty() && !QStandardPaths::findExecutable(program).isEmpty();
}

bool SystemLauncher::hasHandler(const QString& scheme) const
{
    static const QString tool = QStringLiteral("xdg-mime");
    if (scheme.isEmpty())
        return false;
    if (!hasProgram(tool))
        return true; // not a desktop that says
    QProcess query;
    query.start(tool,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    // A timeout after two seconds, a crash or a nonzero exit leaves the answer unknown, so yes is
    // returned; kill and the short wait end the process before the QProcess is destroyed.
    if (!query.waitForFinished(2000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(500);
        return true;
    }
    // xdg-mime prints the registered handler, so empty output means no handler is registered for
    // the scheme.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace korvel
