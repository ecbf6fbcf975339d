#pragma once
// The pieces every statistics screen's server call shares: what is read when
// a list is requested, and the failure text the statistics show.

#include "statistics/StatisticsCalls.h"
#include "statistics/StatisticsState.h"

#include "service/ServiceError.h"
#include "shell/PageContext.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"

namespace korvel {

// Who asks, sales or purchases, the product filter and the taxes switch, as
// they stand now.
inline StatQuery currentQuery(const PageContext& ctx, const StatisticsState& state)
{
    return {ctx.session.user(), ctx.session.pass(), state.kind, state.filter.id, ctx.session.conImpuesto()};
}

// Runs a call on the worker; its failure shows "No se pudo conectar " + the
// error text.
template <class Call>
auto statisticsCall(TaskContext& ctx, Call call) -> decltype(call())
{
    try {
        return call();
    } catch (const ServiceError& e) {
        ctx.setError(QStringLiteral("No se pudo conectar ") + e.message());
        throw;
    }
}

// The plan of a statistics load: activity dialog "Cargando", the overlay's
// first and second texts.
inline TaskPlan loadPlan(const QString& wait, const QString& progress = {})
{
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Cargando");
    plan.waitMessage = wait;
    plan.progressMessage = progress;
    return plan;
}

} // namespace korvel
