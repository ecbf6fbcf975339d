#pragma once
// The colours of the per-branch series of the all-branches charts.

#include <QColor>

namespace korvel {

// SetColor: index 1..600 folds into 1..50 (51 takes the colour of 1), 0 has
// its own colour, any other index is opaque red.
QColor seriesColor(int index);

} // namespace korvel
