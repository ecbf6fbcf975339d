// korvel-movil [--documents DIR] [--size WxH] [--screenshot FILE.png [--page OBJECTNAME] | --script FILE]

#include "app/Application.h"
#include "platform/files/PrivateFiles.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Charts need a QApplication, not a QGuiApplication.
    // Everything written from here on (settings, draft, documents, the
    // outbox) is the user's alone.
    korvel::restrictNewFilesToOwner();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel Móvil"));
    QApplication::setOrganizationName(QStringLiteral("Korvel"));

    korvel::LaunchOptions options;
    QString error;
    if (!korvel::Application::parseArguments(app.arguments(), options, error)) {
        std::fprintf(stderr,
                     "korvel-movil: %s\nusage: korvel-movil [--documents DIR] [--size WxH] [--screenshot FILE.png "
                     "[--page OBJECTNAME] | --script FILE]\n",
                     qPrintable(error));
        return 2;
    }
    korvel::Application korvel(options);
    if (!korvel.start())
        return 1;
    if (!options.screenshot.isEmpty())
        return korvel.takeScreenshot();
    if (!options.script.isEmpty() && !korvel.playScript())
        return 1;
    return app.exec();
}
