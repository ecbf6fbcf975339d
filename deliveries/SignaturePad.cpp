#include "deliveries/SignaturePad.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvel {

SignaturePad::SignaturePad(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFillColor(Qt::white);
    setOpaquePainting(true);
}

void SignaturePad::setSignature(Signature* signature)
{
    if (m_signature == signature)
        return;
    if (m_signature)
        disconnect(m_signature, nullptr, this, nullptr);
    m_signature = signature;
    if (m_signature)
        connect(m_signature, &Signature::changed, this, [this] { update(); });
    emit signatureChanged();
    update();
}

void SignaturePad::paint(QPainter* painter)
{
    if (m_signature)
        paintSignature(*painter, m_signature->points());
}

void SignaturePad::mousePressEvent(QMouseEvent* event)
{
    // The press itself is no point: the first move starts the stroke.
    m_last = event->position();
    setKeepMouseGrab(true); // the page must not scroll away with the stroke
    event->accept();
}

void SignaturePad::mouseMoveEvent(QMouseEvent* event)
{
    m_last = event->position();
    if (m_signature && (event->buttons() & Qt::LeftButton))
        m_signature->FirmaMouseMove(m_last);
    event->accept();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent* event)
{
    setKeepMouseGrab(false);
    if (m_signature)
        m_signature->FirmaMouseUp(event->position());
    event->accept();
}

void SignaturePad::mouseUngrabEvent()
{
    // A gesture taken away (a flick of the page) ends the stroke where it was.
    if (m_signature && m_signature->drawing())
        m_signature->FirmaMouseUp(m_last);
}

} // namespace korvel
