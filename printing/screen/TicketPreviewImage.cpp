/*
 * Paints a QImage stretched to the item's width with its proportions kept, and keeps the implicit
 * height in step with that width. Both setImage and any change of width recompute it, so a layout
 * that fixes only the width gets the matching height.
 */
#include "printing/screen/TicketPreviewImage.h"

#include <QPainter>

namespace korvel::printing {

TicketPreviewImage::TicketPreviewImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TicketPreviewImage::setImage(const QImage& image)
{
    m_image = image;
    updateImplicitHeight();
    update();
    emit imageChanged();
}

void TicketPreviewImage::paint(QPainter* painter)
{
    if (m_image.isNull() || width() <= 0)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Example: a 384-pixel-wide image in a 192-wide item gives a scale of 0.5, so an image 800
    // high is drawn 400 high.
    const double scale = width() / m_image.width();
    painter->drawImage(QRectF(0, 0, width(), m_image.height() * scale), m_image);
}

void TicketPreviewImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        updateImplicitHeight();
}

void TicketPreviewImage::updateImplicitHeight()
{
    // Before the item has a width, the image's own width stands in, so the implicit height is
    // simply the image's height; a null or zero-width image gives 0.
    const double w = width() > 0 ? width() : m_image.width();
    setImplicitHeight(m_image.isNull() || m_image.width() == 0 ? 0 : m_image.height() * w / m_image.width());
}

} // namespace korvel::printing
