/*
 * Sends each statistics request to the service method for sales or for purchases, chosen by the
 * query's kind. Day requests pass the date as year, month and day numbers, and year requests are
 * wrapped in a YearTable for the year asked.
 */
#include "statistics/StatisticsCalls.h"

#include "service/Ikorvel.h"

namespace korvel {
namespace {

bool sales(const StatQuery& q)
{
    // Any kind other than Ventas counts as purchases.
    return q.kind == StatisticsKind::Ventas;
}

} // namespace

TListaDBS fetchBranches(Ikorvel& service, const StatQuery& q)
{
    return service.GM_ListaSucursales(q.user, q.pass);
}

TListaInfo1 fetchDay(Ikorvel& service, const StatQuery& q, const QDate& day)
{
    if (sales(q))
        return service.GM_IngresoXDia2(q.user, q.pass, day.year(), day.month(), day.day(), q.filterId, q.withTaxes);
    return service.GM_CompraXDia2(q.user, q.pass, day.year(), day.month(), day.day(), q.filterId, q.withTaxes);
}

TListaInfo2 fetchDayCategories(Ikorvel& service, const StatQuery& q, const QDate& day, int db, int almacen)
{
    if (sales(q))
        return service.GM_IngresoXDiaXCategoria2(q.user, q.pass, day.year(), day.month(), day.day(), db, almacen,
                                                 q.filterId, q.withTaxes);
    return service.GM_CompraXDiaXCategoria2(q.user, q.pass, day.year(), day.month(), day.day(), db, almacen, q.filterId,
                                            q.withTaxes);
}

TEstatusEmpresa fetchCompanyStatus(Ikorvel& service, const StatQuery& q, const QDate& day, int position)
{
    // The branch is chosen through the user name itself: position 3 and user "op" send "3@op".
    // Unlike the other day calls, this one takes no filter id.
    const QString user = QString::number(position) + QLatin1Char('@') + q.user;
    if (sales(q))
        return service.GM_EstatusEmpresa(user, q.pass, day.year(), day.month(), day.day(), q.withTaxes);
    return service.GM_EstatusEmpresaCompra(user, q.pass, day.year(), day.month(), day.day(), q.withTaxes);
}

YearTable fetchYear(Ikorvel& service, const StatQuery& q, Span span, int year, int db)
{
    // Weekly asks for per-week figures and any other span asks for per-month figures; both answers
    // are wrapped with `year` so the table knows its year.
    if (span == Span::Weekly)
        return yearTable(sales(q) ? service.GM_EjercicioXSem(q.user, q.pass, year, db, q.filterId, q.withTaxes)
                                  : service.GM_CompraEjercicioXSem(q.user, q.pass, year, db, q.filterId, q.withTaxes),
                         year);
    return yearTable(sales(q) ? service.GM_EjercicioXMes(q.user, q.pass, year, db, q.filterId, q.withTaxes)
                              : service.GM_CompraEjercicioXMes(q.user, q.pass, year, db, q.filterId, q.withTaxes),
                     year);
}

} // namespace korvel
