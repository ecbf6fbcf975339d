// Time to the first painted frame of the chart page, offscreen, in the real
// window: from asking for the all-branches week chart of a year of 60
// branches (60 series of 53 bars, already fetched) to the first frame the
// window shows with it drawn. The reference, measured in the same run, is
// the time from opening the statistics menu (a page of tiles) to its first
// frame. The median of several openings of each.
//
//   bench-chart-page [runs]

#include "app/Application.h"
#include "statistics/ChartCanvas.h"
#include "statistics/ChartController.h"
#include "statistics/ChartRules.h"
#include "statistics/YearTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace korvel;

namespace {

constexpr int kBranches = 60;
constexpr int kYear = 2020; // 53 weeks

QList<BranchYear> sixtyBranches()
{
    QList<BranchYear> out;
    for (int b = 0; b < kBranches; ++b) {
        YearTable t;
        t.span = Span::Weekly;
        t.year = kYear;
        YearCategory c;
        c.categoria = QStringLiteral("HERRAMIENTA");
        for (int w = 0; w < 53; ++w)
            c.periods.push_back(qint64((b * 7919 + w * 104729) % 250000000) + 2000);
        for (qint64 p : c.periods)
            c.total += p;
        t.categories.push_back(c);
        out.append({b, QStringLiteral("SUCURSAL %1").arg(b), t});
    }
    return out;
}

// Items of a page are found through the visual tree (delegates and the
// window's content are not always their QObject parents).
template <class T>
T* findItem(QQuickItem* root, const QString& name)
{
    if (auto* hit = qobject_cast<T*>(root); hit && root->objectName() == name)
        return hit;
    for (QQuickItem* child : root->childItems())
        if (T* found = findItem<T>(child, name))
            return found;
    return nullptr;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `show`, then waits for the first frame after `ready` says the page is
// drawn; milliseconds.
double timeToFrame(QQuickWindow& window, const std::function<void()>& show, const std::function<bool()>& ready)
{
    QEventLoop loop;
    QElapsedTimer t;
    double elapsed = -1;
    const auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (elapsed < 0 && ready()) {
            elapsed = double(t.nsecsElapsed()) / 1.0e6;
            loop.quit();
        }
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    t.start();
    show();
    window.requestUpdate();
    loop.exec();
    QObject::disconnect(c);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 11;

    QTemporaryDir dir;
    LaunchOptions options;
    options.documents = dir.path();
    Application korvel(options);
    if (!korvel.start())
        return 1;
    QQuickWindow& window = *korvel.window();
    auto* canvas = findItem<ChartCanvas>(window.contentItem(), QStringLiteral("Chart1"));
    if (!canvas) {
        std::fprintf(stderr, "no chart on the chart page\n");
        return 1;
    }
    bool drawn = false;
    QObject::connect(canvas, &ChartCanvas::drawn, canvas, [&] { drawn = true; });

    const ChartContent content = allBranchesChart(sixtyBranches(), Span::Weekly, 0);
    Navigator& nav = *korvel.shell().navigator();
    ChartController& chart = *korvel.features().chart();
    std::vector<double> chartTimes, menuTimes;
    for (int run = 0; run < runs; ++run) {
        nav.showPage(Pages::TabEmpresa);
        timeToFrame(
            window, [] {}, [] { return true; });
        menuTimes.push_back(timeToFrame(
            window, [&] { nav.showPage(Pages::TabEstadisticaMenu); }, [] { return true; }));

        nav.showPage(Pages::TabEmpresa);
        timeToFrame(
            window, [] {}, [] { return true; });
        drawn = false;
        chartTimes.push_back(timeToFrame(
            window, [&] { chart.show(content, ChartController::Origin::YearView); }, [&] { return drawn; }));
    }
    if (canvas->seriesCount() != 1 || chart.pointCount() != kBranches * 53) {
        std::fprintf(stderr, "unexpected chart: %d series, %d points\n", canvas->seriesCount(), chart.pointCount());
        return 1;
    }
    const double c = median(chartTimes), m = median(menuTimes);
    std::printf("Chart page, offscreen, %dx%d (median of %d openings)\n", int(window.width()), int(window.height()),
                runs);
    std::printf("  all-branches week chart, %d series x 53 bars, to its first frame: %8.1f ms\n", kBranches, c);
    std::printf("  reference: the statistics menu to its first frame                 : %8.1f ms\n", m);
    std::printf("  ratio chart page / menu                                           : %8.1f\n", c / m);
    return 0;
}
