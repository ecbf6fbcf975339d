#pragma once
// How printed text becomes bytes: accent folding, the printer code pages, and
// the removal of control characters from data that is printed as text.

#include "printing/commands/PrinterModule.h"

#include <QByteArray>
#include <QString>

namespace korvel::printing {

// á é í ó ú ñ -> a e i o u n and Á É Í Ó Ú Ñ -> A E I O U N; nothing else.
QString QuitarAcentos(const QString& text);

// Control characters (C0, DEL, C1) become spaces. Text from records and
// templates must not carry printer commands (a stray ESC or a line break
// inside a CPCL or SLCS command line would).
QString printableText(const QString& text);

// Every character above 127 becomes "?".
QByteArray asciiBytes(const QString& text);

// Text in a single-byte code page; characters the page lacks become "?".
// Utf8 gives UTF-8.
QByteArray encodeInCodePage(const QString& text, CodePage page);

// The tables of the printer's single-byte pages, for the preview. PC437 is
// what an ESC/POS printer uses until a page is selected.
enum class PrinterTable { Pc437, Pc850, Pc858, Wpc1252 };
QChar decodePrinterByte(uchar byte, PrinterTable table);
// The table ESC t n selects (2, 19, 16; 0 and anything else PC437).
PrinterTable printerTableFromEscT(int n);

} // namespace korvel::printing
