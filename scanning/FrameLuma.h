#pragma once
// The grey picture of a camera frame. YUV frames give their Y plane as it is,
// with no colour conversion; RGB frames and JPEG are read here; only GPU
// textures go through QVideoFrame::toImage() (which, in Qt 6.4 without a GPU,
// crashes on plain RGB frames, and knows no QImage format for XRGB or ABGR).

#include <QImage>
#include <QVideoFrame>

namespace korvel {

// A Format_Grayscale8 image owning its pixels, top row first; a null image for
// an invalid frame or one that cannot be read.
QImage lumaFromFrame(QVideoFrame frame);

} // namespace korvel
