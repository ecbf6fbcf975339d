/*
 * Builds the Spanish refusal for an amount by checking, in order, that it is finite, has the
 * required sign, reaches the minimum and stays under the maximum; the first failing check decides.
 */
#include "server/Amounts.h"

#include <QLocale>

#include <cmath>

namespace korvel::sandbox {
namespace {

// Below 1 it has four decimals (0.005 gives "0.0050"); whole values have none, with US grouping
// (1e12 gives "1,000,000,000,000"); others have two.
QString number(double v)
{
    if (v < 1)
        return QString::number(v, 'f', 4);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(v, 'f', v == std::floor(v) ? 0 : 2);
}

} // namespace

QString amountProblem(double value, const QString& what, const AmountRule& rule)
{
    if (!std::isfinite(value))
        return QStringLiteral("%1 no es un número válido").arg(what);
    if (rule.sign == AmountRule::Sign::Positive && value <= 0)
        return QStringLiteral("%1 debe ser mayor a cero").arg(what);
    if (rule.sign == AmountRule::Sign::NotNegative && value < 0)
        return QStringLiteral("%1 no puede ser negativo").arg(what);
    // With kPositiveMoney, 0.001 gives "debe ser de al menos 0.0050".
    if (rule.sign == AmountRule::Sign::Positive && value < rule.minimum)
        return QStringLiteral("%1 debe ser de al menos %2").arg(what, number(rule.minimum));
    // The maximum is exclusive: exactly 1e12 is refused.
    if (value >= rule.maximum)
        return QStringLiteral("%1 es demasiado grande (debe ser menor a %2)").arg(what, number(rule.maximum));
    return {};
}

} // namespace korvel::sandbox
