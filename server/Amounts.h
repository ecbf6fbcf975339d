#pragma once
// The one check every amount and quantity a request brings goes through
// before the sandbox converts or stores it: a finite number, positive (at
// least a minimum) or not negative as the operation requires, and below a
// sane bound. The refusal names the value and says what is wrong with it.

#include <QString>

namespace korvel::sandbox {

// Money (pesos or dollars) the sandbox accepts at most, and its smallest positive amount.
inline constexpr double kMaxAmount = 1e12;
inline constexpr double kMinAmount = 0.005; // rounds to one cent
// The smallest positive quantity of goods (four decimals).
inline constexpr double kMinQuantity = 0.0001;

struct AmountRule {
    enum class Sign { Positive, NotNegative };
    Sign sign = Sign::Positive;
    double minimum = kMinAmount; // for Positive: the smallest value taken
    double maximum = kMaxAmount;
};

inline constexpr AmountRule kPositiveMoney{AmountRule::Sign::Positive, kMinAmount, kMaxAmount};
inline constexpr AmountRule kMoney{AmountRule::Sign::NotNegative, 0, kMaxAmount};

// Why `value` cannot be taken as `what` ("El importe del abono"), or an empty
// string when it can.
QString amountProblem(double value, const QString& what, const AmountRule& rule);

} // namespace korvel::sandbox
