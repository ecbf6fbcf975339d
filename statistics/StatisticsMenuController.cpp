/*
 * Drives the statistics menu. It writes sales or purchases and the product filter into the shared
 * StatisticsState and emits kindChanged or filterChanged so the bound properties refresh. Each
 * tile click goes to the day or year controller, which read that state when they load. A chosen
 * filter comes back through m_filterReply after a product pick request is emitted on the shared
 * handoffs.
 */
#include "statistics/StatisticsMenuController.h"

#include "statistics/DayViewController.h"
#include "statistics/YearViewController.h"

#include "shell/Handoffs.h"
#include "shell/Session.h"

namespace korvel {

StatisticsMenuController::StatisticsMenuController(const PageContext& context, StatisticsState& state,
                                                   DayViewController& day, YearViewController& year, QObject* parent)
    : PageController(parent), m_ctx(context), m_state(state), m_day(day), m_year(year)
{
    // On each session reset the state is rebuilt from the clock and the generic title comes back;
    // both signals fire because the kind and the filter may both have changed.
    connect(&m_ctx.session, &Session::reset, this, [this] {
        // A login starts without a product filter.
        m_state.reset(m_ctx.clock());
        m_title = QStringLiteral("ESTADISTICA");
        emit kindChanged();
        emit filterChanged();
    });
    connect(&m_filterReply, &ProductPickReply::filterChosen, this, [this](const ProductFilter& filter) {
        m_state.filter = filter;
        emit filterChanged();
    });
}

// Reapplying tipoIndex rewrites the title from the stored kind, replacing the generic title set on
// reset.
void StatisticsMenuController::prepare(Page)
{
    m_year.hidePeriodBar();
    TipoEstaChange(tipoIndex());
}

bool StatisticsMenuController::filterVisible() const
{
    return !m_state.filter.isEmpty();
}

QString StatisticsMenuController::filterText() const
{
    const ProductFilter& f = m_state.filter;
    return f.isEmpty() ? QString() : f.id + QStringLiteral(" - ") + f.name;
}

void StatisticsMenuController::TipoEstaChange(int index)
{
    // Index 0 is sales; any other index, including a negative one, means purchases.
    m_state.kind = index == 0 ? StatisticsKind::Ventas : StatisticsKind::Compras;
    m_title = index == 0 ? QStringLiteral("Estadísticas de las Ventas") : QStringLiteral("Estadísticas de las Compras");
    emit kindChanged();
}

void StatisticsMenuController::CleanFiltroBtnClick()
{
    m_state.filter = {};
    emit filterChanged();
}

void StatisticsMenuController::EstatusEmpresaRectClick()
{
    m_year.CargarEstatusEmpresa();
}

void StatisticsMenuController::MovtosDelDiaRectClick()
{
    m_day.CargarSucursales(true);
}

void StatisticsMenuController::SemanalRectClick()
{
    m_year.CargarEjercicioSem();
}

void StatisticsMenuController::MensualRectClick()
{
    m_year.CargarEjercicioMen();
}

void StatisticsMenuController::FiltroXProdcutoRectClick()
{
    ProductPickRequest request;
    request.purpose = ProductPickPurpose::Filter;
    request.title = QStringLiteral("Filtro > Productos");
    request.back = Pages::TabEstadisticaMenu;
    // The reply is a member of this controller, so its filterChosen reaches the handler connected
    // in the constructor.
    request.reply = &m_filterReply;
    emit m_ctx.handoffs.productPickRequested(request);
}

} // namespace korvel
