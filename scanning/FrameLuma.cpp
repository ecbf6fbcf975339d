#include "scanning/FrameLuma.h"

#include <QVideoFrameFormat>

namespace korvel {

namespace {

// Where the luma of one pixel sits in plane 0.
enum class LumaLayout {
    Bytes,          // one byte per pixel: planar and semi-planar YUV, Y8
    HighByte16,     // 16-bit little-endian samples, most significant bits used
    TenBitLow16,    // 16-bit little-endian samples holding 10 bits
    EveryOther0,    // YUYV: Y U Y V
    EveryOther1,    // UYVY: U Y V Y
    Fourth1,        // AYUV: A Y U V
    Image,          // RGB, read as a QImage
    Converted,      // anything else
};

LumaLayout layoutOf(QVideoFrameFormat::PixelFormat format)
{
    using F = QVideoFrameFormat;
    switch (format) {
    case F::Format_YUV420P: case F::Format_YUV422P: case F::Format_YV12:
    case F::Format_NV12: case F::Format_NV21:
    case F::Format_IMC1: case F::Format_IMC2: case F::Format_IMC3: case F::Format_IMC4:
    case F::Format_Y8:
        return LumaLayout::Bytes;
    case F::Format_Y16: case F::Format_P010: case F::Format_P016:
        return LumaLayout::HighByte16;
    case F::Format_YUV420P10:
        return LumaLayout::TenBitLow16;
    case F::Format_YUYV:
        return LumaLayout::EveryOther0;
    case F::Format_UYVY:
        return LumaLayout::EveryOther1;
    case F::Format_AYUV: case F::Format_AYUV_Premultiplied:
        return LumaLayout::Fourth1;
    default:
        return F::imageFormatFromPixelFormat(format) != QImage::Format_Invalid ? LumaLayout::Image
                                                                             : LumaLayout::Converted;
    }
}

int bytesPerPixel(LumaLayout layout)
{
    switch (layout) {
    case LumaLayout::Bytes: return 1;
    case LumaLayout::HighByte16: case LumaLayout::TenBitLow16:
    case LumaLayout::EveryOther0: case LumaLayout::EveryOther1: return 2;
    default: return 4;
    }
}

void copyRow(LumaLayout layout, const uchar *src, uchar *dst, int width)
{
    switch (layout) {
    case LumaLayout::Bytes:
        std::copy_n(src, width, dst);
        break;
    case LumaLayout::HighByte16:
        for (int x = 0; x < width; ++x)
            dst[x] = src[2 * x + 1];
        break;
    case LumaLayout::TenBitLow16:
        for (int x = 0; x < width; ++x)
            dst[x] = uchar(((src[2 * x + 1] << 8 | src[2 * x]) >> 2) & 0xff);
        break;
    case LumaLayout::EveryOther0:
        for (int x = 0; x < width; ++x)
            dst[x] = src[2 * x];
        break;
    case LumaLayout::EveryOther1:
        for (int x = 0; x < width; ++x)
            dst[x] = src[2 * x + 1];
        break;
    case LumaLayout::Fourth1:
        for (int x = 0; x < width; ++x)
            dst[x] = src[4 * x + 1];
        break;
    default:
        break;
    }
}

} // namespace

QImage lumaFromFrame(QVideoFrame frame)
{
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0)
        return {};
    const LumaLayout layout = layoutOf(frame.pixelFormat());
    if (layout == LumaLayout::Converted)
        return frame.toImage().convertToFormat(QImage::Format_Grayscale8);

    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    const int width = frame.width();
    const int height = frame.height();
    const int stride = frame.bytesPerLine(0);
    const uchar *bits = frame.bits(0);
    const qint64 rowBytes = qint64(width) * bytesPerPixel(layout);
    // A frame whose plane is shorter than its size says is dropped, not over-read.
    const bool fits = bits && stride >= rowBytes
        && qint64(stride) * (height - 1) + rowBytes <= frame.mappedBytes(0);
    QImage grey;
    if (fits && layout == LumaLayout::Image) {
        const QImage view(bits, width, height, stride,
                          QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat()));
        grey = view.convertToFormat(QImage::Format_Grayscale8);
    } else if (fits) {
        grey = QImage(width, height, QImage::Format_Grayscale8);
        for (int y = 0; !grey.isNull() && y < height; ++y)
            copyRow(layout, bits + qint64(stride) * y, grey.scanLine(y), width);
    }
    frame.unmap();
    if (!grey.isNull() && frame.surfaceFormat().scanLineDirection() == QVideoFrameFormat::BottomToTop)
        grey = grey.mirrored(false, true);
    return grey;
}

} // namespace korvel
