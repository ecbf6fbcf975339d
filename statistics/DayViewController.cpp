/*
 * Drives the day view of the statistics page. It loads the day's branch list, a picked row's
 * categories or a branch's company status through background tasks, keeps each answer, and
 * switches which of the three lists is shown. Each load copies what the worker needs (query, date,
 * filter, service and message pointers) before the task starts. The completion handler then stores
 * the answer, fills the list model and calls setShown. The chart, back and reload actions read the
 * stored answers and m_shown, and tipoEstadistica in the shared state tells reload whether to
 * reopen the status chooser or fetch the branches again.
 */
#include "statistics/DayViewController.h"

#include "statistics/ChartController.h"
#include "statistics/ChartRules.h"
#include "statistics/CompanyStatus.h"
#include "statistics/DayLists.h"
#include "statistics/StatisticsTasks.h"

#include "service/Ikorvel.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"

#include <optional>

namespace korvel {

namespace {

struct DayAnswer {
    // Filled only when the shared state had no branches yet; the completion handler then stores it
    // there.
    std::optional<TListaDBS> branches; // downloaded with this request
    TListaInfo1 day;
};

} // namespace

DayViewController::DayViewController(const PageContext& context, StatisticsState& state, ChartController& chart,
                                     QObject* parent)
    : PageController(parent), m_ctx(context), m_state(state), m_chart(chart)
{
    // A session reset drops every answer and list of this view.
    connect(&m_ctx.session, &Session::reset, this, &DayViewController::clear);
}

void DayViewController::clear()
{
    m_branchRows.clear();
    m_categoryRows.clear();
    m_statusRows.clear();
    m_day = {};
    m_categories = {};
    m_dayRow = {};
    m_userInPicker = false;
    setShown(NoList);
    emit fechaChanged();
}

QString DayViewController::fechaText() const
{
    // Uses the same dd/MM/yyyy format that CalFechaChange parses, so the picker's text converts
    // back to the same date.
    return m_state.fecha.date().toString(QStringLiteral("dd/MM/yyyy"));
}

void DayViewController::setShown(DayList list)
{
    // No signals are sent when the list shown does not change.
    if (m_shown == list)
        return;
    m_shown = list;
    emit viewChanged();
    emit screenChanged();
}

void DayViewController::showPage(const QString& title)
{
    Navigator& nav = m_ctx.navigator;
    nav.setTitle(title);
    nav.showPage(Pages::TabEstadistica);
    nav.Validar();
}

void DayViewController::resume(Page)
{
    emit viewChanged();
}

void DayViewController::contribute(Page, ScreenState& state) const
{
    state.chartVisible = m_shown == Sucursales || m_shown == Categorias;
}

bool DayViewController::back(Page)
{
    switch (m_shown) {
    // From the status list, back goes to the branch chooser; from the categories, to the stored
    // branch list without a new request; otherwise to the statistics menu.
    case Estatus: emit statusChooserRequested(); break;
    case Categorias: CargarSucursales(false); break;
    default: m_ctx.navigator.MenuEstadistica(); break;
    }
    return true;
}

bool DayViewController::chart(Page)
{
    // The chart is built from the stored answer of the list shown. For the status list or no list
    // nothing is shown, yet the action still counts as handled.
    if (m_shown == Sucursales)
        m_chart.show(dayBranchChart(m_day, m_state.branches), ChartController::Origin::DayView);
    else if (m_shown == Categorias)
        m_chart.show(dayCategoryChart(m_categories, m_dayRow), ChartController::Origin::DayView);
    return true;
}

void DayViewController::CargarSucursales(bool refresh)
{
    // 1 lets reload fetch the branch list again; 2 sends reload to the status chooser instead.
    m_state.tipoEstadistica = 1;
    const QString title = kindName(m_state.kind) + QStringLiteral(" del Día");
    // Without refresh, the rows already built are shown again, as back from the categories needs.
    if (!refresh) {
        setShown(Sucursales);
        showPage(title);
        return;
    }
    const StatQuery q = currentQuery(m_ctx, m_state);
    const QDate day = m_state.fecha.date();
    // Read before the task, so the worker asks for the branches only while the shared state lacks
    // them.
    const bool needBranches = !m_state.branchesLoaded;
    const ProductFilter filter = m_state.filter;
    Ikorvel* service = &m_ctx.service;
    Messages* messages = &m_ctx.messages;
    const QString kind = kindName(q.kind);
    m_ctx.tasks.run(
        loadPlan(QStringLiteral("Cargando sucursales"), QStringLiteral("Determinando ") + kind),
        [=](TaskContext& ctx) {
            DayAnswer answer;
            statisticsCall(ctx, [&] {
                if (needBranches)
                    answer.branches = fetchBranches(*service, q);
                ctx.ui([&] { messages->UpdateEspera(QStringLiteral("Cargando ") + kind); });
                answer.day = fetchDay(*service, q, day);
            });
            return answer;
        },
        [this, day, filter, title](DayAnswer answer) {
            // Branches are stored before the rows are built, since dayBranchRows names each row by
            // its DB position in them.
            if (answer.branches) {
                m_state.branches = std::move(*answer.branches);
                m_state.branchesLoaded = true;
            }
            m_day = std::move(answer.day);
            m_branchRows.setRows(dayBranchRows(m_day, m_state.branches, day, filter));
            emit fechaChanged();
            setShown(Sucursales);
            showPage(title);
        });
}

void DayViewController::ListaSucButtonClick(int row)
{
    const ListRow* picked = m_branchRows.rowAt(row);
    // Header and footer rows are ignored; the sum row is an item, so it passes with the values
    // sumRow gave it.
    if (!picked || picked->kind != RowKind::Item)
        return;
    // Copied, so the category list and its chart keep the picked row even after the branch list
    // changes.
    const ListRow dayRow = *picked;
    const StatQuery q = currentQuery(m_ctx, m_state);
    const QDate day = m_state.fecha.date();
    const ProductFilter filter = m_state.filter;
    Ikorvel* service = &m_ctx.service;
    Messages* messages = &m_ctx.messages;
    const QString kind = kindName(q.kind);
    const int db = dayRow.intValue(1);
    const int almacen = dayRow.intValue(2);
    m_ctx.tasks.run(
        loadPlan(QStringLiteral("Determinando ") + kind, QStringLiteral("Determinando ") + kind),
        [=](TaskContext& ctx) {
            ctx.ui([&] { messages->UpdateEspera(QStringLiteral("Cargando ") + kind); });
            return statisticsCall(ctx, [&] { return fetchDayCategories(*service, q, day, db, almacen); });
        },
        [this, dayRow, day, filter](TListaInfo2 categories) {
            m_categories = std::move(categories);
            m_dayRow = dayRow;
            m_categoryRows.setRows(dayCategoryRows(m_categories, m_dayRow, day, filter));
            setShown(Categorias);
            m_ctx.navigator.Validar();
        });
}

void DayViewController::EstatusEmpresa(const ListRow& branchRow)
{
    const StatQuery q = currentQuery(m_ctx, m_state);
    const QDate day = m_state.fecha.date();
    Ikorvel* service = &m_ctx.service;
    Messages* messages = &m_ctx.messages;
    const int position = branchRow.intValue(1);
    TaskPlan plan = loadPlan(QStringLiteral("Estatus Empresa"), QStringLiteral("Recuperando Estatus Empresa"));
    m_ctx.tasks.run(
        plan,
        [=](TaskContext& ctx) {
            TEstatusEmpresa status =
                statisticsCall(ctx, [&] { return fetchCompanyStatus(*service, q, day, position); });
            ctx.ui([&] { messages->UpdateEspera(QStringLiteral("Cargando")); });
            return status;
        },
        [this, q, day, branchRow](const TEstatusEmpresa& status) {
            m_statusRows.setRows(companyStatusRows(status, q.kind, q.withTaxes, branchRow, day));
            emit fechaChanged();
            setShown(Estatus);
            showPage(q.kind == StatisticsKind::Ventas ? QStringLiteral("Estatus Empresa Ingresos")
                                                      : QStringLiteral("Estatus Empresa Egresos"));
            // The status list is shown even when the answer carries an error; the message follows
            // it.
            if (!status.ErrorMsg.isEmpty())
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), status.ErrorMsg, Messages::Error);
        });
}

void DayViewController::moveDay(int days)
{
    // The date moves first, so reload queries the new day.
    m_state.fecha = m_state.fecha.addDays(days);
    emit fechaChanged();
    reload();
}

void DayViewController::reload()
{
    if (m_state.tipoEstadistica == 2)
        emit statusChooserRequested();
    else
        CargarSucursales(true);
}

void DayViewController::CalFechaChange(const QString& text)
{
    // Text changes are ignored while m_userInPicker is false, as it is after clear.
    if (!m_userInPicker)
        return;
    const QDate picked = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!picked.isValid() || picked == m_state.fecha.date()) {
        emit fechaChanged(); // the picker shows the day consulted again
        return;
    }
    // setDate changes only the date part of the state's fecha.
    m_state.fecha.setDate(picked);
    emit fechaChanged();
    reload();
}

} // namespace korvel
