#pragma once
// A camera for tests: frames are handed in by hand, from any thread, and
// reach the handler only while the camera streams.

#include "platform/CameraFrames.h"

#include <QMutex>
#include <QMutexLocker>

namespace korvel {

class FakeCamera final : public CameraFrames {
public:
    explicit FakeCamera(bool available = true) : m_available(available) {}

    bool isAvailable() const override { return m_available; }
    bool isActive() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_active;
    }
    QString errorText() const override { return m_error; }

    void setFrameHandler(FrameHandler handler) override
    {
        QMutexLocker lock(&m_mutex);
        m_handler = std::move(handler);
    }
    void setPreviewSink(QVideoSink* sink) override { previewSink = sink; }
    void start() override
    {
        ++starts;
        if (!m_available) {
            m_error = kNoCamera.toString();
            emit errorTextChanged();
            emit unavailable(m_error);
            return;
        }
        setActive(true);
    }
    void stop() override
    {
        ++stops;
        setActive(false);
    }

    // A frame as the camera would deliver it; false when nothing took it.
    bool deliver(const QVideoFrame& frame)
    {
        FrameHandler handler;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_active || !m_handler)
                return false;
            handler = m_handler;
        }
        handler(frame);
        return true;
    }

    int starts = 0;
    int stops = 0;
    QVideoSink* previewSink = nullptr;

private:
    void setActive(bool active)
    {
        {
            QMutexLocker lock(&m_mutex);
            if (m_active == active)
                return;
            m_active = active;
        }
        emit activeChanged();
    }

    bool m_available;
    mutable QMutex m_mutex;
    bool m_active = false;
    FrameHandler m_handler;
    QString m_error;
};

} // namespace korvel
