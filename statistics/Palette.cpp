#include "statistics/Palette.h"

namespace korvel {

QColor seriesColor(int index)
{
    // Entries 27 to 47 are stored without an alpha byte; they are drawn opaque.
    static constexpr QRgb kColors[51] = {
        0xFF48CCFD, 0xFFAA66CC, 0xFF99CC00, 0xFFFFBB33, 0xFFFFBB33, 0xFF0099CC, 0xFF9933CC, 0xFF669900, 0xFFFF8800,
        0xFFCC0000, 0xFF88C4E5, 0xFFCFB1DE, 0xFFCCFF00, 0xFFFFEC91, 0xFFFFBBBB, 0xFF48CCFD, 0xFF86CD4D, 0xFF9A9A9A,
        0xFFF7D284, 0xFF465F98, 0xFFA65F41, 0xFF9C7B48, 0xFF8C61D2, 0xFF7593AC, 0xFFFF8904, 0xFFE2393E, 0xFFB5D197,
        0xFF00C4FD, 0xFF623193, 0xFFFF6B33, 0xFFA6CCFF, 0xFF95FFFF, 0xFFD2FFD2, 0xFFCF95FF, 0xFFFFFFC1, 0xFFFFC78E,
        0xFFE3FFFF, 0xFFFF97C0, 0xFF0267FF, 0xFF8E6060, 0xFF609931, 0xFF8E8E8E, 0xFF000082, 0xFF008200, 0xFF008282,
        0xFF820000, 0xFF820082, 0xFF828200, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
    };
    if (index == 0)
        return QColor::fromRgba(kColors[0]);
    if (index >= 1 && index <= 600)
        return QColor::fromRgba(kColors[(index - 1) % 50 + 1]);
    return QColor::fromRgba(0xFFFF0000);
}

} // namespace korvel
