#pragma once
// The chart page (`TabGrafica`): the chart a statistics list asked for and
// the display controls (legend, series type, mark style, marks, zoom,
// perspective, elevation, pie rotation, the 3-D view). Back returns to the
// list the chart came from, which keeps its rows.

#include "statistics/ChartBarsModel.h"
#include "statistics/ChartScene.h"

#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class ChartController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY chartChanged)
    Q_PROPERTY(QString chartSubtitle READ chartSubtitle NOTIFY chartChanged)
    Q_PROPERTY(int pointCount READ pointCount NOTIFY chartChanged)
    Q_PROPERTY(int seriesType READ seriesType NOTIFY displayChanged)
    Q_PROPERTY(bool legendVisible READ legendVisible NOTIFY displayChanged)
    Q_PROPERTY(bool marksVisible READ marksVisible NOTIFY displayChanged)
    Q_PROPERTY(int markStyle READ markStyle NOTIFY displayChanged)
    Q_PROPERTY(QStringList markStyles READ markStyles CONSTANT)
    Q_PROPERTY(int zoom READ zoom WRITE ChartZoomChange NOTIFY viewChanged)
    Q_PROPERTY(int perspective READ perspective WRITE ChartPerspectivaChange NOTIFY viewChanged)
    Q_PROPERTY(int elevation READ elevation WRITE ChartElevationChange NOTIFY viewChanged)
    Q_PROPERTY(int rotation READ rotation WRITE PieRotateChange NOTIFY viewChanged)
    Q_PROPERTY(float cameraZoom READ cameraZoom NOTIFY viewChanged)
    Q_PROPERTY(float cameraXRotation READ cameraXRotation NOTIFY viewChanged)
    Q_PROPERTY(float cameraYRotation READ cameraYRotation NOTIFY viewChanged)
    Q_PROPERTY(bool orthographic READ orthographic NOTIFY viewChanged)
    Q_PROPERTY(bool view3D READ view3D WRITE setView3D NOTIFY displayChanged)
    Q_PROPERTY(bool canShow3D READ canShow3D NOTIFY displayChanged)
    Q_PROPERTY(QAbstractItemModel* bars READ bars CONSTANT)
    // The legend under the chart: a list of {text, color}, names cut in the
    // middle and distinct.
    Q_PROPERTY(QVariantList legend READ legend NOTIFY legendChanged)

public:
    // Where the chart came from: the back move returns there.
    enum class Origin { DayView = 1, YearView = 2 };

    explicit ChartController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabGrafica}; }
    bool back(Page) override;
    void contribute(Page, ScreenState& state) const override;

    // A new chart from scratch (`SetGrafica`): bars, mark style "Valor",
    // the legend shown; zoom, perspective, elevation and rotation kept.
    void show(const ChartContent& content, Origin origin);

    const ChartContent& content() const { return m_content; }
    const ChartDisplay& display() const { return m_display; }
    Origin origin() const { return m_origin; }

    QString chartTitle() const { return m_content.title; }
    QString chartSubtitle() const { return m_content.subtitle; }
    int pointCount() const;
    int seriesType() const { return int(m_display.type); }
    bool legendVisible() const { return m_display.legendVisible; }
    bool marksVisible() const { return m_display.marksVisible; }
    int markStyle() const { return int(m_display.markStyle); }
    QStringList markStyles() const { return markStyleNames(); }
    int zoom() const { return m_display.zoom; }
    int perspective() const { return m_perspective; }
    int elevation() const { return m_elevation; }
    int rotation() const { return m_display.rotation; }
    // The 3-D camera: the perspective turns it from the front (0) to the
    // side (100) and at 0 the projection is orthographic; the elevation
    // (0 to 360 degrees) looks from above (up to 90) or from below.
    float cameraXRotation() const { return float(m_perspective) * 0.9f; }
    // At 100 % the bars of a year fill the page's width (the 3-D view
    // leaves a wide margin round a flat, wide graph).
    float cameraZoom() const { return float(m_display.zoom) * 1.4f; }
    float cameraYRotation() const;
    bool orthographic() const { return m_perspective == 0; }
    bool view3D() const { return m_view3D && canShow3D(); }
    // The 3-D view draws bars only.
    bool canShow3D() const { return m_display.type == ChartType::Bar; }
    QAbstractItemModel* bars() { return &m_bars; }
    QVariantList legend() const;

    Q_INVOKABLE void ChartLeyendasBtnClick();
    Q_INVOKABLE void SpeedButton2Click() { setType(ChartType::Pie); }
    Q_INVOKABLE void SpeedButton3Click() { setType(ChartType::Bar); }
    Q_INVOKABLE void SpeedButton4Click() { setType(ChartType::Line); }
    Q_INVOKABLE void EstiloMarcaChange(int index);
    Q_INVOKABLE void RowLegendBtnClick();
    Q_INVOKABLE void ChartZoomChange(int value);
    Q_INVOKABLE void ChartPerspectivaChange(int value);
    Q_INVOKABLE void ChartElevationChange(int value);
    Q_INVOKABLE void PieRotateChange(int value);
    void setView3D(bool on);

signals:
    // The content or how it is drawn changed: draw again.
    void chartChanged();
    void displayChanged();
    // Zoom, perspective, elevation or rotation moved: no new drawing needed.
    void viewChanged();
    void legendChanged();

private:
    void setType(ChartType type);
    void setDisplay(const ChartDisplay& display);

    PageContext m_ctx;
    ChartContent m_content;
    ChartDisplay m_display;
    ChartBarsModel m_bars;
    Origin m_origin = Origin::DayView;
    QString m_returnTitle;
    int m_perspective = 15;
    int m_elevation = 30;
    bool m_view3D = false;
};

} // namespace korvel
