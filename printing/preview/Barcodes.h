#pragma once
// The bars of the linear barcodes an ESC/POS printer draws, as module runs:
// widths in modules, alternating bar, space, bar... starting with a bar.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace korvel::printing {

struct BarcodeModules {
    QList<int> runs;   // bar, space, bar... widths in modules
    QString humanText; // the text printed under or over it (HRI)
};

// ESC/POS Code 128 data: a code set selector ("{A", "{B", "{C") first, "{{"
// for "{", "{S" shift, "{1".."{4" function codes; in set C each byte is a
// value 0..99. Nothing for data a printer would refuse (no selector first).
std::optional<BarcodeModules> code128(const QByteArray& data);
// Code 93, full ASCII, with both check characters.
std::optional<BarcodeModules> code93(const QByteArray& data);
// Code 39: digits, capitals, space and - . $ / + % (the printer adds the "*" around).
std::optional<BarcodeModules> code39(const QByteArray& data);
// EAN-13 from 12 or 13 digits (a 13th digit must be the right check digit).
std::optional<BarcodeModules> ean13(const QByteArray& data);
// EAN-8 from 7 or 8 digits.
std::optional<BarcodeModules> ean8(const QByteArray& data);
// UPC-A from 11 or 12 digits (EAN-13 with a leading 0).
std::optional<BarcodeModules> upcA(const QByteArray& data);

} // namespace korvel::printing
