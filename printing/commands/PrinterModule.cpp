/*
 * Converts command sets and code pages to and from their indices, names and ESC/POS numbers. It
 * also gives the default widths per set and the paper presets, and keeps PrinterModule's widths
 * and line spacing within their ranges.
 */
#include "printing/commands/PrinterModule.h"

#include <algorithm>

namespace korvel::printing {

// 0 picks ESC/POS and 1 picks CPCL; every other index, including negative ones, picks SLCS.
CommandSet commandSetFromIndex(int index)
{
    switch (index) {
    case 0: return CommandSet::EscPos;
    case 1: return CommandSet::Cpcl;
    default: return CommandSet::Slcs;
    }
}

QString commandSetName(CommandSet set)
{
    switch (set) {
    case CommandSet::EscPos: return QStringLiteral("ESC/POS");
    case CommandSet::Cpcl: return QStringLiteral("CPCL");
    case CommandSet::Slcs: break;
    }
    return QStringLiteral("SLCS");
}

QStringList codePageNames()
{
    return {QStringLiteral("UTF-8"), QStringLiteral("CP850"), QStringLiteral("CP858"), QStringLiteral("WPC1252")};
}

QString codePageName(CodePage page)
{
    // The CodePage value is used as the list position, so the enumerators must follow the list
    // order. An out-of-range value gives "UTF-8".
    return codePageNames().value(int(page), QStringLiteral("UTF-8"));
}

CodePage codePageFromName(const QString& name)
{
    // " cp850 " finds CP850, while an unknown name falls back to UTF-8 instead of failing.
    const int index = int(codePageNames().indexOf(name.trimmed().toUpper()));
    return index < 0 ? CodePage::Utf8 : CodePage(index);
}

int escPosCodePageNumber(CodePage page)
{
    switch (page) {
    case CodePage::Cp850: return 2;
    case CodePage::Cp858: return 19;
    case CodePage::Wpc1252: return 16;
    case CodePage::Utf8: break;
    }
    // -1 means no code-page selection is sent; only UTF-8 gets this value.
    return -1;
}

Widths AnchosPorDefecto(CommandSet set)
{
    switch (set) {
    case CommandSet::EscPos: return {64, 48, 25};
    case CommandSet::Cpcl: return {48, 48, 25};
    case CommandSet::Slcs: break;
    }
    return {63, 47, 23};
}

PaperPreset Papel55mm()
{
    return {{42, 32, 26}, 23};
}

PaperPreset Papel80mm()
{
    return {{64, 48, 25}, 49};
}

int PrinterModule::width(int size) const
{
    switch (size) {
    case Small: return FontImp1;
    case Large: return FontImp3;
    default: return FontImp2;
    }
}

void PrinterModule::setWidths(const Widths& w)
{
    FontImp1 = std::clamp(w.small, kMinWidth, kMaxWidth);
    FontImp2 = std::clamp(w.normal, kMinWidth, kMaxWidth);
    FontImp3 = std::clamp(w.large, kMinWidth, kMaxWidth);
}

void PrinterModule::setLineSp(int dots)
{
    LineSp = std::clamp(dots, 0, 255);
}

void PrinterModule::resetWidthsUnlessCustom()
{
    // Custom per-font widths are kept; otherwise the widths follow the current command set.
    if (!PerFont)
        setWidths(AnchosPorDefecto(ComandoImpresora));
}

} // namespace korvel::printing
