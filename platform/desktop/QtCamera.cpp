/*
 * Drives the default camera for scanning. start() picks a format with chooseScanMode, connects the
 * camera to a capture session and a video sink, and passes each frame to the handler set
 * beforehand. stop() tears this down, and setPreviewSink() restarts a running camera on the new
 * sink. Availability follows the system's list of video inputs, and errors land in errorText and
 * the unavailable signal.
 */
#include "platform/desktop/QtCamera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaCaptureSession>
#include <QMediaDevices>

#include <cmath>
#include <limits>

namespace korvel {

namespace {

// True for the YUV layouts and Y8, which store brightness values as such.
bool hasLumaPlane(QVideoFrameFormat::PixelFormat format)
{
    using F = QVideoFrameFormat;
    switch (format) {
    case F::Format_NV12:
    case F::Format_NV21:
    case F::Format_YUV420P:
    case F::Format_YV12:
    case F::Format_YUV422P:
    case F::Format_YUYV:
    case F::Format_UYVY:
    case F::Format_Y8: return true;
    default: return false;
    }
}

} // namespace

int chooseScanMode(const QList<CameraMode>& modes)
{
    // Stays -1 when the list is empty or every resolution is empty; the camera then keeps its own
    // format.
    int best = -1;
    double bestCost = std::numeric_limits<double>::max();
    for (int i = 0; i < modes.size(); ++i) {
        const CameraMode& m = modes[i];
        if (m.resolution.isEmpty())
            continue;
        // Distance from 1280x720 in pixel count, on a log scale so 4K and VGA
        // weigh alike; then penalties for slow streams and colour-only formats.
        double cost = std::abs(std::log2(double(m.resolution.width()) * m.resolution.height() / (1280.0 * 720.0)));
        if (m.maxFrameRate < 15)
            cost += 4;
        if (!hasLumaPlane(m.pixelFormat))
            cost += 0.5;
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

QtCamera::QtCamera(QObject* parent) : CameraFrames(parent), m_devices(std::make_unique<QMediaDevices>())
{
    m_available = !QMediaDevices::videoInputs().isEmpty();
    connect(m_devices.get(), &QMediaDevices::videoInputsChanged, this, [this] {
        const bool available = !QMediaDevices::videoInputs().isEmpty();
        // availableChanged fires only when the answer flips, not on every change to the device
        // list.
        if (available != m_available) {
            m_available = available;
            emit availableChanged();
        }
    });
}

QtCamera::~QtCamera()
{
    // Stopping here detaches the camera from the session and the sink before the members are
    // destroyed.
    stop();
}

bool QtCamera::isAvailable() const
{
    return m_available;
}

bool QtCamera::isActive() const
{
    return m_camera && m_camera->isActive();
}

QString QtCamera::errorText() const
{
    return m_errorText;
}

void QtCamera::setFrameHandler(FrameHandler handler)
{
    m_handler = std::move(handler);
}

void QtCamera::setPreviewSink(QVideoSink* sink)
{
    if (sink == m_previewSink)
        return;
    // A running camera is restarted so its frames go to the new sink; a stopped one stays stopped.
    const bool restart = m_camera != nullptr;
    stop();
    m_previewSink = sink;
    if (restart)
        start();
}

QVideoSink* QtCamera::sink()
{
    // Without a preview sink, frames go to the camera's own sink.
    return m_previewSink ? m_previewSink.data() : &m_ownSink;
}

void QtCamera::setErrorText(const QString& text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void QtCamera::start()
{
    // A second start() while the camera runs does nothing.
    if (m_camera)
        return;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        setErrorText(kNoCamera.toString());
        emit unavailable(m_errorText);
        return;
    }
    // Clears an earlier error; errorTextChanged fires only if there was one.
    setErrorText({});

    m_camera = std::make_unique<QCamera>(device);
    const QList<QCameraFormat> formats = device.videoFormats();
    QList<CameraMode> modes;
    for (const QCameraFormat& f : formats)
        modes.append({f.resolution(), f.pixelFormat(), f.maxFrameRate()});
    if (const int chosen = chooseScanMode(modes); chosen >= 0)
        m_camera->setCameraFormat(formats[chosen]);
    if (m_camera->isFocusModeSupported(QCamera::FocusModeAutoNear))
        m_camera->setFocusMode(QCamera::FocusModeAutoNear);

    connect(m_camera.get(), &QCamera::activeChanged, this, &CameraFrames::activeChanged);
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        setErrorText(text);
        emit unavailable(text);
    });

    // Frames arrive on whichever thread the camera backend uses; the handler
    // is copied so a later setFrameHandler() never races with delivery.
    m_frames = connect(
        sink(), &QVideoSink::videoFrameChanged, this,
        [handler = m_handler](const QVideoFrame& frame) {
            if (handler)
                handler(frame);
        },
        Qt::DirectConnection);
    // The session is created once and kept across stop() and start().
    if (!m_session)
        m_session = std::make_unique<QMediaCaptureSession>();
    m_session->setVideoSink(sink());
    m_session->setCamera(m_camera.get());
    m_camera->start();
}

void QtCamera::stop()
{
    if (!m_camera)
        return;
    // Frames stop reaching the handler before the camera stops; a handler set since start() is
    // used from the next start().
    disconnect(m_frames);
    m_camera->stop();
    m_session->setCamera(nullptr);
    m_session->setVideoSink(nullptr);
    m_camera.reset();
    emit activeChanged();
}

std::unique_ptr<CameraFrames> platformCamera()
{
    return std::make_unique<QtCamera>();
}

} // namespace korvel
