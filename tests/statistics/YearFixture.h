#pragma once
// Year answers for the tests: categories with an amount per week or month.

#include "IkorvelRecords.h"

#include <QList>
#include <QString>

namespace korvel::testing {

// Sets week (or month) `period` of a weekly (or monthly) row.
inline void setPeriod(TInfo3& r, int period, double amount)
{
    double* fields[] = {&r.Sem1,  &r.Sem2,  &r.Sem3,  &r.Sem4,  &r.Sem5,  &r.Sem6,  &r.Sem7,  &r.Sem8,  &r.Sem9,
                        &r.Sem10, &r.Sem11, &r.Sem12, &r.Sem13, &r.Sem14, &r.Sem15, &r.Sem16, &r.Sem17, &r.Sem18,
                        &r.Sem19, &r.Sem20, &r.Sem21, &r.Sem22, &r.Sem23, &r.Sem24, &r.Sem25, &r.Sem26, &r.Sem27,
                        &r.Sem28, &r.Sem29, &r.Sem30, &r.Sem31, &r.Sem32, &r.Sem33, &r.Sem34, &r.Sem35, &r.Sem36,
                        &r.Sem37, &r.Sem38, &r.Sem39, &r.Sem40, &r.Sem41, &r.Sem42, &r.Sem43, &r.Sem44, &r.Sem45,
                        &r.Sem46, &r.Sem47, &r.Sem48, &r.Sem49, &r.Sem50, &r.Sem51, &r.Sem52, &r.Sem53};
    *fields[period - 1] = amount;
}

inline void setPeriod(TInfo4& r, int period, double amount)
{
    double* fields[] = {&r.Sem1, &r.Sem2, &r.Sem3, &r.Sem4,  &r.Sem5,  &r.Sem6,
                        &r.Sem7, &r.Sem8, &r.Sem9, &r.Sem10, &r.Sem11, &r.Sem12};
    *fields[period - 1] = amount;
}

// A category of branch `db` with the given amounts from period 1 on; Total
// is their sum unless given.
template <class Row>
Row yearRow(int db, const QString& categoria, const QList<double>& amounts, double total = -1)
{
    Row r;
    r.DB = db;
    r.NuAlmacen = -1;
    r.Categoria = categoria;
    double sum = 0;
    for (int p = 0; p < amounts.size(); ++p) {
        setPeriod(r, p + 1, amounts[p]);
        sum += amounts[p];
    }
    r.Total = total < 0 ? sum : total;
    return r;
}

inline TListaInfo3 weeks(std::vector<TInfo3> rows)
{
    TListaInfo3 list;
    list.ArrayInfo3 = std::move(rows);
    list.Count = qint32(list.ArrayInfo3.size());
    return list;
}

inline TListaInfo4 months(std::vector<TInfo4> rows)
{
    TListaInfo4 list;
    list.ArrayInfo4 = std::move(rows);
    list.Count = qint32(list.ArrayInfo4.size());
    return list;
}

} // namespace korvel::testing
