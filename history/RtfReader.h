#pragma once
// A small RTF reader for the technical sheets of products: paragraphs and
// their alignment, line breaks, bold, italic, underline, strike-out, font
// size, text colour, characters escaped as \'xx (Windows-1252) and \uN (with
// its fallback skipped as \ucN says), the common typographic symbols. Unknown
// control words are ignored and destinations (font and style tables,
// pictures, objects, headers, \* groups...) are skipped. It reads any input
// to the end in one pass, never deeper than `maxDepth` groups, and stops
// writing once `maxOutput` is reached (the markup that closes the paragraph
// in progress may go past it by a few hundred characters).
//
// The result is HTML for a Qt Quick Text in RichText format (or a
// QTextDocument).

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace korvel {

struct RtfLimits {
    qsizetype maxInput = 16 * 1024 * 1024; // characters read; the rest is ignored
    qsizetype maxOutput = 2 * 1024 * 1024; // characters of HTML written
    int maxDepth = 128;                    // groups nested deeper are skipped
};

QString rtfToHtml(QStringView rtf, const RtfLimits& limits = RtfLimits());
// 8-bit text, as an .rtf file holds it (bytes past ASCII read as Windows-1252).
QString rtfToHtml(const QByteArray& rtf, const RtfLimits& limits = RtfLimits());

// True when the text is an RTF document ("{\rtf" after any blank space).
bool isRtf(QStringView text);
// The HTML of a technical sheet: RTF read as above, any other text shown
// as it is, line by line.
QString technicalSheetHtml(const QString& sheet, const RtfLimits& limits = RtfLimits());

} // namespace korvel
