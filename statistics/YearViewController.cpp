/*
 * Drives the fiscal-year page through three lists in order: the branch chooser, the period list of
 * the chosen branch, then the categories of one period or of the whole year. m_tag, set by
 * loadChooser, picks weekly, monthly or company status. m_shown names the list on screen, and
 * back() walks the lists in reverse. Downloads run on m_ctx.tasks as a worker lambda plus a
 * completion lambda. The worker gets copies of the query, span, year and service pointer rather
 * than reading controller state. The branch list is fetched once into the shared StatisticsState.
 */
#include "statistics/YearViewController.h"

#include "statistics/BranchLists.h"
#include "statistics/ChartController.h"
#include "statistics/ChartRules.h"
#include "statistics/DayViewController.h"
#include "statistics/StatisticsTasks.h"
#include "statistics/YearLists.h"

#include "service/Ikorvel.h"
#include "service/TransportErrors.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"

namespace korvel {

namespace {

// Failed branches listed in the error box of allBranches. Any further ones are summed up in a
// single line.
constexpr int kMaxErrorLines = 5;

struct AllBranchesAnswer {
    QList<BranchYear> years;
    QStringList errors;
};

} // namespace

YearViewController::YearViewController(const PageContext& context, StatisticsState& state, DayViewController& day,
                                       ChartController& chart, QObject* parent)
    : PageController(parent), m_ctx(context), m_state(state), m_day(day), m_chart(chart)
{
    // A session reset empties every list and the table, so the next user starts from no list.
    connect(&m_ctx.session, &Session::reset, this, &YearViewController::clear);
    // The day view's company-status request lands here, so the status chooser is built by this
    // controller.
    connect(&m_day, &DayViewController::statusChooserRequested, this, &YearViewController::CargarEstatusEmpresa);
}

void YearViewController::clear()
{
    m_chooserRows.clear();
    m_periodRows.clear();
    m_categoryRows.clear();
    m_table = {};
    m_tableFilter = {};
    m_tag = 0;
    m_branchRow = -1;
    m_period = 1;
    m_label.clear();
    hidePeriodBar();
    m_shown = NoList;
    emit viewChanged();
}

Span YearViewController::span() const
{
    // Any tag but the weekly one counts as monthly.
    return m_tag == kWeekly ? Span::Weekly : Span::Monthly;
}

QString YearViewController::viewTitle() const
{
    if (m_tag == kStatus)
        return QStringLiteral("Estatus Empresa");
    return span() == Span::Weekly ? QStringLiteral("Ejercicio Semanal") : QStringLiteral("Ejercicio Mensual");
}

bool YearViewController::periodButtonsVisible() const
{
    // On the period list the buttons step the year. On a single period's categories they step the
    // period. The whole year (-1) has no neighbours.
    return m_shown == Periodos || (m_shown == Categorias && m_period != -1);
}

void YearViewController::setShown(YearList list)
{
    m_shown = list;
    emit viewChanged();
    emit screenChanged();
}

void YearViewController::showPage()
{
    Navigator& nav = m_ctx.navigator;
    nav.setTitle(viewTitle());
    nav.showPage(Pages::TabEjer);
    nav.Validar();
}

void YearViewController::resume(Page)
{
    emit viewChanged();
}

void YearViewController::contribute(Page, ScreenState& state) const
{
    // The company-status chooser has no chart.
    state.chartVisible = m_tag != kStatus && m_shown != NoList;
}

void YearViewController::hidePeriodBar()
{
    if (!m_periodBar)
        return;
    m_periodBar = false;
    emit periodBarChanged();
}

void YearViewController::withBranches(std::function<void()> then)
{
    if (m_state.branchesLoaded) {
        then();
        return;
    }
    // Taken before the task so the worker never reads m_state while it runs.
    const StatQuery q = currentQuery(m_ctx, m_state);
    Ikorvel* service = &m_ctx.service;
    m_ctx.tasks.run(
        loadPlan(QStringLiteral("Cargando sucursales"), QStringLiteral("Preparando listado")),
        [=](TaskContext& ctx) { return statisticsCall(ctx, [&] { return fetchBranches(*service, q); }); },
        [this, then = std::move(then)](TListaDBS branches) {
            // Marked loaded so later calls to withBranches run `then` at once without downloading
            // again.
            m_state.branches = std::move(branches);
            m_state.branchesLoaded = true;
            then();
        });
}

void YearViewController::CargarEstatusEmpresa()
{
    m_state.tipoEstadistica = 2;
    loadChooser(kStatus);
}

void YearViewController::loadChooser(int tag)
{
    withBranches([this, tag] {
        // The tag decides which chooser the rows are built for. Any tag besides status and weekly
        // builds the monthly one.
        const BranchChooser chooser = tag == kStatus ? BranchChooser::Status
            : tag == kWeekly                         ? BranchChooser::Weekly
                                                     : BranchChooser::Monthly;
        m_chooserRows.setRows(branchChooserRows(m_state.branches, chooser, m_state.filter));
        m_tag = tag;
        // The rows were just replaced, so an old chosen row no longer points at the same branch.
        m_branchRow = -1;
        m_label = QStringLiteral("Seleccione una Sucursal");
        setShown(Sucursales);
        showPage();
    });
}

void YearViewController::ListaSucEButtonClick(int row)
{
    const ListRow* branch = m_chooserRows.rowAt(row);
    // Only item rows act. With the status tag the row goes to the day view, which shows the
    // status.
    if (!branch || branch->kind != RowKind::Item)
        return;
    m_branchRow = row;
    if (m_tag == kStatus)
        m_day.EstatusEmpresa(*branch);
    else
        loadPeriods();
}

void YearViewController::loadPeriods()
{
    const ListRow* branch = chosenBranch();
    // The status chooser has no period list.
    if (!branch || m_tag == kStatus)
        return;
    hidePeriodBar();
    const StatQuery q = currentQuery(m_ctx, m_state);
    const ProductFilter filter = m_state.filter;
    const Span s = span();
    const int year = m_state.year;
    // The branch's value 1 is sent to fetchYear as its db argument.
    const int db = branch->intValue(1);
    Ikorvel* service = &m_ctx.service;
    const QString kind = kindName(q.kind);
    // On success the table, its kind and its filter are stored together. The category lists and
    // charts built later then match the data even if m_state.filter changes meanwhile. On failure
    // the old period list shows again.
    m_ctx.tasks.run(
        loadPlan(QStringLiteral("Determinando ") + kind, QStringLiteral("Cargando ") + kind),
        [=](TaskContext& ctx) { return statisticsCall(ctx, [&] { return fetchYear(*service, q, s, year, db); }); },
        [this, q, filter](YearTable table) {
            m_table = std::move(table);
            m_tableKind = q.kind;
            m_tableFilter = filter;
            // branchCount decides whether the sum row and the filter footer are added.
            m_periodRows.setRows(korvel::periodRows(m_table, branchCount(m_state.branches), filter));
            showPeriods();
        },
        // The period list keeps what it showed, and shows.
        [this](const QString&) { showPeriods(); });
}

void YearViewController::showPeriods()
{
    m_label = periodListLabel(m_state.year);
    setShown(Periodos);
    showPage();
}

int& YearViewController::storedPeriod()
{
    // Returns a reference, so assigning to it stores the week or the month in the shared state, as
    // the span decides.
    return span() == Span::Weekly ? m_state.week : m_state.month;
}

void YearViewController::ListaPerButtonClick(int row)
{
    const ListRow* periodRow = m_periodRows.rowAt(row);
    if (!periodRow || periodRow->kind != RowKind::Item || !chosenBranch())
        return;
    // The sum row stands for the whole year, -1. A period of 0 is not a period and is ignored.
    const int period = isSumRow(*periodRow) ? -1 : periodRow->intValue(1);
    if (period == 0)
        return;
    storedPeriod() = period;
    showCategories(period);
}

void YearViewController::showCategories(int period)
{
    const ListRow* branch = chosenBranch();
    if (!branch)
        return;
    // Header at 0, so period n is row n; the whole year is the sum row.
    ListRow periodRow;
    // A row with kind Item whose number matches is kept. If none matches, periodRow stays a
    // default-constructed row.
    for (const ListRow& r : m_periodRows.rows())
        if (r.kind == RowKind::Item && (period == -1 ? isSumRow(r) : !isSumRow(r) && r.intValue(1) == period))
            periodRow = r;
    m_period = period;
    m_categoryRows.setRows(
        periodCategoryRows(m_table, period, periodRow, chooserBranchName(*branch), m_tableKind, m_tableFilter));
    m_label = categoryListLabel(m_table.span, period);
    setShown(Categorias);
    // Only validates the page. Title and page stay as showPeriods set them.
    m_ctx.navigator.Validar();
}

void YearViewController::step(int direction)
{
    if (m_shown == Periodos) {
        // On the period list the buttons change the year and download it again.
        m_state.year += direction;
        loadPeriods();
    } else if (m_shown == Categorias) {
        // At either end of the year, or for the whole year, steppedPeriod gives nothing and the
        // button does nothing.
        if (const std::optional<int> next = steppedPeriod(m_table, m_period, direction)) {
            storedPeriod() = *next;
            showCategories(*next);
        }
    }
}

bool YearViewController::back(Page)
{
    if (m_tag == kStatus) {
        m_ctx.navigator.MenuEstadistica();
        return true;
    }
    // With no chooser loaded yet (tag 0), back is consumed without a move.
    if (m_tag != kWeekly && m_tag != kMonthly)
        return true;
    // From categories back to periods downloads the year again. From periods it rebuilds the
    // chooser.
    switch (m_shown) {
    case Categorias: loadPeriods(); break;
    case Periodos: loadChooser(m_tag); break;
    default: m_ctx.navigator.MenuEstadistica(); break;
    }
    return true;
}

bool YearViewController::chart(Page)
{
    if (m_tag == kStatus)
        return true;
    const ListRow* branch = chosenBranch();
    switch (m_shown) {
    case Sucursales: {
        // On the chooser the chart button opens the period bar instead of a chart. Its items come
        // from the span.
        const PeriodPicker picker = periodPicker(span());
        m_periodBarLabel = picker.label;
        m_periodItems = picker.items;
        m_periodIndex = 0;
        m_periodBar = true;
        emit periodBarChanged();
        break;
    }
    case Periodos:
        if (branch)
            m_chart.show(periodChart(m_table, storedPeriod(), *branch), ChartController::Origin::YearView);
        break;
    case Categorias:
        if (branch)
            m_chart.show(periodCategoryChart(m_table, m_period, *branch), ChartController::Origin::YearView);
        break;
    default: break;
    }
    return true;
}

void YearViewController::MesGChange(int index)
{
    // Out-of-range or unchanged indexes are dropped, so periodBarChanged fires only on a real
    // change.
    if (index < 0 || index >= m_periodItems.size() || index == m_periodIndex)
        return;
    m_periodIndex = index;
    emit periodBarChanged();
}

void YearViewController::allBranches(bool byCategory)
{
    hidePeriodBar();
    const int item = m_periodIndex;
    // Item 0 is the whole year, and the category chart needs a single period.
    if (byCategory && item <= 0)
        return; // "Categoría" of the whole year draws nothing
    const StatQuery q = currentQuery(m_ctx, m_state);
    const Span s = span();
    const int year = m_state.year;
    // Copied so the worker reads its own branch list while m_state may change.
    const TListaDBS branches = m_state.branches;
    Ikorvel* service = &m_ctx.service;
    Messages* messages = &m_ctx.messages;
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.waitMessage = QStringLiteral("Determinando ingresos");
    m_ctx.tasks.run(
        plan,
        [=](TaskContext& ctx) {
            AllBranchesAnswer answer;
            const int count = branchCount(branches);
            // A stop request ends the loop between branches. The branches already read are still
            // returned.
            for (int i = 0; i < count && !ctx.stopRequested(); ++i) {
                const QString name = branches.ArrayDBS[std::size_t(i)].Nombre;
                // The wait message names each branch as it is fetched, sent through ctx.ui.
                ctx.ui([&] { messages->UpdateEspera(QStringLiteral("Determinando ingresos ") + name); });
                // The loop index i is passed as the db argument of fetchYear.
                BranchYear branch{i, name, std::nullopt};
                try {
                    branch.table = fetchYear(*service, q, s, year, i);
                } catch (const ServiceError& e) {
                    // Without a server the other branches would only wait
                    // out their time-outs: the page says so instead.
                    if (serverUnreachable(e))
                        throw;
                    // This branch is left out; the others are still drawn.
                    answer.errors.append(QStringLiteral("No se pudo conectar ") + e.message());
                }
                // A failed branch is still appended with an empty table, so its index keeps its
                // place among the years.
                answer.years.append(std::move(branch));
            }
            return answer;
        },
        [this, byCategory, s, item](const AllBranchesAnswer& answer) {
            if (!answer.errors.isEmpty()) {
                // For 7 errors the box shows the first 5 lines and then "(2 sucursales más)".
                QStringList lines = answer.errors.mid(0, kMaxErrorLines);
                if (answer.errors.size() > kMaxErrorLines)
                    lines.append(QStringLiteral("(%1 sucursales más)").arg(answer.errors.size() - kMaxErrorLines));
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), lines.join(QLatin1Char('\n')), Messages::Error);
            }
            if (byCategory) {
                // The category chart may yield nothing, and then no chart is shown.
                if (const std::optional<ChartContent> c = allBranchesCategoryChart(answer.years, s, item))
                    m_chart.show(*c, ChartController::Origin::YearView);
            } else {
                m_chart.show(allBranchesChart(answer.years, s, item), ChartController::Origin::YearView);
            }
        });
}

} // namespace korvel
