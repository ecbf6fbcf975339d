#pragma once
// The camera behind the barcode scanner: start() streams the default camera
// into the preview's sink (or one of its own) and hands every frame to the
// frame handler, on whichever thread the camera delivers it; stop() ends
// that. Without a camera start() says so (unavailable) and nothing streams.

#include "platform/AndroidPermission.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <QVideoFrame>

#include <functional>
#include <memory>

class QVideoSink;

namespace korvel {

// What the scanner overlay shows where no camera can stream.
inline constexpr QStringView kNoCamera = u"No se encontró una cámara en este equipo";

class CameraFrames : public QObject {
    Q_OBJECT

public:
    // Called from any thread; must not block.
    using FrameHandler = std::function<void(const QVideoFrame&)>;

    using QObject::QObject;

    static QList<AndroidPermission> androidPermissions();

    // A camera is attached.
    virtual bool isAvailable() const = 0;
    // The camera is streaming.
    virtual bool isActive() const = 0;
    // Why the camera is off: no camera, or the camera's own error; empty otherwise.
    virtual QString errorText() const = 0;

    // Set before start(); frames after stop() are not delivered.
    virtual void setFrameHandler(FrameHandler handler) = 0;
    // The preview's sink (a VideoOutput's videoSink); null for a sink of its own.
    virtual void setPreviewSink(QVideoSink* sink) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void availableChanged();
    void activeChanged();
    void errorTextChanged();
    // start() found no camera that can stream; the text says why.
    void unavailable(const QString& message);
};

// This device's default camera.
std::unique_ptr<CameraFrames> platformCamera();

} // namespace korvel
