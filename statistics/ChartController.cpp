/*
 * Keeps the chart a statistics list asked for and the state of the page's controls, and turns each
 * control event into a signal. New content emits chartChanged and a changed display emits
 * displayChanged; both of these also emit legendChanged. Zoom, perspective, elevation and pie
 * rotation emit only viewChanged. show fills the content, the bars model and the origin that back
 * returns to.
 */
#include "statistics/ChartController.h"

#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"

#include <QVariantMap>

#include <algorithm>

namespace korvel {

ChartController::ChartController(const PageContext& context, QObject* parent) : PageController(parent), m_ctx(context)
{
    // The legend depends on both the content and the series type, so either signal refreshes it.
    connect(this, &ChartController::chartChanged, this, &ChartController::legendChanged);
    connect(this, &ChartController::displayChanged, this, &ChartController::legendChanged);
    // After a session reset the page holds an empty chart, and the bars model is emptied with it.
    connect(&m_ctx.session, &Session::reset, this, [this] {
        m_content = {};
        m_bars.setChart(m_content);
        emit chartChanged();
    });
}

bool ChartController::back(Page)
{
    // Day-view charts return to the statistics tab and year-view charts to the other tab, under
    // the title that show saved.
    m_ctx.navigator.returnTo(m_origin == Origin::DayView ? Pages::TabEstadistica : Pages::TabEjer, m_returnTitle);
    return true;
}

void ChartController::contribute(Page, ScreenState& state) const
{
    // The chart page is left with Back like every statistics screen; the
    // common part hides it here, which would leave no way back but the menu.
    state.backVisible = true;
}

void ChartController::show(const ChartContent& content, Origin origin)
{
    m_content = content;
    m_origin = origin;
    // Saved only when arriving from another page, so a chart shown while the chart page is already
    // up keeps the title of the list it first came from.
    if (m_ctx.navigator.page() != Pages::TabGrafica)
        m_returnTitle = m_ctx.navigator.title();
    // Starting from the current display keeps zoom and rotation from one chart to the next.
    ChartDisplay display = m_display;
    display.type = ChartType::Bar;
    display.markStyle = MarkStyle::Value;
    display.marksVisible = content.marksVisible;
    display.legendVisible = true;
    m_display = display;
    // The bars model is filled before the signals, so views reacting to them read the new bars.
    m_bars.setChart(m_content);
    emit displayChanged();
    emit chartChanged();
    m_ctx.navigator.setTitle(QStringLiteral("Gráfica"));
    m_ctx.navigator.showPage(Pages::TabGrafica);
    m_ctx.navigator.Validar();
}

QVariantList ChartController::legend() const
{
    QVariantList out;
    for (const LegendEntry& e : legendEntries(m_content, m_display.type))
        out.append(QVariantMap{{QStringLiteral("text"), e.text}, {QStringLiteral("color"), e.color}});
    return out;
}

int ChartController::pointCount() const
{
    int n = 0;
    for (const ChartSeries& s : m_content.series)
        n += int(s.points.size());
    return n;
}

float ChartController::cameraYRotation() const
{
    // 0..90 up, 90..270 back down through the horizon, 270..360 from below.
    const int e = m_elevation;
    // Worked: 60 gives 60, 120 gives 60, 200 gives -20, 300 gives -60 and 360 gives 0.
    const int degrees = e <= 90 ? e : e <= 270 ? 180 - e : e - 360;
    return float(std::clamp(degrees, -90, 90));
}

void ChartController::setDisplay(const ChartDisplay& display)
{
    if (display == m_display)
        return;
    m_display = display;
    emit displayChanged();
}

void ChartController::setType(ChartType type)
{
    ChartDisplay d = m_display;
    d.type = type;
    setDisplay(d);
}

void ChartController::ChartLeyendasBtnClick()
{
    ChartDisplay d = m_display;
    d.legendVisible = !d.legendVisible;
    setDisplay(d);
}

void ChartController::RowLegendBtnClick()
{
    ChartDisplay d = m_display;
    d.marksVisible = !d.marksVisible;
    setDisplay(d);
}

void ChartController::EstiloMarcaChange(int index)
{
    // Checked against the picker's names before the index is cast to MarkStyle.
    if (index < 0 || index >= markStyleNames().size())
        return;
    ChartDisplay d = m_display;
    d.markStyle = MarkStyle(index);
    setDisplay(d);
}

void ChartController::ChartZoomChange(int value)
{
    value = std::clamp(value, 20, 200);
    if (value == m_display.zoom)
        return;
    // Written straight into the display without displayChanged, so the canvas moves the zoom
    // instead of drawing the chart again.
    m_display.zoom = value;
    emit viewChanged();
}

void ChartController::ChartPerspectivaChange(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == m_perspective)
        return;
    m_perspective = value;
    emit viewChanged();
}

void ChartController::ChartElevationChange(int value)
{
    value = std::clamp(value, 0, 360);
    if (value == m_elevation)
        return;
    m_elevation = value;
    emit viewChanged();
}

void ChartController::PieRotateChange(int value)
{
    value = std::clamp(value, 0, 359);
    if (value == m_display.rotation)
        return;
    m_display.rotation = value;
    emit viewChanged();
}

void ChartController::setView3D(bool on)
{
    if (on == m_view3D)
        return;
    m_view3D = on;
    // displayChanged, because view3D and canShow3D are notified by it.
    emit displayChanged();
}

} // namespace korvel
