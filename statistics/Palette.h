#pragma once
// The colours of chart series and points.

#include <QColor>

namespace korvel {

// Series or point `index` (from 0): twelve colours told apart from each other
// and from the chart's dark background; from 12 on the same twelve come back
// lighter (12 to 23) or darker (24 to 35), then again. A negative index is
// taken as 0.
QColor seriesColor(int index);

} // namespace korvel
