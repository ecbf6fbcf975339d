#include "statistics/Amounts.h"

#include "util/Formatting.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvel {

qint64 toCents(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Fast path: away from a half cent, rounding the binary value gives the
    // same cents as rounding its 14-digit decimal form.
    const double scaled = value * 100.0;
    if (std::fabs(scaled) < 1.0e13) {
        const double fraction = std::fabs(scaled - std::trunc(scaled));
        if (std::fabs(fraction - 0.5) > std::fabs(scaled) * 1.0e-13 + 1.0e-9)
            return qint64(std::llround(scaled));
    }
    constexpr double kLimit = 9.0e15;
    const double magnitude = std::fmin(std::fabs(value), kLimit);

    // 14 significant digits as the money text takes them: "d.ddddddddddddde+XX".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.13e", magnitude);
    qint64 digits = buffer[0] - '0';
    for (int i = 2; i < 15; ++i)
        digits = digits * 10 + (buffer[i] - '0');
    const int shift = std::atoi(std::strchr(buffer, 'e') + 1) - 13 + 2; // value * 100 = digits * 10^shift

    qint64 cents = 0;
    if (shift >= 0) {
        cents = digits;
        for (int i = 0; i < shift; ++i)
            cents *= 10;
    } else if (shift >= -14) {
        qint64 divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        cents = digits / divisor;
        if ((digits % divisor) * 2 >= divisor)
            ++cents;
    }
    return value < 0 ? -cents : cents;
}

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

QString amountText(double value)
{
    return QStringLiteral("$ ") + moneyText(value);
}

QString centsText(qint64 cents)
{
    return amountText(fromCents(cents));
}

QString quantityText(double value)
{
    return QLocale().toString(std::isfinite(value) ? value : 0.0, 'g', 14);
}

} // namespace korvel
