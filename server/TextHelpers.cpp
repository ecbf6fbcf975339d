/*
 * Converts amounts and dates to display text, and dates to and from the store's text form,
 * yyyy-MM-dd with an optional THH:mm:ss.
 */
#include "server/TextHelpers.h"

#include <cmath>

namespace korvel::sandbox {

QString moneyText(double amount)
{
    if (!std::isfinite(amount))
        amount = 0;
    // Example: -1234567.891 gives 123456789 cents and whole 1234567; commas go in before positions
    // 4 then 1, giving -$1,234,567.89. Non-finite input prints $0.00.
    const bool negative = amount < -0.0049;
    const qint64 cents = qint64(std::llround(std::fabs(amount) * 100.0));
    QString whole = QString::number(cents / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return QStringLiteral("%1$%2.%3")
        .arg(negative ? QStringLiteral("-") : QString(), whole)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString storeDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString storeDateTime(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QDate dateFromStore(const QString& text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime dateTimeFromStore(const QString& text)
{
    QDateTime value = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Text holding only a date, or an unreadable time, becomes that date at midnight.
    if (!value.isValid())
        value = QDateTime(dateFromStore(text), QTime(0, 0));
    return value;
}

} // namespace korvel::sandbox
