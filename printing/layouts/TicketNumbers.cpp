#include "printing/layouts/TicketNumbers.h"

#include "util/Formatting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvel::printing {

QString amount2(double value, const QLocale& locale)
{
    return moneyText(value, locale);
}

QString amount9(double value, const QLocale& locale)
{
    if (!std::isfinite(value) || value == 0)
        return moneyText(value, locale);
    // The value to 14 significant digits first (as the money text does), so
    // binary noise does not decide the half-up rounding that follows.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.13e", std::fabs(value));
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    // Significant digits kept: 9, but at least the whole integer part.
    const int kept = std::max(9, exponent + 1);
    if (kept >= 14)
        return moneyText(value, locale);
    const double scale = std::pow(10.0, kept - 1 - exponent);
    const double digits14 = std::strtod(buffer, nullptr) * scale;
    const double rounded = std::floor(digits14 + 0.5) / scale;
    return moneyText(value < 0 ? -rounded : rounded, locale);
}

QString qty(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (value == 0)
        value = 0; // no "-0"
    return plain.toString(value, 'g', 15);
}

QString ticketDateTime(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace korvel::printing
