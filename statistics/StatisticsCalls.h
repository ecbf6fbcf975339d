#pragma once
// The statistics' server calls, made on a task's worker thread: sales or
// purchases of a day by branch and by category, the company status of one
// branch, a year by week or by month. Each takes what was read on the user
// interface thread when the list was requested; a failure throws
// ServiceError.

#include "statistics/StatRow.h"
#include "statistics/YearTable.h"

#include "IkorvelRecords.h"

#include <QDate>

namespace korvel {
class Ikorvel;
}

namespace korvel {

// Read when a list is requested: who asks, sales or purchases, the filter
// and the taxes switch.
struct StatQuery {
    QString user;
    QString pass;
    StatisticsKind kind = StatisticsKind::Ventas;
    QString filterId; // `FiltroXN123`, empty for none
    bool withTaxes = false;
};

TListaDBS fetchBranches(Ikorvel& service, const StatQuery& q);
TListaInfo1 fetchDay(Ikorvel& service, const StatQuery& q, const QDate& day);
// `db`: the branch position (-1 all); `almacen`: the warehouse (-1 all).
TListaInfo2 fetchDayCategories(Ikorvel& service, const StatQuery& q, const QDate& day, int db, int almacen);
// The status of the branch at `position`: its user is "<position>@<user>".
TEstatusEmpresa fetchCompanyStatus(Ikorvel& service, const StatQuery& q, const QDate& day, int position);
// `db`: the branch position (-1 all).
YearTable fetchYear(Ikorvel& service, const StatQuery& q, Span span, int year, int db);

} // namespace korvel
