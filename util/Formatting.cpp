/*
 * Produces locale-aware text for numbers and dates, plus a few fixed labels. Fixed-point amounts
 * are built from decimal digits rather than from the binary double. scaledDigits turns a value
 * into a rounded digit string, and fixedText adds the locale's sign, group separators, zero digit
 * and decimal point. Those symbols come from a per-thread cache of the last locale used. moneyText
 * and decimal8Text are the two fixed precisions, and integerText prints without grouping.
 */
#include "util/Formatting.h"

#include <QByteArray>
#include <QStringView>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvel {
namespace {

constexpr int kSignificantDigits = 14;

// Adds one to an unsigned decimal digit string ("0999" -> "1000").
void incrementDigits(QByteArray& digits)
{
    // Carries from the right; when every digit is 9, all of them become 0 and a 1 is prepended.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.prepend('1');
}

// |value| * 10^decimals as a digit string, after rounding |value| to 14 significant
// digits and then, half up on those decimal digits, to `decimals` places. Rounding the
// decimal digits (not the binary value) makes 2.675 come out as 2.68.
QByteArray scaledDigits(double magnitude, int decimals)
{
    char buffer[48];
    // With precision 13, "%e" gives one digit, a point and 13 more, so the first character plus
    // the 13 after the point make 14 significant digits.
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, magnitude);
    // buffer: "d.ddddddddddddde+XX"
    QByteArray mantissa;
    mantissa.append(buffer[0]);
    mantissa.append(buffer + 2, kSignificantDigits - 1);
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);

    // For example, 2.675 with 2 decimals gives mantissa "26750000000000" and exponent 0, so shift
    // is 0 - 13 + 2 = -11. The first 3 digits "267" are kept, and the next digit '5' rounds them
    // up to "268", meaning 2.68.
    const int shift = exponent - (kSignificantDigits - 1) + decimals;
    if (shift >= 0)
        return mantissa + QByteArray(shift, '0');
    const int dropped = -shift;
    // When more than 14 digits are dropped, the value is below half a unit of the last decimal
    // place, so it rounds to 0.
    if (dropped > kSignificantDigits)
        return QByteArray("0");
    QByteArray kept = mantissa.left(kSignificantDigits - dropped);
    const bool roundUp = mantissa[kSignificantDigits - dropped] >= '5';
    // When exactly 14 digits are dropped nothing is kept, and the first mantissa digit alone
    // decides between 0 and 1.
    if (kept.isEmpty())
        kept = "0";
    if (roundUp)
        incrementDigits(kept);
    return kept;
}

// The separators and digits of a locale, read once: asking the system locale
// for them costs more than formatting the number (lists format thousands).
struct NumberSymbols {
    QLocale locale;
    QString decimalPoint;
    QString groupSeparator;
    QString negativeSign;
    char16_t zero = u'0';
    bool grouped = true;
    bool valid = false;
};

const NumberSymbols& symbolsOf(const QLocale& locale)
{
    // Being thread_local, the cache needs no locking; it remembers only the last locale, so
    // alternating between two locales refreshes it on every call.
    thread_local NumberSymbols cache;
    if (!cache.valid || !(cache.locale == locale)) {
        cache.locale = locale;
        cache.decimalPoint = locale.decimalPoint();
        cache.groupSeparator = locale.groupSeparator();
        cache.negativeSign = locale.negativeSign();
        const QString zero = locale.zeroDigit();
        // A zero digit longer than one UTF-16 unit falls back to ASCII '0', because each digit is
        // made by adding to a single char16_t.
        cache.zero = zero.size() == 1 ? zero.at(0).unicode() : u'0';
        cache.grouped = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
        cache.valid = true;
    }
    return cache;
}

QString fixedText(double value, int decimals, const QLocale& locale)
{
    // Beyond what the integer part can hold there is nothing sensible to group.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return locale.toString(value, 'e', kSignificantDigits - 1);

    QByteArray digits = scaledDigits(std::fabs(value), decimals);
    // Padding ensures at least one integer digit: 0.05 with 2 decimals yields "5", which is padded
    // to "005" and printed as 0.05.
    if (digits.size() <= decimals)
        digits.prepend(QByteArray(decimals + 1 - digits.size(), '0'));
    const qsizetype integerCount = digits.size() - decimals;
    qsizetype firstDigit = 0; // no leading zeros in the integer part
    while (firstDigit < integerCount - 1 && digits[firstDigit] == '0')
        ++firstDigit;

    const NumberSymbols& sym = symbolsOf(locale);
    QString text;
    text.reserve(int(digits.size()) + 8);
    // A value that rounds to all zeros is printed without a minus sign, so -0.001 gives 0.00.
    const bool isZero = digits.count('0') == digits.size();
    if (value < 0 && !isZero)
        text += sym.negativeSign;
    for (qsizetype i = firstDigit; i < integerCount; ++i) {
        const qsizetype left = integerCount - i;
        // A separator goes before each digit that has a multiple of three digits left, so 1234567
        // becomes 1,234,567 in en_US.
        if (sym.grouped && i > firstDigit && left % 3 == 0)
            text += sym.groupSeparator;
        text += QChar(char16_t(sym.zero + (digits[i] - '0')));
    }
    if (decimals > 0) {
        text += sym.decimalPoint;
        for (qsizetype i = integerCount; i < digits.size(); ++i)
            text += QChar(char16_t(sym.zero + (digits[i] - '0')));
    }
    return text;
}

} // namespace

QString moneyText(double value, const QLocale& locale)
{
    return fixedText(value, 2, locale);
}

QString decimal8Text(double value, const QLocale& locale)
{
    return fixedText(value, 8, locale);
}

QString integerText(qint64 value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Values within ±10^14 print as exact integers; larger ones print as a double with 14
    // significant digits.
    if (value > -100000000000000LL && value < 100000000000000LL)
        return plain.toString(value);
    return plain.toString(double(value), 'g', kSignificantDigits);
}

QString currencyCode(int currency)
{
    // Any value other than 1 gives USD.
    return currency == 1 ? QStringLiteral("MXN") : QStringLiteral("USD");
}

QString monthName(int month)
{
    static constexpr QStringView kLong[] = {
        u"Enero", u"Febrero", u"Marzo",      u"Abril",   u"Mayo",      u"Junio",
        u"Julio", u"Agosto",  u"Septiembre", u"Octubre", u"Noviembre", u"Diciembre",
    };
    static constexpr QStringView kShort[] = {
        u"Ene", u"Feb", u"Mar", u"Abr", u"May", u"Jun", u"Jul", u"Ago", u"Sep", u"Oct", u"Nov", u"Dic",
    };
    // 1 to 12 select the long names and 101 to 112 the short ones; any other value gives "Fuera".
    if (month >= 1 && month <= 12)
        return kLong[month - 1].toString();
    if (month >= 101 && month <= 112)
        return kShort[month - 101].toString();
    return QStringLiteral("Fuera");
}

QString bracketedSuffix(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    return QStringLiteral(" (") + trimmed + QLatin1Char(')');
}

QString seriesPrefix(const QString& text)
{
    // "0" counts as no series, just like empty text.
    if (text.isEmpty() || text == QLatin1String("0"))
        return QString();
    return text + QLatin1Char(' ');
}

QString dayFirstDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString monthFirstDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

double safeRatio(double a, double b)
{
    // The ratio is b divided by a, and 0 unless both are positive.
    return (a > 0 && b > 0) ? b / a : 0.0;
}

} // namespace korvel
