#pragma once
// The 2-D chart of the chart page: a Qt Charts chart in a scene of its own,
// drawn into a picture on the user-interface thread and painted by the item
// (so the render thread never touches the chart). It draws the controller's
// chart again when the content or the display changes, and moves only the
// zoom and the pie rotation when a track bar moves.

#include "statistics/ChartController.h"
#include "statistics/ChartScene.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QChart;
class QGraphicsSimpleTextItem;
QT_END_NAMESPACE

namespace korvel {

class ChartCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvel::ChartController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int seriesCount READ seriesCount NOTIFY drawn)
    Q_PROPERTY(int markCount READ markCount NOTIFY drawn)

public:
    explicit ChartCanvas(QQuickItem* parent = nullptr);
    ~ChartCanvas() override;

    ChartController* controller() const { return m_controller; }
    void setController(ChartController* controller);

    int seriesCount() const;
    int markCount() const { return int(m_markItems.size()); }
    QChart* chart() const { return m_chart; }

    void paint(QPainter* painter) override;

signals:
    void controllerChanged();
    // The chart was drawn into its picture.
    void drawn();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    // Draws again at the next polish: several changes in a row draw once.
    void redraw();
    void rebuild();
    void applyView();
    void placeMarks();

    QPointer<ChartController> m_controller;
    QGraphicsScene m_scene;
    QChart* m_chart = nullptr; // owned by the scene
    QList<ChartMark> m_marks;
    QList<QGraphicsSimpleTextItem*> m_markItems;
    QImage m_frame;
    bool m_needsDrawing = true;
};

} // namespace korvel
