// Time from process start to the first frame of the window, offscreen, on a
// clean documents folder, against the time the same process then takes to
// open the main menu (from the call to its first frame): the medians of 5
// fresh processes and their ratio.
//
//   bench-startup-time

#include "app/Application.h"
#include "shell/Navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes the vector by value so sorting leaves the caller's list untouched; with 5 entries it
// returns index 2, the middle one, and with an even count it returns the upper of the two middle
// values.
long long median(std::vector<long long> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int once(int argc, char** argv, const QElapsedTimer& sinceStart)
{
    // Set before QApplication is built, because the platform plugin is chosen in its constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every time in this child comes from the timer started at the top of main(), so process
    // start-up before main() is not included.
    const long long appMade = sinceStart.elapsed();
    korvel::LaunchOptions options;
    options.documents = QString::fromLocal8Bit(argv[2]);
    korvel::Application korvel(options);
    const long long partsMade = sinceStart.elapsed();
    if (!korvel.start())
        return 1;
    const long long started = sinceStart.elapsed();
    long long firstFrame = -1;
    QElapsedTimer menu;
    // frameSwapped fires for every frame, so this handler sees the first frame, then ignores
    // frames until the menu timer runs.
    QObject::connect(korvel.window(), &QQuickWindow::frameSwapped, &app, [&] {
        if (firstFrame < 0) {
            firstFrame = sinceStart.elapsed();
            // The next frame shows the main menu.
            QMetaObject::invokeMethod(
                &app,
                [&] {
                    menu.start();
                    korvel.shell().navigator()->EmpresaBtnClick();
                    korvel.window()->update();
                },
                Qt::QueuedConnection);
            return;
        }
        if (!menu.isValid())
            return;
        // The parent accepts exactly these five figures, separated by spaces: first frame, menu,
        // QApplication, the parts, and start().
        std::printf("%lld %lld %lld %lld %lld\n", firstFrame, static_cast<long long>(menu.elapsed()), appMade,
                    partsMade - appMade, started - partsMade);
        app.quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // A child run is this same binary called with --once and a documents folder; any other
    // arguments run the five-child loop.
    if (argc == 3 && QByteArray(argv[1]) == "--once")
        return once(argc, argv, sinceStart);
    QCoreApplication app(argc, argv);
    std::vector<long long> firstFrames, menus, apps, parts, windows, frames;
    for (int i = 0; i < 5; ++i) {
        // A new temporary folder for each run gives the child a clean documents folder; it is
        // removed at the end of the iteration.
        QTemporaryDir dir;
        QProcess p;
        QElapsedTimer outside;
        outside.start();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), dir.path()});
        p.waitForFinished(60000);
        const long long wall = outside.elapsed();
        const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
        // One failed child stops the whole benchmark, so the medians always cover five runs.
        if (p.exitCode() != 0 || figures.size() != 5) {
            std::fprintf(stderr, "run %d failed: %s\n", i + 1, p.readAllStandardError().constData());
            return 1;
        }
        const long long firstFrame = figures[0].toLongLong();
        const long long menu = figures[1].toLongLong();
        std::printf("run %d: first frame %lld ms after main() (%lld ms including process start), "
                    "main menu opened in %lld ms\n",
                    i + 1, firstFrame, wall, menu);
        firstFrames.push_back(firstFrame);
        menus.push_back(menu);
        apps.push_back(figures[2].toLongLong());
        parts.push_back(figures[3].toLongLong());
        windows.push_back(figures[4].toLongLong());
        // What remains after start() up to the first frame, e.g. 900 − 100 − 300 − 350 = 150 ms.
        frames.push_back(firstFrame - apps.back() - parts.back() - windows.back());
    }
    const long long firstFrame = median(firstFrames);
    const long long menu = median(menus);
    std::printf("start-up to first frame, offscreen, median of 5: %lld ms\n", firstFrame);
    std::printf("  of which (medians): QApplication %lld ms, the parts (settings, shell, features) %lld ms, "
                "the window's QML %lld ms, up to the first frame %lld ms\n",
                median(apps), median(parts), median(windows), median(frames));
    std::printf("opening the main menu, median of 5: %lld ms\n", menu);
    // The divisor is at least 1 ms, so a menu that opens in under a millisecond cannot divide by
    // zero.
    std::printf("first frame / opening the main menu: %.1f\n", double(firstFrame) / double(std::max(1LL, menu)));
    return 0;
}
