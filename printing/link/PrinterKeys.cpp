/*
 * Reads and writes the code page and network printer keys of the "AppMovil" section, and copies
 * the printer settings and the command set onto a PrinterModule.
 */
#include "printing/link/PrinterKeys.h"

#include "platform/PrinterDevice.h"

namespace korvel::printing {
namespace {

const QString Section = QStringLiteral("AppMovil");
const QString KeyCodePage = QStringLiteral("CodigoPagina");
const QString KeyNetworkPrinters = QStringLiteral("ImpresorasRed");
constexpr int kMaxNetworkPrinters = 32;

} // namespace

CodePage readCodePage(const IniFile& file)
{
    // An absent key reads as the UTF-8 name.
    return codePageFromName(file.readString(Section, KeyCodePage, codePageName(CodePage::Utf8)));
}

void writeCodePage(IniFile& file, CodePage page)
{
    file.writeString(Section, KeyCodePage, codePageName(page));
}

QStringList readNetworkPrinters(const IniFile& file)
{
    QStringList names;
    const QStringList entries = file.readString(Section, KeyNetworkPrinters).split(QLatin1Char(';'));
    for (const QString& entry : entries) {
        const QString name = entry.trimmed();
        // Entries are trimmed and kept only if networkPrinter accepts them and they are not
        // already kept; an empty value splits into one empty entry, which is refused.
        if (networkPrinter(name) && !names.contains(name))
            names << name;
        // Reading stops once 32 names are kept, and later entries are ignored.
        if (names.size() == kMaxNetworkPrinters)
            break;
    }
    return names;
}

void writeNetworkPrinters(IniFile& file, const QStringList& names)
{
    QStringList valid;
    for (const QString& name : names) {
        // Only valid, trimmed names are written; duplicates pass through here and are dropped when
        // read back.
        if (networkPrinter(name.trimmed()))
            valid << name.trimmed();
    }
    file.writeString(Section, KeyNetworkPrinters, valid.join(QLatin1Char(';')));
}

void applyPrinterState(PrinterModule& module, const PrinterState& state)
{
    module.PerFont = state.perFont;
    module.setWidths({state.fontImp1, state.fontImp2, state.fontImp3});
    module.setLineSp(state.lineSp);
}

void applyComando(PrinterModule& module, int comandoIndex)
{
    module.ComandoImpresora = commandSetFromIndex(comandoIndex);
}

} // namespace korvel::printing
