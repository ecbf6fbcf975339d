// Time to read one 1280x720 camera frame, median of many runs, with a code in
// it and without, against a reference measured in the same run: the plain grey
// conversion of the same RGB frame (QImage::convertToFormat), which every
// decode of an RGB frame includes.
//
// Camera frames usually arrive as NV12 and give their luma plane without any
// conversion; the scanner reads each one with a single pass, smoothed and sharp
// in turn, so both are measured. A chosen picture (file, clipboard) gets both
// passes when the first finds nothing: measured from the RGB frame.
// Times are the CPU time of the decoding thread, so that other work on a shared
// machine does not count; the wall time of the smoothed pass is printed beside it.
//
//   bench-scan-decode [runs]

#include "scanning/BarcodeDecoder.h"
#include "scanning/FrameLuma.h"
#include "tests/scanning/Fixtures.h"
#include "tests/scanning/VideoFrames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace korvel;

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Timing {
    double cpu;  // median CPU time, ms
    double wall; // median wall time, ms
};

Timing median(int runs, const std::function<void()>& work)
{
    std::vector<double> cpu, wall;
    work(); // warm up
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double start = threadCpuMs();
        work();
        cpu.push_back(threadCpuMs() - start);
        wall.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

// A frame without a code that looks like a room: soft gradients, a few objects
// and edges, sensor noise.
QImage scene()
{
    QImage frame(1280, 720, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient wall(0, 0, 1280, 720);
    wall.setColorAt(0, QColor(196, 188, 170));
    wall.setColorAt(1, QColor(90, 84, 80));
    painter.fillRect(frame.rect(), wall);
    painter.fillRect(QRect(150, 380, 500, 300), QColor(120, 70, 40));
    painter.setBrush(QColor(40, 60, 120));
    painter.drawEllipse(QRect(800, 200, 260, 260));
    painter.setPen(QPen(Qt::black, 3));
    for (int i = 0; i < 6; ++i) // shelf edges
        painter.drawLine(0, 90 + 40 * i, 1280, 60 + 40 * i);
    painter.drawRect(QRect(700, 520, 500, 150));
    painter.end();
    return fixtures::place(frame, {.paper = 255, .ink = 0, .noise = 6});
}

const char* shown(const QString& text)
{
    static QByteArray keep;
    keep = text.isEmpty() ? QByteArray("-") : text.left(24).toUtf8();
    return keep.constData();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 40;

    struct Case {
        const char* name;
        QImage frame;
    };
    const fixtures::Placement camera{.angle = 4, .paper = 200, .ink = 45, .noise = 6};
    const Case cases[] = {
        {"EAN-13", fixtures::place(fixtures::load(QStringLiteral("ean13")), camera)},
        {"Code 128", fixtures::place(fixtures::load(QStringLiteral("code128")), camera)},
        {"QR",
         fixtures::place(fixtures::load(QStringLiteral("qr")),
                         {.angle = 20, .scale = 1.5, .paper = 200, .ink = 45, .noise = 6})},
        {"no code (scene)", scene()},
        {"no code (pure noise)", fixtures::noise({1280, 720}).convertToFormat(QImage::Format_RGB32)},
    };

    BarcodeDecoder decoder;
    std::printf("1280x720 frame, median of %d runs, CPU ms of the decoding thread\n"
                "reference: RGB -> grey conversion of the same frame; ratio = time / reference\n\n",
                runs);
    std::printf("%-21s %6s | %-28s | %-20s | %-20s | %s\n", "", "ref", "camera NV12, smoothed pass",
                "camera NV12, sharp", "picture RGB, both", "read (smoothed / sharp / both)");
    for (const Case& c : cases) {
        const QImage grey = c.frame.convertToFormat(QImage::Format_Grayscale8);
        const QVideoFrame nv12 = fixtures::frameFromGrey(grey, QVideoFrameFormat::Format_NV12);
        QString smoothedRead, sharpRead, bothRead;
        const Timing reference = median(runs, [&] { (void)c.frame.convertToFormat(QImage::Format_Grayscale8); });
        const Timing smoothed = median(
            runs, [&] { smoothedRead = decoder.decode(lumaFromFrame(nv12), DecodePasses::Smoothed).value(0).text; });
        const Timing sharp =
            median(runs, [&] { sharpRead = decoder.decode(lumaFromFrame(nv12), DecodePasses::Sharp).value(0).text; });
        const Timing both = median(runs, [&] { bothRead = decoder.decode(c.frame).value(0).text; });
        std::printf("%-21s %6.2f | %6.2f ms %5.1fx wall %6.2f | %6.2f ms %6.1fx | %6.2f ms %6.1fx | %s / ", c.name,
                    reference.cpu, smoothed.cpu, smoothed.cpu / reference.cpu, smoothed.wall, sharp.cpu,
                    sharp.cpu / reference.cpu, both.cpu, both.cpu / reference.cpu, shown(smoothedRead));
        std::printf("%s / ", shown(sharpRead));
        std::printf("%s\n", shown(bothRead));
    }
    std::printf("\ntarget: < 30 ms per camera frame\n");
    return 0;
}
