#pragma once
// The device's camera, opened the first time the scanner streams (or asks
// whether there is a camera) instead of when the window starts: opening it
// starts the whole multimedia stack, which the first frame does not need.
// Until then it reports what a closed camera reports (not streaming, no
// error) and keeps the frame handler and the preview's sink for it.

#include "platform/CameraFrames.h"

#include <QPointer>
#include <QVideoSink>

#include <functional>
#include <memory>

namespace korvel {

class CameraOnDemand final : public CameraFrames {
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<CameraFrames>()>;

    explicit CameraOnDemand(Factory open, QObject* parent = nullptr);
    ~CameraOnDemand() override;

    // Whether the camera has been opened yet.
    bool isOpen() const { return m_camera != nullptr; }

    bool isAvailable() const override;
    bool isActive() const override;
    QString errorText() const override;

    void setFrameHandler(FrameHandler handler) override;
    void setPreviewSink(QVideoSink* sink) override;
    void start() override;
    void stop() override;

private:
    CameraFrames& camera();

    Factory m_open;
    std::unique_ptr<CameraFrames> m_camera;
    FrameHandler m_handler;
    QPointer<QVideoSink> m_sink;
};

} // namespace korvel
