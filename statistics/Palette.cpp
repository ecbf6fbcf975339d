#include "statistics/Palette.h"

namespace korvel {

QColor seriesColor(int index)
{
    // Qualitative colours at least 25 apart (CIE76) and at 3 : 1 or more
    // against the chart background.
    static constexpr QRgb kColors[12] = {
        0xFF4E9FE5, 0xFFF28E2B, 0xFF59A14F, 0xFFE15759, 0xFFB07AA1, 0xFFEDC948,
        0xFF76B7B2, 0xFFFF9DA7, 0xFF9C755F, 0xFFD9D9D9, 0xFFB6E880, 0xFF8C6BE8,
    };
    const int i = index < 0 ? 0 : index;
    const QColor base = QColor::fromRgba(kColors[i % 12]);
    switch ((i / 12) % 3) {
    case 1: return base.lighter(135);
    case 2: return base.darker(135);
    default: return base;
    }
}

} // namespace korvel
