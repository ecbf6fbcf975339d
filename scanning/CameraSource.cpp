/*
 * Starts the default camera when the pipeline's runningChanged reports true and stops it when it
 * reports false. It picks a stream format with chooseScanMode and connects the sink's frames
 * directly to FramePipeline::submitFrame. Whether a camera is attached follows QMediaDevices input
 * changes. A missing camera or a camera error sets errorText and emits unavailable. The QCamera
 * and the frame connection exist only between startCamera and stopCamera, while the capture
 * session is kept across restarts.
 */
#include "scanning/CameraSource.h"

#include "scanning/FramePipeline.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaCaptureSession>
#include <QMediaDevices>

#include <cmath>
#include <limits>

namespace korvel {

namespace {

// These formats carry a plane of luma that can be copied as it is, with no colour arithmetic.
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
    int best = -1;
    double bestCost = std::numeric_limits<double>::max();
    for (int i = 0; i < modes.size(); ++i) {
        const CameraMode& m = modes[i];
        if (m.resolution.isEmpty())
            continue;
        // Distance from 1280x720 in pixel count, on a log scale so 4K and VGA
        // weigh alike; then penalties for slow streams and colour-only formats.
        double cost = std::abs(std::log2(double(m.resolution.width()) * m.resolution.height() / (1280.0 * 720.0)));
        // This penalty of 4 outweighs any resolution gap up to 16 times the pixel count, so a
        // 1280x720 mode at 10 fps loses to 640x480 at 30 fps.
        if (m.maxFrameRate < 15)
            cost += 4;
        if (!hasLumaPlane(m.pixelFormat))
            cost += 0.5;
        // The strict comparison keeps the first of several modes with equal cost. A list whose
        // modes all have empty resolutions returns -1.
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

CameraSource::CameraSource(FramePipeline& pipeline, QObject* parent)
    : QObject(parent), m_pipeline(pipeline), m_devices(std::make_unique<QMediaDevices>())
{
    m_available = !QMediaDevices::videoInputs().isEmpty();
    // Emits only when availability actually flips, not on every device change.
    connect(m_devices.get(), &QMediaDevices::videoInputsChanged, this, [this] {
        const bool available = !QMediaDevices::videoInputs().isEmpty();
        if (available != m_available) {
            m_available = available;
            emit availableChanged();
        }
    });
    connect(&m_pipeline, &FramePipeline::runningChanged, this, &CameraSource::follow);
}

CameraSource::~CameraSource()
{
    // Stopping here detaches the camera and sink from the session before the members are
    // destroyed.
    stopCamera();
}

bool CameraSource::isAvailable() const
{
    return m_available;
}

bool CameraSource::isActive() const
{
    return m_camera && m_camera->isActive();
}

QString CameraSource::errorText() const
{
    return m_errorText;
}

void CameraSource::setPreviewSink(QVideoSink* sink)
{
    if (sink == m_previewSink)
        return;
    // A new sink while streaming restarts the camera, so the frame connection is made to the new
    // sink.
    const bool restart = m_camera != nullptr;
    stopCamera();
    m_previewSink = sink;
    if (restart)
        startCamera();
}

QVideoSink* CameraSource::sink()
{
    // The QPointer becomes null if the preview sink is destroyed, and the camera then falls back
    // to its own sink.
    return m_previewSink ? m_previewSink.data() : &m_ownSink;
}

void CameraSource::follow(bool running)
{
    if (running)
        startCamera();
    else
        stopCamera();
}

void CameraSource::setErrorText(const QString& text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void CameraSource::startCamera()
{
    if (m_camera)
        return;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    // m_camera stays null in this case, so a later start tries again.
    if (device.isNull()) {
        setErrorText(kNoCamera.toString());
        emit unavailable(m_errorText);
        return;
    }
    setErrorText({});

    m_camera = std::make_unique<QCamera>(device);
    const QList<QCameraFormat> formats = device.videoFormats();
    QList<CameraMode> modes;
    for (const QCameraFormat& f : formats)
        modes.append({f.resolution(), f.pixelFormat(), f.maxFrameRate()});
    // With -1 (no usable mode), the backend keeps its default format.
    if (const int chosen = chooseScanMode(modes); chosen >= 0)
        m_camera->setCameraFormat(formats[chosen]);
    if (m_camera->isFocusModeSupported(QCamera::FocusModeAutoNear))
        m_camera->setFocusMode(QCamera::FocusModeAutoNear);

    connect(m_camera.get(), &QCamera::activeChanged, this, &CameraSource::activeChanged);
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        setErrorText(text);
        emit unavailable(text);
    });

    // Frames arrive on whichever thread the camera backend uses; the pipeline takes them from any.
    FramePipeline* pipeline = &m_pipeline;
    // The connection is direct, so the lambda runs on the frame thread. It captures only the
    // pipeline pointer, and the handle is kept so stopCamera can cut it.
    m_frames = connect(
        sink(), &QVideoSink::videoFrameChanged, this,
        [pipeline](const QVideoFrame& frame) { pipeline->submitFrame(frame); }, Qt::DirectConnection);
    if (!m_session)
        m_session = std::make_unique<QMediaCaptureSession>();
    m_session->setVideoSink(sink());
    m_session->setCamera(m_camera.get());
    m_camera->start();
}

void CameraSource::stopCamera()
{
    if (!m_camera)
        return;
    // The frame connection is cut first, so no frame reaches the pipeline while the camera is
    // being torn down.
    disconnect(m_frames);
    m_camera->stop();
    m_session->setCamera(nullptr);
    m_session->setVideoSink(nullptr);
    m_camera.reset();
    // Emitted by hand because the connection to the destroyed camera's activeChanged is gone.
    emit activeChanged();
}

} // namespace korvel
