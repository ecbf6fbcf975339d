#pragma once
// Number texts of the tickets, with the locale's separators.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace korvel::printing {

// Thousands separators and exactly two decimals (the shared money text).
QString amount2(double value, const QLocale& locale);
// The same rounded to 9 significant digits; digits of the integer part are
// never dropped (12,345,678,901.00, not an exponent).
QString amount9(double value, const QLocale& locale);
// Shortest text with up to 15 significant digits, no thousands separators: 2, 1.5, 0.25.
QString qty(double value, const QLocale& locale);
// "dd/mm/yyyy hh:nn:ss" with 24-hour hours.
QString ticketDateTime(const QDateTime& when);

} // namespace korvel::printing
