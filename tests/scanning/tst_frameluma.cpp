/*
 * Checks lumaFromFrame, which turns a QVideoFrame into the 8-bit grey QImage the decoder reads.
 * Each row of lumaOfEachLayout uses frameFromGrey to build a frame from a known grey picture, in
 * one camera pixel format and scan direction. The luma must then equal that picture byte for byte
 * and still decode. A JPEG frame must decode at its picture's size, and null, empty or formatless
 * frames must give a null image.
 */
#include "scanning/BarcodeDecoder.h"
#include "scanning/FrameLuma.h"

#include "Fixtures.h"
#include "VideoFrames.h"

#include <QBuffer>
#include <QTest>

using namespace korvel;
using F = QVideoFrameFormat;

class TstFrameLuma : public QObject {
    Q_OBJECT

private slots:
    void lumaOfEachLayout_data();
    void lumaOfEachLayout();
    void jpegFrame();
    void unreadableFrames();
};

void TstFrameLuma::lumaOfEachLayout_data()
{
    QTest::addColumn<F::PixelFormat>("format");
    QTest::addColumn<F::Direction>("direction");

    // Covers planar, semi-planar and packed YUV, 16-bit and 10-bit luma, and 32-bit RGB layouts.
    // Each is added top to bottom and named by pixelFormatToString.
    const F::PixelFormat formats[] = {
        F::Format_NV12,     F::Format_NV21,     F::Format_YUV420P,  F::Format_YV12,     F::Format_YUV422P,
        F::Format_IMC1,     F::Format_IMC3,     F::Format_YUYV,     F::Format_UYVY,     F::Format_AYUV,
        F::Format_Y8,       F::Format_Y16,      F::Format_P010,     F::Format_P016,     F::Format_YUV420P10,
        F::Format_ARGB8888, F::Format_XRGB8888, F::Format_BGRA8888, F::Format_BGRX8888, F::Format_ABGR8888,
        F::Format_XBGR8888, F::Format_RGBA8888, F::Format_RGBX8888,
    };
    for (auto format : formats)
        QTest::addRow("%s", qPrintable(F::pixelFormatToString(format))) << format << F::TopToBottom;
    // In these rows frameFromGrey stores the picture's rows in reverse order, so the byte
    // comparison passes only if lumaFromFrame flips them back.
    QTest::newRow("NV12 bottom to top") << F::Format_NV12 << F::BottomToTop;
    QTest::newRow("XRGB bottom to top") << F::Format_XRGB8888 << F::BottomToTop;
}

// The luma handed to the decoder is the frame's picture, pixel for pixel, whatever
// the layout and row padding (642 pixels do not fill whole aligned rows), and the
// code in it reads.
void TstFrameLuma::lumaOfEachLayout()
{
    QFETCH(F::PixelFormat, format);
    QFETCH(F::Direction, direction);

    // This grey picture is the expected luma. frameFromGrey puts its bytes in the high byte of
    // 16-bit samples, or shifts them two bits for YUV420P10, so an exact match requires
    // lumaFromFrame to undo each of these layouts.
    const QImage grey = fixtures::place(fixtures::load(QStringLiteral("qr")),
                                        {.canvas = {642, 362}, .paper = 200, .ink = 30, .noise = 10})
                            .convertToFormat(QImage::Format_Grayscale8);
    const QVideoFrame frame = fixtures::frameFromGrey(grey, format, direction);
    QVERIFY(frame.isValid());

    const QImage luma = lumaFromFrame(frame);
    // A copy is mapped only to read the luma row length. When YUV420P10 rows hold fewer than 2
    // bytes per pixel, frameFromGrey left the frame unwritten.
    QVideoFrame probe = frame;
    QVERIFY(probe.map(QVideoFrame::ReadOnly));
    const bool shortRows = probe.bytesPerLine(0) < grey.width() * 2 && format == F::Format_YUV420P10;
    probe.unmap();
    if (shortRows) {
        // Rows shorter than the width needs: refused, not read past their end.
        QVERIFY(luma.isNull());
        return;
    }
    QCOMPARE(luma.format(), QImage::Format_Grayscale8);
    QCOMPARE(luma.size(), grey.size());
    for (int y = 0; y < grey.height(); ++y) {
        // Each row compares only width bytes, so any padding after the picture's pixels is
        // ignored.
        if (std::memcmp(luma.constScanLine(y), grey.constScanLine(y), grey.width()) != 0)
            QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(y)));
    }
    BarcodeDecoder decoder;
    // value(0) yields an empty default code when nothing is read, so an empty result fails the
    // comparison instead of indexing past the list.
    QCOMPARE(decoder.decode(luma).value(0).text, QStringLiteral("https://korvel.example/entrega?ID=5501"));
}

void TstFrameLuma::jpegFrame()
{
    const QImage picture = fixtures::place(fixtures::load(QStringLiteral("ean8")), {.canvas = {640, 360}});
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // Encodes the picture as a quality-90 JPEG in memory. The mapped plane is checked to be large
    // enough before the compressed bytes are copied in.
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPG", 90));
    QVideoFrame frame(F(picture.size(), F::Format_Jpeg));
    QVERIFY(frame.map(QVideoFrame::WriteOnly));
    QVERIFY(frame.mappedBytes(0) >= jpeg.size());
    std::memcpy(frame.bits(0), jpeg.constData(), jpeg.size());
    frame.unmap();

    const QImage luma = lumaFromFrame(frame);
    QCOMPARE(luma.size(), picture.size());
    BarcodeDecoder decoder;
    QCOMPARE(decoder.decode(luma).value(0).text, QStringLiteral("12345670"));
}

void TstFrameLuma::unreadableFrames()
{
    // A null frame, a zero-size frame and a Format_Invalid frame must each give a null image
    // rather than a read.
    QVERIFY(lumaFromFrame(QVideoFrame()).isNull());
    QVERIFY(lumaFromFrame(QVideoFrame(F(QSize(0, 0), F::Format_NV12))).isNull());
    // A frame whose format names no layout at all.
    QVERIFY(lumaFromFrame(QVideoFrame(F(QSize(64, 64), F::Format_Invalid))).isNull());
}

QTEST_GUILESS_MAIN(TstFrameLuma)
#include "tst_frameluma.moc"
