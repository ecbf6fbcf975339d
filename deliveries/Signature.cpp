/*
 * Records the strokes drawn on the signature pad as points and renders them. FirmaMouseMove and
 * FirmaMouseUp turn pointer positions into Start, Continue and End points through AddPoint, which
 * caps the list and emits changed. paintSignature replays those points as line segments.
 * signatureImage paints them on a white image scaled from pad units, and signatureJpeg encodes
 * that image. m_androidButton tells the move handler whether a stroke is open, and clear resets it
 * together with the points.
 */
#include "deliveries/Signature.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace korvel {

void paintSignature(QPainter& painter, const SignaturePoints& points)
{
    // A single point forms no segment, so nothing is drawn.
    if (points.size() < 2)
        return;
    // The painter's state is saved and later restored, so the caller's pen and hints are left as
    // they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kSignatureInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPointF previous;
    bool open = false; // a start point was seen since the last tap
    for (const TSigCapRec& p : points) {
        switch (p.PosState) {
        case TSigCapRec::Start:
            previous = p.CurPos;
            open = true;
            break;
        case TSigCapRec::Continue:
            // A Continue after an End only moves the pen, so no line joins it to the previous
            // stroke.
            if (open)
                painter.drawLine(previous, p.CurPos);
            previous = p.CurPos;
            open = true;
            break;
        // This covers End and any other state value: it draws the last segment and closes the
        // stroke. For example, Start (0,0), Continue (10,0), End (10,5) draws two lines.
        default:
            if (open)
                painter.drawLine(previous, p.CurPos);
            open = false;
            break;
        }
    }
    painter.restore();
}

QImage signatureImage(const SignaturePoints& points, const QSize& padSize, qreal scale)
{
    // Each side is rounded to whole pixels with a minimum of 1, so a zero size still gives a valid
    // image. For example, 300x120 at scale 2.5 gives 750x300.
    const QSize pixels(std::max(1, int(std::lround(padSize.width() * scale))),
                       std::max(1, int(std::lround(padSize.height() * scale))));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Scaling the painter lets the points stay in pad units.
    painter.scale(scale, scale);
    paintSignature(painter, points);
    return image;
}

QByteArray signatureJpeg(const SignaturePoints& points, const QSize& padSize, qreal scale)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // A failed write returns an empty array.
    if (!writer.write(signatureImage(points, padSize, scale)))
        return {};
    return bytes;
}

void Signature::AddPoint(QPointF at, quint8 state)
{
    // Past the bound only the ends of strokes are kept, so strokes stay closed.
    if (m_points.size() >= kMaxPoints && state != TSigCapRec::End)
        return;
    // This hard ceiling also bounds End points, so the list never holds more than 21000 entries.
    if (m_points.size() >= kMaxPoints + 1000)
        return;
    // Coordinates are narrowed to float, matching how CurPos is kept.
    m_points.append({QPointF(float(at.x()), float(at.y())), state});
    emit changed();
}

void Signature::FirmaMouseMove(QPointF at)
{
    // Non-finite positions are dropped before any state changes.
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
        return;
    // The first move after a release starts the stroke at that position.
    if (!m_androidButton) {
        m_androidButton = true;
        AddPoint(at, TSigCapRec::Start);
        return;
    }
    // A move is kept only when it lies more than 8 units from the last point. A move from (0,0) to
    // (5,5) is about 7.07 units and is dropped; one to (6,6) is about 8.49 and is kept.
    if (m_points.isEmpty()
        || std::hypot(at.x() - m_points.last().CurPos.x(), at.y() - m_points.last().CurPos.y()) > kMinStep)
        AddPoint(at, TSigCapRec::Continue);
}

void Signature::FirmaMouseUp(QPointF at)
{
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
        return;
    // An End is added even when no stroke is open; the painter treats it as a tap and draws
    // nothing.
    m_androidButton = false;
    AddPoint(at, TSigCapRec::End);
}

void Signature::clear()
{
    // The button flag is reset even when the list is empty, so the next move starts a new stroke.
    m_androidButton = false;
    if (m_points.isEmpty())
        return;
    m_points.clear();
    emit changed();
}

} // namespace korvel
