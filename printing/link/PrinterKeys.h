#pragma once
// The printer keys of the settings file ("ZFKorvel.ini", section "AppMovil")
// that printing adds, and the module state from the settings. The keys of the
// printer screen that the shell's Settings already reads and writes
// ("Printer", "Comando", "Auto", "Recon", "Codigo", "PerFont", "FontImp1".."3",
// "LineSp") stay there.

#include "printing/commands/PrinterModule.h"

#include "shell/settings/IniFile.h"
#include "shell/settings/PrinterState.h"

#include <QStringList>

namespace korvel::printing {

// "CodigoPagina": "UTF-8" (default), "CP850", "CP858" or "WPC1252".
CodePage readCodePage(const IniFile& file);
void writeCodePage(IniFile& file, CodePage page);

// "ImpresorasRed": network printers offered in the picker, "tcp://host:port"
// separated by ";". Invalid entries are left out; at most 32 are read.
QStringList readNetworkPrinters(const IniFile& file);
void writeNetworkPrinters(IniFile& file, const QStringList& names);

// Custom-width switch, widths and line spacing from the settings (widths and
// spacing kept in range), and the command set from the index of "Comando".
void applyPrinterState(PrinterModule& module, const PrinterState& state);
void applyComando(PrinterModule& module, int comandoIndex);

} // namespace korvel::printing
