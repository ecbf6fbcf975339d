/*
 * Formats dates as Spanish texts from fixed day and month tables, returning an empty text for an
 * invalid date.
 */
#include "statistics/DateTexts.h"

#include "util/Formatting.h"

#include <QStringView>

namespace korvel {
namespace {

QString shortMonth(const QDate& date)
{
    return monthName(100 + date.month());
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString dayTitle(const QDate& date)
{
    static constexpr QStringView kDays[] = {u"Lun", u"Mar", u"Mié", u"Jue", u"Vie", u"Sáb", u"Dom"};
    if (!date.isValid())
        return QString();
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), hence the -1 into the table; the validity
    // check keeps out the 0 of an invalid date.
    return kDays[date.dayOfWeek() - 1].toString() + QLatin1Char(' ') + QString::number(date.day())
        + QStringLiteral(", ") + shortMonth(date) + QLatin1Char(' ') + QString::number(date.year());
}

QString dayAndMonth(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return twoDigits(date.day()) + QLatin1Char('/') + shortMonth(date);
}

QString shortDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // The year stays two non-negative digits: 2021 gives 21, and year -5 gives (-5 + 100) % 100 =
    // 95.
    return dayAndMonth(date) + QLatin1Char('/') + twoDigits(((date.year() % 100) + 100) % 100);
}

} // namespace korvel
