#pragma once
// Amounts of the statistics lists. Sums are made of the cents each row shows,
// so a sum row always equals the rows above it as displayed, and every view
// of the same movements adds up to the same figure.

#include <QString>

namespace korvel {

// The amount in whole cents, rounded exactly as the money text rounds it (14
// significant digits, then half away from zero). Not-a-number and infinities
// count as 0; magnitudes beyond 9e15 are held there.
qint64 toCents(double value);
double fromCents(qint64 cents);
// "$ " + the money text.
QString amountText(double value);
QString centsText(qint64 cents);
// A quantity in its shortest form with the locale's separators ("12", "1,234.5").
QString quantityText(double value);

} // namespace korvel
