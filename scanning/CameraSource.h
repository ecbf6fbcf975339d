#pragma once
// The camera behind the scanner: while the pipeline runs, the default camera
// streams into a video sink (the preview's, or one of its own) and every frame
// goes to the pipeline. Without a camera it says so and stays off; a desktop
// then offers pictures instead (StillImageScanner).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaDevices;

namespace korvel {

class FramePipeline;

// "No camera" text shown by the scanner overlay.
inline constexpr QStringView kNoCamera = u"No se encontró una cámara en este equipo";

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

class CameraSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    // Follows `pipeline` (which must outlive this object): camera on while it runs.
    explicit CameraSource(FramePipeline& pipeline, QObject* parent = nullptr);
    ~CameraSource() override;

    // A camera is attached.
    bool isAvailable() const;
    // The camera is streaming.
    bool isActive() const;
    // Why the camera is off: no camera, or the camera's own error; empty otherwise.
    QString errorText() const;

    // The preview's sink (a VideoOutput's videoSink); null for a sink of its own.
    void setPreviewSink(QVideoSink* sink);

signals:
    void availableChanged();
    void activeChanged();
    void errorTextChanged();
    // The scanner started but no camera can stream; the text says why.
    void unavailable(const QString& message);

private:
    void follow(bool running);
    void startCamera();
    void stopCamera();
    void setErrorText(const QString& text);
    QVideoSink* sink();

    FramePipeline& m_pipeline;
    std::unique_ptr<QMediaDevices> m_devices;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    QVideoSink m_ownSink;
    QPointer<QVideoSink> m_previewSink;
    QMetaObject::Connection m_frames;
    QString m_errorText;
    bool m_available = false;
};

} // namespace korvel
