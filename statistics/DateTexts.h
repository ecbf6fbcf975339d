#pragma once
// Dates as the statistics lists write them, with Spanish day and month names
// whatever the device's language (every text of the application is Spanish).

#include <QDate>
#include <QString>

namespace korvel {

// "Lun 4, Ene 2021" (ddd d, mmm yyyy): list headers and the status footer.
QString dayTitle(const QDate& date);
// "04/Ene" (dd/mmm): the days of a week row.
QString dayAndMonth(const QDate& date);
// "04/Ene/21" (dd/mmm/yy): the date of the day's sum row.
QString shortDate(const QDate& date);

} // namespace korvel
