#pragma once
// A year answer (TListaInfo3 by week, TListaInfo4 by month) as one table:
// per category its total and its amount of every period, in cents. The
// period list, the category lists and the charts all read it.

#include "IkorvelRecords.h"

#include <QString>

#include <vector>

namespace korvel {

enum class Span : quint8 { Weekly, Monthly };

// ISO 8601 weeks of a year (52 or 53); 0 for a year QDate cannot hold.
int isoWeeksInYear(int year);
// The Monday of ISO week `week` of `year`; invalid when the year has no such week.
QDate mondayOfWeek(int year, int week);

struct YearCategory {
    int db = 0;
    int almacen = 0;
    QString categoria;
    qint64 total = 0;            // cents
    std::vector<qint64> periods; // cents of period 1, 2...
};

struct YearTable {
    Span span = Span::Weekly;
    int year = 0;
    std::vector<YearCategory> categories;

    // Periods the year has: its ISO weeks, or 12 months.
    int periodCount() const;
    // Amount of period p (from 1) over all categories; 0 outside the year.
    qint64 periodSum(int period) const;
    // A category's amount of period p, or its total for period -1.
    qint64 amount(const YearCategory& category, int period) const;
};

// Rows past Count and periods past the year's last are left out.
YearTable yearTable(const TListaInfo3& answer, int year);
YearTable yearTable(const TListaInfo4& answer, int year);

} // namespace korvel
