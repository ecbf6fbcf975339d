#pragma once
// Camera frames made from a grey picture in any of the layouts cameras deliver.

#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstring>

namespace fixtures {

// A frame of `format` whose luma is `grey` (chroma neutral). Formats without a
// luma plane get r = g = b = grey (and alpha = grey: luma ignores alpha).
inline QVideoFrame frameFromGrey(const QImage& grey, QVideoFrameFormat::PixelFormat format,
                                 QVideoFrameFormat::Direction direction = QVideoFrameFormat::TopToBottom)
{
    using F = QVideoFrameFormat;
    QVideoFrameFormat surface(grey.size(), format);
    surface.setScanLineDirection(direction);
    QVideoFrame frame(surface);
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const bool wide = format == F::Format_Y16 || format == F::Format_P010 || format == F::Format_P016
        || format == F::Format_YUV420P10 || format == F::Format_YUYV || format == F::Format_UYVY;
    const bool rgba = format == F::Format_AYUV || (format >= F::Format_ARGB8888 && format <= F::Format_RGBX8888);
    const qsizetype rowBytes = qsizetype(grey.width()) * (rgba ? 4 : wide ? 2 : 1);
    if (frame.bytesPerLine(0) < rowBytes) {
        // Qt 6.4 sizes the planes of YUV420P10 as if its samples were bytes: the
        // frame is handed over unwritten, as a frame too short for its size.
        frame.unmap();
        return frame;
    }
    for (int plane = 1; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), format == F::Format_YUV420P10 ? 0 : 128, frame.mappedBytes(plane));
    const int height = grey.height();
    for (int y = 0; y < height; ++y) {
        const int sourceRow = direction == F::BottomToTop ? height - 1 - y : y;
        const uchar* src = grey.constScanLine(sourceRow);
        uchar* dst = frame.bits(0) + qsizetype(frame.bytesPerLine(0)) * y;
        for (int x = 0; x < grey.width(); ++x) {
            const uchar v = src[x];
            switch (format) {
            case F::Format_Y16:
            case F::Format_P010:
            case F::Format_P016:
                dst[2 * x] = 0;
                dst[2 * x + 1] = v;
                break;
            case F::Format_YUV420P10: {
                const int ten = v << 2;
                dst[2 * x] = uchar(ten & 0xff);
                dst[2 * x + 1] = uchar(ten >> 8);
                break;
            }
            case F::Format_YUYV:
                dst[2 * x] = v;
                dst[2 * x + 1] = 128;
                break;
            case F::Format_UYVY:
                dst[2 * x] = 128;
                dst[2 * x + 1] = v;
                break;
            case F::Format_AYUV:
                dst[4 * x] = 255;
                dst[4 * x + 1] = v;
                dst[4 * x + 2] = 128;
                dst[4 * x + 3] = 128;
                break;
            case F::Format_ARGB8888:
            case F::Format_ARGB8888_Premultiplied:
            case F::Format_XRGB8888:
            case F::Format_BGRA8888:
            case F::Format_BGRA8888_Premultiplied:
            case F::Format_BGRX8888:
            case F::Format_ABGR8888:
            case F::Format_XBGR8888:
            case F::Format_RGBA8888:
            case F::Format_RGBX8888: std::memset(dst + 4 * x, v, 4); break;
            default: dst[x] = v; break;
            }
        }
    }
    frame.unmap();
    return frame;
}

} // namespace fixtures
