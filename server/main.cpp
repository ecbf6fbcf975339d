// korvel-sandbox [--port N] [--db FILE] [--reset] [--build N] [--single-company]
//                [--idle-timeout SECONDS] [--login-lock SECONDS] [--catalogue N]
//
// The sandbox back office: the Ikorvel service on 127.0.0.1 over demo data
// in SQLite. Its first line on stdout names the service description address.

#include "server/SandboxServer.h"

#include <QCoreApplication>

#include <cstdio>

using namespace korvel::sandbox;

namespace {

// Exits with status 2 for any bad argument, which sets it apart from status 1 for a server that
// fails to start.
int usage(const char* why)
{
    std::fprintf(
        stderr,
        "korvel-sandbox: %s\nusage: korvel-sandbox [--port N] [--db FILE] [--reset] [--build N] [--single-company]\n"
        "                      [--idle-timeout SECONDS] [--login-lock SECONDS] [--catalogue N]\n",
        why);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SandboxOptions options;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the following argument as the value and moves i past it, so the value is not read
        // again as an option; it returns false at the end of the list.
        auto next = [&](QString& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString value;
        bool ok = true;
        if (a == u"--port") {
            ok = next(value);
            // If next fails, value stays empty and toInt clears ok, so a missing value and a
            // non-number both end in usage; port 0 is within the range.
            const int port = value.toInt(&ok);
            ok = ok && port >= 0 && port <= 65535;
            options.port = quint16(port);
        } else if (a == u"--db") {
            ok = next(options.database);
        } else if (a == u"--reset") {
            options.reset = true;
        } else if (a == u"--build") {
            ok = next(value);
            options.build = value.toInt(&ok);
        } else if (a == u"--idle-timeout") {
            ok = next(value);
            options.idleTimeoutSeconds = value.toInt(&ok);
            // Each numeric option has a range: idle timeout 1 to 3600, login lock 0 to 3600,
            // catalogue 1 to 200000; any integer passes for --build.
            ok = ok && options.idleTimeoutSeconds >= 1 && options.idleTimeoutSeconds <= 3600;
        } else if (a == u"--login-lock") {
            ok = next(value);
            options.loginLockSeconds = value.toInt(&ok);
            ok = ok && options.loginLockSeconds >= 0 && options.loginLockSeconds <= 3600;
        } else if (a == u"--catalogue") {
            ok = next(value);
            options.catalogueSize = value.toInt(&ok);
            ok = ok && options.catalogueSize >= 1 && options.catalogueSize <= 200000;
        } else if (a == u"--single-company") {
            options.singleCompany = true;
        } else {
            // The first unknown argument stops the parse, even if later ones are valid.
            return usage(qPrintable(QStringLiteral("unknown argument ") + a));
        }
        if (!ok)
            return usage(qPrintable(QStringLiteral("bad value for ") + a));
    }
    SandboxServer server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "korvel-sandbox: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(server.descriptionUrl()));
    // stdout may be fully buffered when it is a pipe, so the flush makes the address line readable
    // at once, before exec() blocks.
    std::fflush(stdout);
    return app.exec();
}
