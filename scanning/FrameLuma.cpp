#include "scanning/FrameLuma.h"

#include <QVideoFrameFormat>

namespace korvel {

namespace {

// Where the luma of one pixel sits in plane 0.
enum class LumaLayout {
    Bytes,       // one byte per pixel: planar and semi-planar YUV, Y8
    HighByte16,  // 16-bit little-endian samples, most significant bits used
    TenBitLow16, // 16-bit little-endian samples holding 10 bits
    EveryOther0, // YUYV: Y U Y V
    EveryOther1, // UYVY: U Y V Y
    Fourth1,     // AYUV: A Y U V
    Rgb32,       // four bytes per pixel, red, green and blue at the offsets of RgbOffsets
    Encoded,     // JPEG
    Converted,   // GPU textures: only QVideoFrame::toImage() reads them
    Unreadable,
};

struct RgbOffsets {
    int r, g, b;
};

LumaLayout layoutOf(QVideoFrameFormat::PixelFormat format)
{
    using F = QVideoFrameFormat;
    switch (format) {
    case F::Format_YUV420P:
    case F::Format_YUV422P:
    case F::Format_YV12:
    case F::Format_NV12:
    case F::Format_NV21:
    case F::Format_IMC1:
    case F::Format_IMC2:
    case F::Format_IMC3:
    case F::Format_IMC4:
    case F::Format_Y8: return LumaLayout::Bytes;
    case F::Format_Y16:
    case F::Format_P010:
    case F::Format_P016: return LumaLayout::HighByte16;
    case F::Format_YUV420P10: return LumaLayout::TenBitLow16;
    case F::Format_YUYV: return LumaLayout::EveryOther0;
    case F::Format_UYVY: return LumaLayout::EveryOther1;
    case F::Format_AYUV:
    case F::Format_AYUV_Premultiplied: return LumaLayout::Fourth1;
    case F::Format_ARGB8888:
    case F::Format_ARGB8888_Premultiplied:
    case F::Format_XRGB8888:
    case F::Format_BGRA8888:
    case F::Format_BGRA8888_Premultiplied:
    case F::Format_BGRX8888:
    case F::Format_ABGR8888:
    case F::Format_XBGR8888:
    case F::Format_RGBA8888:
    case F::Format_RGBX8888: return LumaLayout::Rgb32;
    case F::Format_Jpeg: return LumaLayout::Encoded;
    case F::Format_SamplerExternalOES:
    case F::Format_SamplerRect: return LumaLayout::Converted;
    default: return LumaLayout::Unreadable;
    }
}

// Byte offsets of red, green and blue in a pixel. QImage has no format for
// several of these byte orders, so they are read here.
RgbOffsets rgbOffsets(QVideoFrameFormat::PixelFormat format)
{
    using F = QVideoFrameFormat;
    switch (format) {
    case F::Format_ARGB8888:
    case F::Format_ARGB8888_Premultiplied:
    case F::Format_XRGB8888: return {1, 2, 3};
    case F::Format_BGRA8888:
    case F::Format_BGRA8888_Premultiplied:
    case F::Format_BGRX8888: return {2, 1, 0};
    case F::Format_ABGR8888:
    case F::Format_XBGR8888: return {3, 2, 1};
    default: // RGBA, RGBX
        return {0, 1, 2};
    }
}

int bytesPerPixel(LumaLayout layout)
{
    switch (layout) {
    case LumaLayout::Bytes: return 1;
    case LumaLayout::HighByte16:
    case LumaLayout::TenBitLow16:
    case LumaLayout::EveryOther0:
    case LumaLayout::EveryOther1: return 2;
    default: return 4;
    }
}

void copyRow(LumaLayout layout, RgbOffsets rgb, const uchar* src, uchar* dst, int width)
{
    switch (layout) {
    case LumaLayout::Bytes: std::copy_n(src, width, dst); break;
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
    case LumaLayout::Rgb32:
        // BT.601 weights in 8-bit fixed point (they sum to 256).
        for (int x = 0; x < width; ++x) {
            const uchar* p = src + 4 * x;
            dst[x] = uchar((77 * p[rgb.r] + 150 * p[rgb.g] + 29 * p[rgb.b]) >> 8);
        }
        break;
    default: break;
    }
}

} // namespace

QImage lumaFromFrame(QVideoFrame frame)
{
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0)
        return {};
    const LumaLayout layout = layoutOf(frame.pixelFormat());
    if (layout == LumaLayout::Unreadable)
        return {};
    if (layout == LumaLayout::Converted)
        return frame.toImage().convertToFormat(QImage::Format_Grayscale8);

    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    if (layout == LumaLayout::Encoded) {
        const QImage decoded = QImage::fromData(frame.bits(0), frame.mappedBytes(0));
        frame.unmap();
        return decoded.convertToFormat(QImage::Format_Grayscale8);
    }
    const int width = frame.width();
    const int height = frame.height();
    const int stride = frame.bytesPerLine(0);
    const uchar* bits = frame.bits(0);
    const qint64 rowBytes = qint64(width) * bytesPerPixel(layout);
    // A frame whose plane is shorter than its size says is dropped, not over-read.
    const bool fits = bits && stride >= rowBytes && qint64(stride) * (height - 1) + rowBytes <= frame.mappedBytes(0);
    QImage grey;
    if (fits) {
        const RgbOffsets rgb = rgbOffsets(frame.pixelFormat());
        grey = QImage(width, height, QImage::Format_Grayscale8);
        for (int y = 0; !grey.isNull() && y < height; ++y)
            copyRow(layout, rgb, bits + qint64(stride) * y, grey.scanLine(y), width);
    }
    frame.unmap();
    if (!grey.isNull() && frame.surfaceFormat().scanLineDirection() == QVideoFrameFormat::BottomToTop)
        grey = grey.mirrored(false, true);
    return grey;
}

} // namespace korvel
