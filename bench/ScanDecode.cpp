// Time to read one 1280x720 camera frame, median of many runs, with a code in
// it and without, against a reference measured in the same run: the plain grey
// conversion of the same RGB frame (QImage::convertToFormat), which every
// decode of an RGB frame includes. Camera frames usually arrive as NV12; those
// give their luma plane without any conversion, so that path is measured too.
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
#include <functional>
#include <vector>

using namespace korvel;

namespace {

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    work(); // warm up
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    for (int i = 0; i < 6; ++i) // shelf edges and a window frame
        painter.drawLine(0, 90 + 40 * i, 1280, 60 + 40 * i);
    painter.drawRect(QRect(700, 520, 500, 150));
    painter.end();
    return fixtures::place(frame, {.paper = 255, .ink = 0, .noise = 6});
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 60;

    struct Case {
        const char *name;
        QImage frame;
    };
    const fixtures::Placement camera{.angle = 4, .paper = 200, .ink = 45, .noise = 6};
    const Case cases[] = {
        {"EAN-13", fixtures::place(fixtures::load(QStringLiteral("ean13")), camera)},
        {"Code 128", fixtures::place(fixtures::load(QStringLiteral("code128")), camera)},
        {"QR", fixtures::place(fixtures::load(QStringLiteral("qr")), {.angle = 20, .scale = 1.5, .paper = 200, .ink = 45, .noise = 6})},
        {"no code (scene)", scene()},
        {"no code (pure noise)", fixtures::noise({1280, 720}).convertToFormat(QImage::Format_RGB32)},
    };

    BarcodeDecoder decoder;
    std::printf("1280x720 frame, median of %d runs; reference: RGB -> grey conversion of the same frame\n", runs);
    std::printf("%-22s %10s %12s %8s %12s %8s  %s\n", "frame", "ref ms", "RGB ms", "ratio", "NV12 ms", "ratio", "read");
    for (const Case &c : cases) {
        const QImage grey = c.frame.convertToFormat(QImage::Format_Grayscale8);
        const QVideoFrame nv12 = fixtures::frameFromGrey(grey, QVideoFrameFormat::Format_NV12);
        QString read;
        const double reference = medianMs(runs, [&] { (void)c.frame.convertToFormat(QImage::Format_Grayscale8); });
        const double rgb = medianMs(runs, [&] { read = decoder.decode(c.frame).value(0).text; });
        const double camera = medianMs(runs, [&] { (void)decoder.decode(lumaFromFrame(nv12)); });
        std::printf("%-22s %10.2f %12.2f %7.1fx %12.2f %7.1fx  %s\n", c.name, reference, rgb, rgb / reference, camera,
                    camera / reference, read.isEmpty() ? "-" : qPrintable(read));
    }
    std::printf("target: < 30 ms per frame\n");
    return 0;
}
