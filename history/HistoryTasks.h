#pragma once
// What the history look-ups' server calls share: the activity dialog and
// the failure text "No se pudo conectar " + the error.

#include "service/ServiceError.h"
#include "shell/TaskRunner.h"

namespace korvel {

template <class Call>
auto historyCall(TaskContext& ctx, Call call) -> decltype(call())
{
    try {
        return call();
    } catch (const ServiceError& e) {
        ctx.setError(QStringLiteral("No se pudo conectar ") + e.message());
        throw;
    }
}

inline TaskPlan historyPlan(const QString& wait, const QString& progress = {},
                            const QString& dialog = QStringLiteral("Cargando"))
{
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = dialog;
    plan.waitMessage = wait;
    plan.progressMessage = progress;
    return plan;
}

} // namespace korvel
