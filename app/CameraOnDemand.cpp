/*
 * Opens the wrapped camera through the factory the first time something needs it, then forwards
 * each call to it. The frame handler and preview sink set before that are stored and handed to the
 * camera when it opens. Its four signals are relayed as this object's own, so listeners connected
 * to the wrapper before opening still hear them.
 */
#include "app/CameraOnDemand.h"

namespace korvel {

CameraOnDemand::CameraOnDemand(Factory open, QObject* parent) : CameraFrames(parent), m_open(std::move(open))
{}

CameraOnDemand::~CameraOnDemand() = default;

CameraFrames& CameraOnDemand::camera()
{
    // Opened only once; later calls reuse m_camera, so the factory runs at most once per object.
    if (!m_camera) {
        m_camera = m_open();
        m_camera->setFrameHandler(m_handler);
        if (m_sink)
            m_camera->setPreviewSink(m_sink);
        connect(m_camera.get(), &CameraFrames::availableChanged, this, &CameraFrames::availableChanged);
        connect(m_camera.get(), &CameraFrames::activeChanged, this, &CameraFrames::activeChanged);
        connect(m_camera.get(), &CameraFrames::errorTextChanged, this, &CameraFrames::errorTextChanged);
        connect(m_camera.get(), &CameraFrames::unavailable, this, &CameraFrames::unavailable);
    }
    return *m_camera;
}

bool CameraOnDemand::isAvailable() const
{
    // Asking is what opens it: whoever asks is about to use it.
    return const_cast<CameraOnDemand*>(this)->camera().isAvailable();
}

bool CameraOnDemand::isActive() const
{
    return m_camera && m_camera->isActive();
}

QString CameraOnDemand::errorText() const
{
    return m_camera ? m_camera->errorText() : QString();
}

void CameraOnDemand::setFrameHandler(FrameHandler handler)
{
    // Kept as well as forwarded, so a camera opened later still gets it; the copy into m_handler
    // is taken before the move.
    m_handler = handler;
    if (m_camera)
        m_camera->setFrameHandler(std::move(handler));
}

void CameraOnDemand::setPreviewSink(QVideoSink* sink)
{
    m_sink = sink;
    if (m_camera)
        m_camera->setPreviewSink(sink);
}

void CameraOnDemand::start()
{
    camera().start();
}

void CameraOnDemand::stop()
{
    if (m_camera)
        m_camera->stop();
}

} // namespace korvel
