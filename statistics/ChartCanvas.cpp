/*
 * Draws a QChart held in a private QGraphicsScene into an image and shows that image as a Quick
 * item. Content and display changes from the controller set m_needsDrawing and request a polish.
 * updatePolish then rebuilds when needed, lays the chart out, renders the scene and calls update,
 * after which paint copies the finished image. View changes only reapply zoom and rotation. The
 * value marks are text items parented to the chart and are repositioned whenever the plot area
 * moves.
 */
#include "statistics/ChartCanvas.h"

#include "statistics/ChartController.h"

#include <QChart>
#include <QCoreApplication>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QQuickWindow>

namespace korvel {

ChartCanvas::ChartCanvas(QQuickItem* parent) : QQuickPaintedItem(parent), m_chart(new QChart)
{
    setFillColor(chartBackground());
    m_scene.addItem(m_chart);
    // Any change in the scene schedules a new frame, because the picture is only ever produced in
    // updatePolish.
    connect(&m_scene, &QGraphicsScene::changed, this, [this] { polish(); });
    // The marks have to follow the plot area when axes or size move it.
    connect(m_chart, &QChart::plotAreaChanged, this, &ChartCanvas::placeMarks);
}

ChartCanvas::~ChartCanvas() = default;

void ChartCanvas::setController(ChartController* controller)
{
    if (m_controller == controller)
        return;
    // Cuts every connection from the old controller, so it can no longer trigger redraws here.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller) {
        connect(m_controller, &ChartController::chartChanged, this, &ChartCanvas::redraw);
        connect(m_controller, &ChartController::displayChanged, this, &ChartCanvas::redraw);
        connect(m_controller, &ChartController::viewChanged, this, &ChartCanvas::applyView);
    }
    emit controllerChanged();
    redraw();
}

int ChartCanvas::seriesCount() const
{
    return int(m_chart->series().size());
}

void ChartCanvas::redraw()
{
    m_needsDrawing = true;
    polish();
}

void ChartCanvas::rebuild()
{
    m_needsDrawing = false;
    // m_marks and m_markItems are filled together and stay index-aligned; placeMarks relies on
    // this.
    qDeleteAll(m_markItems);
    m_markItems.clear();
    m_marks.clear();
    if (!m_controller) {
        // Without a controller, empty content is drawn so the previous chart is cleared.
        drawChart(*m_chart, ChartContent(), ChartDisplay());
    } else {
        m_marks = drawChart(*m_chart, m_controller->content(), m_controller->display());
        QFont font;
        font.setPixelSize(11);
        font.setBold(true);
        m_markItems.reserve(m_marks.size());
        for (const ChartMark& mark : m_marks) {
            auto* item = new QGraphicsSimpleTextItem(mark.text, m_chart);
            item->setBrush(Qt::white);
            item->setFont(font);
            item->setZValue(10);
            m_markItems.append(item);
        }
    }
    placeMarks();
}

void ChartCanvas::applyView()
{
    // While a rebuild is pending, the chart is about to be redrawn anyway, so the view is left
    // alone until then.
    if (!m_controller || m_needsDrawing)
        return;
    applyZoom(*m_chart, m_controller->zoom());
    applyRotation(*m_chart, ChartType(m_controller->seriesType()), m_controller->rotation());
    placeMarks();
    polish();
}

void ChartCanvas::placeMarks()
{
    const QRectF plot = m_chart->plotArea();
    QList<QRectF> shown; // a mark that would cover one already placed is left out
    for (qsizetype i = 0; i < m_markItems.size(); ++i) {
        QGraphicsSimpleTextItem* item = m_markItems[i];
        const QPointF at = m_chart->mapToPosition(m_marks[i].value, m_marks[i].series);
        const QRectF box = item->boundingRect();
        // The mark is centred horizontally on its point and sits 2 pixels above it.
        item->setPos(at.x() - box.width() / 2, at.y() - box.height() - 2);
        const QRectF placed(item->pos(), box.size());
        // A mark is hidden when its point lies outside the plot or its box overlaps a mark already
        // shown, so earlier marks win.
        bool visible = plot.contains(at);
        for (qsizetype k = 0; visible && k < shown.size(); ++k)
            visible = !shown[k].intersects(placed);
        item->setVisible(visible);
        if (visible)
            shown.append(placed);
    }
}

void ChartCanvas::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        // A change of height alone re-renders the chart without rebuilding it.
        m_chart->resize(newGeometry.size());
        m_scene.setSceneRect(QRectF(QPointF(0, 0), newGeometry.size()));
        // How many axis labels fit depends on the width.
        if (newGeometry.width() != oldGeometry.width())
            m_needsDrawing = true;
        polish();
    }
}

void ChartCanvas::updatePolish()
{
    const QSizeF size(width(), height());
    // With no size, nothing is drawn and m_needsDrawing stays set, so the rebuild happens at the
    // first polish that has a size.
    if (size.isEmpty())
        return;
    if (m_needsDrawing)
        rebuild();
    // Lay the chart out now, so the picture never shows a half-built chart.
    QCoreApplication::sendPostedEvents(m_chart, QEvent::LayoutRequest);
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The image is rendered at the device pixel ratio: 200×100 logical pixels at a ratio of 2 give
    // a 400×200 image.
    QImage frame((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    frame.fill(chartBackground());
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    m_frame = std::move(frame);
    update();
    emit drawn();
}

void ChartCanvas::paint(QPainter* painter)
{
    // Before the first polish that had a size, the frame is null and nothing is painted beyond the
    // fill color.
    if (!m_frame.isNull())
        painter->drawImage(QRectF(0, 0, width(), height()), m_frame);
}

} // namespace korvel
