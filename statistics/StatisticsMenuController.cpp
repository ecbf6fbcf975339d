#include "statistics/StatisticsMenuController.h"

#include "statistics/DayViewController.h"
#include "statistics/YearViewController.h"

#include "shell/Navigator.h"
#include "shell/Session.h"

namespace korvel {

StatisticsMenuController::StatisticsMenuController(const PageContext& context, StatisticsState& state,
                                                   DayViewController& day, YearViewController& year, QObject* parent)
    : PageController(parent), m_ctx(context), m_state(state), m_day(day), m_year(year)
{
    connect(&m_ctx.session, &Session::productFilterChanged, this, &StatisticsMenuController::filterChanged);
    connect(&m_ctx.session, &Session::reset, this, [this] {
        m_state.reset(m_ctx.clock());
        // A login starts without a product filter.
        m_ctx.session.setProductFilter({});
        m_title = QStringLiteral("ESTADISTICA");
        emit kindChanged();
    });
}

void StatisticsMenuController::prepare(Page)
{
    m_year.hidePeriodBar();
    TipoEstaChange(tipoIndex());
}

bool StatisticsMenuController::filterVisible() const
{
    return !m_ctx.session.productFilter().isEmpty();
}

QString StatisticsMenuController::filterText() const
{
    const ProductFilter& f = m_ctx.session.productFilter();
    return f.isEmpty() ? QString() : f.id + QStringLiteral(" - ") + f.name;
}

void StatisticsMenuController::TipoEstaChange(int index)
{
    m_state.kind = index == 0 ? StatisticsKind::Ventas : StatisticsKind::Compras;
    m_title = index == 0 ? QStringLiteral("Estadísticas de las Ventas") : QStringLiteral("Estadísticas de las Compras");
    emit kindChanged();
}

void StatisticsMenuController::CleanFiltroBtnClick()
{
    m_ctx.session.setProductFilter({});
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
    // The search button's move from this page: statistics pick mode, then the product list.
    m_ctx.navigator.CollectBtnClick();
}

} // namespace korvel
