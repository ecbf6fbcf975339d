#pragma once
// The grey picture of a camera frame. YUV frames give their Y plane as it is,
// with no colour conversion; RGB frames are read in place; anything else
// (JPEG, GPU textures) goes through QVideoFrame::toImage().

#include <QImage>
#include <QVideoFrame>

namespace korvel {

// A Format_Grayscale8 image owning its pixels, top row first; a null image for
// an invalid frame or one that cannot be read.
QImage lumaFromFrame(QVideoFrame frame);

} // namespace korvel
