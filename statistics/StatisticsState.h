#pragma once
// What the statistics screens share while a session lasts: the day and the
// year consulted, the period whose categories show, sales or purchases, the
// product filter, which day view is open, and the branch list (downloaded
// once per login).

#include "statistics/StatRow.h"

#include "IkorvelRecords.h"

#include <QDateTime>

namespace korvel {

struct StatisticsState {
    QDateTime fecha;                              // `Fecha`
    int year = 0;                                 // `Year`
    int week = 1;                                 // `Week`
    int month = 1;                                // `Month`
    StatisticsKind kind = StatisticsKind::Ventas; // the type picker `TipoEsta`
    int tipoEstadistica = 0;                      // 1 the day by branch, 2 the company status
    ProductFilter filter;                         // none: every product
    TListaDBS branches;
    bool branchesLoaded = false; // `DesgargadoSuc`

    // At start-up and at every login: today, this year, week and month 1, no
    // filter, no branch list.
    void reset(const QDateTime& now)
    {
        *this = StatisticsState();
        fecha = now;
        year = now.date().year();
    }
};

} // namespace korvel
