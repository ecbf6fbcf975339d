/*
 * Turns a weekly (TListaInfo3) or monthly (TListaInfo4) year answer into a YearTable of cents
 * through the one template tableOf. PeriodFields gives each record type an array of member
 * pointers, so the template reads period p of a row through the same loop for both spans. The
 * table's period count comes from its span and year, and periodSum and amount read the
 * per-category vectors with periods counted from 1. isoWeeksInYear and mondayOfWeek give the ISO
 * week calendar with QDate.
 */
#include "statistics/YearTable.h"

#include "statistics/Amounts.h"

#include "service/RecordHelpers.h"

#include <QDate>

namespace korvel {
namespace {

template <class T>
struct PeriodFields;

template <>
struct PeriodFields<TInfo3> {
    using T = TInfo3;
    // Index p holds week p + 1. Only the first periodCount entries are read, so Sem53 is read only
    // in years with 53 ISO weeks.
    static constexpr double T::*kFields[] = {
        &T::Sem1,  &T::Sem2,  &T::Sem3,  &T::Sem4,  &T::Sem5,  &T::Sem6,  &T::Sem7,  &T::Sem8,  &T::Sem9,
        &T::Sem10, &T::Sem11, &T::Sem12, &T::Sem13, &T::Sem14, &T::Sem15, &T::Sem16, &T::Sem17, &T::Sem18,
        &T::Sem19, &T::Sem20, &T::Sem21, &T::Sem22, &T::Sem23, &T::Sem24, &T::Sem25, &T::Sem26, &T::Sem27,
        &T::Sem28, &T::Sem29, &T::Sem30, &T::Sem31, &T::Sem32, &T::Sem33, &T::Sem34, &T::Sem35, &T::Sem36,
        &T::Sem37, &T::Sem38, &T::Sem39, &T::Sem40, &T::Sem41, &T::Sem42, &T::Sem43, &T::Sem44, &T::Sem45,
        &T::Sem46, &T::Sem47, &T::Sem48, &T::Sem49, &T::Sem50, &T::Sem51, &T::Sem52, &T::Sem53,
    };
};

template <>
struct PeriodFields<TInfo4> {
    using T = TInfo4;
    static constexpr double T::*kFields[] = {&T::Sem1, &T::Sem2, &T::Sem3, &T::Sem4,  &T::Sem5,  &T::Sem6,
                                             &T::Sem7, &T::Sem8, &T::Sem9, &T::Sem10, &T::Sem11, &T::Sem12};
};

template <class Row, class List>
YearTable tableOf(const List& answer, const std::vector<Row>& array, Span span, int year)
{
    YearTable table;
    table.span = span;
    table.year = year;
    // Set before the loop because it depends on span and year. For 2021 (52 weeks) Sem53 is
    // skipped. For a year QDate cannot hold it is 0, and every category gets an empty period
    // vector.
    const int periods = table.periodCount();
    // Only the first Count rows are read. The array must hold at least that many.
    const int count = rowCount(answer);
    table.categories.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const Row& r = array[std::size_t(i)];
        YearCategory c;
        c.db = r.DB;
        c.almacen = r.NuAlmacen;
        c.categoria = r.Categoria;
        c.total = toCents(r.Total);
        c.periods.resize(std::size_t(periods));
        for (int p = 0; p < periods; ++p)
            c.periods[std::size_t(p)] = toCents(r.*PeriodFields<Row>::kFields[p]);
        table.categories.push_back(std::move(c));
    }
    return table;
}

} // namespace

int isoWeeksInYear(int year)
{
    // 28 December always falls in the year's last ISO week.
    const QDate last(year, 12, 28);
    // Returns 0 for a year QDate cannot hold, and periodCount then yields no weeks.
    return last.isValid() ? last.weekNumber() : 0;
}

QDate mondayOfWeek(int year, int week)
{
    if (week < 1 || week > isoWeeksInYear(year))
        return QDate();
    // 4 January always falls in week 1.
    const QDate fourth(year, 1, 4);
    // Steps back to the Monday of week 1, then forward whole weeks. For 2020, 4 January is a
    // Saturday (dayOfWeek 6), so addDays(-5) gives 30 December 2019 for week 1.
    return fourth.addDays(1 - fourth.dayOfWeek() + 7 * (week - 1));
}

int YearTable::periodCount() const
{
    return span == Span::Weekly ? isoWeeksInYear(year) : 12;
}

qint64 YearTable::periodSum(int period) const
{
    // The same range check covers both spans, so every category's vector, sized to periodCount by
    // tableOf, is indexed within bounds.
    if (period < 1 || period > periodCount())
        return 0;
    qint64 sum = 0;
    for (const YearCategory& c : categories)
        sum += c.periods[std::size_t(period - 1)];
    return sum;
}

qint64 YearTable::amount(const YearCategory& category, int period) const
{
    if (period == -1)
        return category.total;
    // Checked against this category's own vector rather than periodCount, so a category with a
    // short vector reads 0.
    if (period < 1 || period > int(category.periods.size()))
        return 0;
    return category.periods[std::size_t(period - 1)];
}

YearTable yearTable(const TListaInfo3& answer, int year)
{
    return tableOf(answer, answer.ArrayInfo3, Span::Weekly, year);
}

YearTable yearTable(const TListaInfo4& answer, int year)
{
    return tableOf(answer, answer.ArrayInfo4, Span::Monthly, year);
}

} // namespace korvel
