#pragma once
// Pictures for the scanning tests: the generated code images of data/ (see
// data/make-fixtures.sh) placed in camera-like frames, turned, on grey, with noise.

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QTransform>

#include <algorithm>

namespace fixtures {

struct Code {
    const char* file;
    const char* symbology;
    QString text;
};

inline QList<Code> codes()
{
    return {
        {"ean13", "EAN-13", QStringLiteral("7501031311309")},
        {"ean8", "EAN-8", QStringLiteral("12345670")},
        {"upca", "UPC-A", QStringLiteral("036000291452")},
        {"code128", "CODE-128", QStringLiteral("PED-000123")},
        {"code39", "CODE-39", QStringLiteral("ABC-1234")},
        {"code93", "CODE-93", QStringLiteral("CTA5501")},
        {"qr", "QR-Code", QStringLiteral("https://korvel.example/entrega?ID=5501")},
        {"qr-utf8", "QR-Code", QString::fromUtf8("Tornillo cabeza hexagonal ½\" — año 2024 ñ")},
    };
}

inline QImage load(const QString& name)
{
    QImage image(QStringLiteral(KORVEL_TEST_DATA "/") + name + QStringLiteral(".png"));
    Q_ASSERT(!image.isNull());
    return image.convertToFormat(QImage::Format_Grayscale8);
}

struct Placement {
    QSize canvas{1280, 720};
    qreal angle = 0; // degrees, clockwise
    qreal scale = 1;
    int paper = 255;          // grey level of the code's white and of the background
    int ink = 0;              // grey level of the bars
    int noise = 0;            // +- this much random sensor noise on every pixel
    QPointF centre{0.5, 0.5}; // where the code sits, as a fraction of the canvas
};

// The code drawn into a camera-like RGB frame.
inline QImage place(const QImage& code, const Placement& p)
{
    QImage remapped = code.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < remapped.height(); ++y) {
        uchar* row = remapped.scanLine(y);
        for (int x = 0; x < remapped.width(); ++x)
            row[x] = uchar(p.ink + (p.paper - p.ink) * row[x] / 255);
    }
    QImage frame(p.canvas, QImage::Format_RGB32);
    frame.fill(QColor(p.paper, p.paper, p.paper));
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(p.canvas.width() * p.centre.x(), p.canvas.height() * p.centre.y());
        painter.rotate(p.angle);
        painter.scale(p.scale, p.scale);
        painter.drawImage(QPointF(-remapped.width() / 2.0, -remapped.height() / 2.0), remapped);
    }
    if (p.noise > 0) {
        QRandomGenerator random(42);
        for (int y = 0; y < frame.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                const int v = std::clamp(qGray(row[x]) + int(random.bounded(2 * p.noise + 1)) - p.noise, 0, 255);
                row[x] = qRgb(v, v, v);
            }
        }
    }
    return frame;
}

// Random grey pixels: a frame without any code.
inline QImage noise(QSize size, quint32 seed = 7)
{
    QImage image(size, QImage::Format_Grayscale8);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = uchar(random.bounded(256));
    }
    return image;
}

} // namespace fixtures
