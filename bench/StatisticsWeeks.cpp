// Building the week view of a year for 60 branches: a TListaInfo3 of 60 rows
// × 53 weeks becomes the period list (53 week rows and the sum row) in its
// model, and the all-branches chart data by week (60 series of 53 points)
// laid out as bars. Each is compared with a reference measured in the same
// run: copying the same 60 × 53 amounts into a plain vector and adding them
// up by week. Then the drawing half: that chart drawn with Qt Charts and
// rendered to a picture the size of the chart page, against painting the
// same 3,180 bars as plain rectangles with QPainter into the same picture.
//
//   bench-statistics-weeks [runs]

#include "shell/RowListModel.h"
#include "statistics/ChartPlot.h"
#include "statistics/ChartRules.h"
#include "statistics/ChartScene.h"
#include "statistics/YearLists.h"
#include "statistics/YearTable.h"

#include <QApplication>
#include <QChart>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace korvel;

namespace {

constexpr int kBranches = 60;
constexpr int kWeeks = 53;
constexpr int kYear = 2020; // a year of 53 weeks

TInfo3 branchRow(int branch)
{
    TInfo3 r;
    r.DB = branch;
    r.NuAlmacen = -1;
    r.Nombre = QStringLiteral("Todos los almacenes");
    r.Sucursal = QStringLiteral("Sucursal %1").arg(branch);
    r.Categoria = QStringLiteral("HERRAMIENTA %1").arg(branch % 7);
    double* weeks[kWeeks] = {&r.Sem1,  &r.Sem2,  &r.Sem3,  &r.Sem4,  &r.Sem5,  &r.Sem6,  &r.Sem7,  &r.Sem8,  &r.Sem9,
                             &r.Sem10, &r.Sem11, &r.Sem12, &r.Sem13, &r.Sem14, &r.Sem15, &r.Sem16, &r.Sem17, &r.Sem18,
                             &r.Sem19, &r.Sem20, &r.Sem21, &r.Sem22, &r.Sem23, &r.Sem24, &r.Sem25, &r.Sem26, &r.Sem27,
                             &r.Sem28, &r.Sem29, &r.Sem30, &r.Sem31, &r.Sem32, &r.Sem33, &r.Sem34, &r.Sem35, &r.Sem36,
                             &r.Sem37, &r.Sem38, &r.Sem39, &r.Sem40, &r.Sem41, &r.Sem42, &r.Sem43, &r.Sem44, &r.Sem45,
                             &r.Sem46, &r.Sem47, &r.Sem48, &r.Sem49, &r.Sem50, &r.Sem51, &r.Sem52, &r.Sem53};
    double total = 0;
    for (int w = 0; w < kWeeks; ++w) {
        *weeks[w] = double((branch * 7919 + w * 104729) % 2500000) / 100.0;
        total += *weeks[w];
    }
    r.Total = total;
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

volatile double g_sink = 0;

// The reference: the same amounts into a plain vector, added up by week.
void reference(const std::vector<const double*>& weekPointers, std::vector<double>& copy)
{
    copy.clear();
    for (const double* p : weekPointers)
        copy.push_back(*p);
    double sums[kWeeks] = {};
    for (std::size_t i = 0; i < copy.size(); ++i)
        sums[i % kWeeks] += copy[i];
    g_sink = g_sink + sums[0] + sums[kWeeks - 1];
}

// The reference of the drawing: the same bars as plain rectangles, in the
// series colours, one group of 60 per week.
void paintBars(QImage& image, const CategoryPlot& plot)
{
    QPainter p(&image);
    p.fillRect(image.rect(), chartBackground());
    const int groups = int(plot.categories.size());
    const int sets = int(plot.sets.size());
    const double groupWidth = double(image.width()) / std::max(1, groups);
    const double barWidth = groupWidth * 0.7 / std::max(1, sets);
    const double scale = plot.maxValue > 0 ? image.height() / plot.maxValue : 0;
    for (int j = 0; j < sets; ++j) {
        const CategoryPlot::Set& set = plot.sets[j];
        for (int k = 0; k < groups; ++k) {
            const double v = set.values[std::size_t(k)].value_or(0.0);
            p.fillRect(QRectF(k * groupWidth + j * barWidth, image.height() - v * scale, barWidth, v * scale),
                       set.color);
        }
    }
}

// The chart page's chart: 481 wide, what is left above the display controls.
constexpr QSize kChartSize(481, 760);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // Qt Charts draws with widgets' styles
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 101;

    TListaInfo3 answer;
    for (int b = 0; b < kBranches; ++b)
        answer.ArrayInfo3.push_back(branchRow(b));
    answer.Count = kBranches;
    QList<BranchYear> perBranch;
    for (int b = 0; b < kBranches; ++b) {
        TListaInfo3 one;
        one.ArrayInfo3 = {answer.ArrayInfo3[std::size_t(b)]};
        one.Count = 1;
        perBranch.append({b, answer.ArrayInfo3[std::size_t(b)].Sucursal, yearTable(one, kYear)});
    }
    std::vector<const double*> weekPointers;
    for (const TInfo3& r : answer.ArrayInfo3) {
        const double* fields[kWeeks] = {&r.Sem1,  &r.Sem2,  &r.Sem3,  &r.Sem4,  &r.Sem5,  &r.Sem6,  &r.Sem7,  &r.Sem8,
                                        &r.Sem9,  &r.Sem10, &r.Sem11, &r.Sem12, &r.Sem13, &r.Sem14, &r.Sem15, &r.Sem16,
                                        &r.Sem17, &r.Sem18, &r.Sem19, &r.Sem20, &r.Sem21, &r.Sem22, &r.Sem23, &r.Sem24,
                                        &r.Sem25, &r.Sem26, &r.Sem27, &r.Sem28, &r.Sem29, &r.Sem30, &r.Sem31, &r.Sem32,
                                        &r.Sem33, &r.Sem34, &r.Sem35, &r.Sem36, &r.Sem37, &r.Sem38, &r.Sem39, &r.Sem40,
                                        &r.Sem41, &r.Sem42, &r.Sem43, &r.Sem44, &r.Sem45, &r.Sem46, &r.Sem47, &r.Sem48,
                                        &r.Sem49, &r.Sem50, &r.Sem51, &r.Sem52, &r.Sem53};
        weekPointers.insert(weekPointers.end(), std::begin(fields), std::end(fields));
    }

    RowListModel model;
    std::vector<double> copy;
    copy.reserve(weekPointers.size());
    std::vector<double> listTimes, chartTimes, referenceTimes;
    int rows = 0, series = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        reference(weekPointers, copy);
        referenceTimes.push_back(double(t.nsecsElapsed()) / 1000.0);

        t.restart();
        const YearTable table = yearTable(answer, kYear);
        model.setRows(periodRows(table, kBranches, ProductFilter()));
        listTimes.push_back(double(t.nsecsElapsed()) / 1000.0);
        rows = model.rowCount();

        t.restart();
        const ChartContent content = allBranchesChart(perBranch, Span::Weekly, 0);
        const CategoryPlot plot = categoryPlot(content);
        chartTimes.push_back(double(t.nsecsElapsed()) / 1000.0);
        series = int(plot.sets.size());
    }
    if (rows != 1 + kWeeks + 1 || series != kBranches) {
        std::fprintf(stderr, "unexpected shape: %d rows, %d series\n", rows, series);
        return 1;
    }

    // The drawing half, fewer runs: a drawing takes far longer than the data.
    const ChartContent content = allBranchesChart(perBranch, Span::Weekly, 0);
    const CategoryPlot plot = categoryPlot(content);
    QGraphicsScene scene;
    auto* qchart = new QChart;
    scene.addItem(qchart);
    qchart->resize(kChartSize);
    scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(kChartSize)));
    QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> drawTimes, paintTimes, seriesTimes, layoutTimes;
    const int drawRuns = std::max(3, runs / 5);
    for (int run = 0; run < drawRuns; ++run) {
        QElapsedTimer t;
        t.start();
        paintBars(image, plot);
        paintTimes.push_back(double(t.nsecsElapsed()) / 1000.0);

        t.restart();
        drawChart(*qchart, content, ChartDisplay());
        seriesTimes.push_back(double(t.nsecsElapsed()) / 1000.0);
        QCoreApplication::sendPostedEvents(qchart, QEvent::LayoutRequest);
        layoutTimes.push_back(double(t.nsecsElapsed()) / 1000.0 - seriesTimes.back());
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            scene.render(&p, QRectF(image.rect()), scene.sceneRect());
        }
        drawTimes.push_back(double(t.nsecsElapsed()) / 1000.0);
    }

    const double ref = median(referenceTimes), list = median(listTimes), chart = median(chartTimes);
    std::printf("Week view of %d: %d branches x %d weeks (median of %d runs)\n", kYear, kBranches, kWeeks, runs);
    std::printf("  period list into its model (%d rows): %9.1f us\n", rows, list);
    std::printf("  all-branches chart data as bars      : %9.1f us  (%d series x %d points)\n", chart, series, kWeeks);
    std::printf("  reference: copy and add by week      : %9.1f us\n", ref);
    std::printf("  ratio list / reference               : %9.1f\n", list / ref);
    std::printf("  ratio chart data / reference         : %9.1f\n", chart / ref);
    const double draw = median(drawTimes), paint = median(paintTimes);
    std::printf("Drawing that chart at %dx%d (median of %d runs)\n", kChartSize.width(), kChartSize.height(), drawRuns);
    std::printf("  Qt Charts: series, axes, legend, render: %9.1f us\n", draw);
    std::printf("    of which the series and axes set up  : %9.1f us\n", median(seriesTimes));
    std::printf("    of which the layout                  : %9.1f us\n", median(layoutTimes));
    std::printf("  reference: the bars painted with QPainter: %9.1f us\n", paint);
    std::printf("  ratio drawing / reference               : %9.1f\n", draw / paint);
    return 0;
}
