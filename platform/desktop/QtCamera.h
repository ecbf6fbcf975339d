#pragma once
// The camera through Qt Multimedia: the default video input, in the mode best
// for reading codes, autofocus near when it has one.

#include "platform/CameraFrames.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaDevices;

namespace korvel {

// One way a camera can stream.
struct CameraMode {
    QSize resolution;
    QVideoFrameFormat::PixelFormat pixelFormat = QVideoFrameFormat::Format_Invalid;
    float maxFrameRate = 0;
};

// The mode best for reading codes: about 1280x720 (enough detail for a
// barcode at arm's length, cheap to decode), at least 15 frames a second, a
// luma plane the decoder reads without conversion. -1 for an empty list.
int chooseScanMode(const QList<CameraMode>& modes);

class QtCamera final : public CameraFrames {
    Q_OBJECT

public:
    explicit QtCamera(QObject* parent = nullptr);
    ~QtCamera() override;

    bool isAvailable() const override;
    bool isActive() const override;
    QString errorText() const override;

    void setFrameHandler(FrameHandler handler) override;
    void setPreviewSink(QVideoSink* sink) override;
    void start() override;
    void stop() override;

private:
    void setErrorText(const QString& text);
    QVideoSink* sink();

    std::unique_ptr<QMediaDevices> m_devices;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    QVideoSink m_ownSink;
    QPointer<QVideoSink> m_previewSink;
    QMetaObject::Connection m_frames;
    FrameHandler m_handler;
    QString m_errorText;
    bool m_available = false;
};

} // namespace korvel
