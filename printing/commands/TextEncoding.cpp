/*
 * Converts text to printer bytes and back: each single-byte page is a table of the 128 characters
 * of bytes 0x80..0xFF, indexed by byte minus 0x80. Encoding searches the chosen table for each
 * character, and decoding reads the entry directly, so editing a table changes both directions at
 * once. printerTableFromEscT accepts 2, 19 and 16, the numbers the header gives for
 * escPosCodePageNumber, so a page selected at job start maps back to its own table. The folding
 * and control-character helpers work on one UTF-16 unit at a time.
 */
#include "printing/commands/TextEncoding.h"

#include <array>

namespace korvel::printing {
namespace {

// Characters of bytes 0x80..0xFF.
using UpperHalf = std::array<char16_t, 128>;

constexpr UpperHalf kPc437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr UpperHalf kPc850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// PC858 is PC850 with the euro sign in place of the dotless i.
constexpr UpperHalf kPc858 = [] {
    // Copied from PC850 with one entry replaced: byte 0xD5 is index 0x55.
    UpperHalf table = kPc850;
    table[0xD5 - 0x80] = 0x20AC;
    return table;
}();

// WPC1252: 0x80..0x9F below (0 where the page has no character), Latin-1 above.
constexpr UpperHalf kWpc1252 = [] {
    constexpr char16_t low[32] = {
        0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
        0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
    };
    // Bytes 0xA0..0xFF map to the code point of the same value: byte 0xE9 is index 0x69 and holds
    // 0x80 + 0x69 = 0xE9.
    UpperHalf table{};
    for (int i = 0; i < 32; ++i)
        table[std::size_t(i)] = low[i];
    for (int i = 32; i < 128; ++i)
        table[std::size_t(i)] = char16_t(0x80 + i);
    return table;
}();

// PC437, and any value the switch does not list, falls through to the PC437 table.
const UpperHalf &tableOf(PrinterTable table)
{
    switch (table) {
    case PrinterTable::Pc850:
        return kPc850;
    case PrinterTable::Pc858:
        return kPc858;
    case PrinterTable::Wpc1252:
        return kWpc1252;
    case PrinterTable::Pc437:
        break;
    }
    return kPc437;
}

// ASCII passes unchanged; other characters are found by a linear search of the 128 entries. Zero
// entries, the gaps of WPC1252, can never match, because c is at least 0x80 there. A character
// absent from the table becomes '?'.
char encodeChar(char16_t c, const UpperHalf &table)
{
    if (c < 0x80)
        return char(c);
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == c && c != 0)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QString QuitarAcentos(const QString &text)
{
    // Both arrays hold 12 characters plus a terminator, which is why the loop stops at 12; the two
    // must stay in the same order.
    static constexpr char16_t from[] = u"áéíóúñÁÉÍÓÚÑ";
    static constexpr char16_t to[] = u"aeiounAEIOUN";
    QString result = text;
    for (QChar &c : result) {
        for (int i = 0; i < 12; ++i) {
            if (c.unicode() == from[i]) {
                c = QChar(to[i]);
                break;
            }
        }
    }
    return result;
}

QString printableText(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        // Tab, line feed and carriage return are C0 characters, so they become spaces too.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            c = QLatin1Char(' ');
    }
    return result;
}

QByteArray asciiBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // One byte per UTF-16 unit, so a character outside the basic plane gives two '?'.
    for (QChar c : text)
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    return bytes;
}

QByteArray encodeInCodePage(const QString &text, CodePage page)
{
    if (page == CodePage::Utf8)
        return text.toUtf8();
    // Any page other than Utf8, Cp850 and Cp858 uses the WPC1252 table.
    const PrinterTable table = page == CodePage::Cp850   ? PrinterTable::Pc850
                               : page == CodePage::Cp858 ? PrinterTable::Pc858
                                                         : PrinterTable::Wpc1252;
    const UpperHalf &chars = tableOf(table);
    QByteArray bytes;
    bytes.reserve(text.size());
    // A character outside the basic plane is two UTF-16 units and one "?".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate followed by a low one is consumed as a pair; ++i skips the low half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            bytes.append('?');
            ++i;
            continue;
        }
        bytes.append(encodeChar(c.unicode(), chars));
    }
    return bytes;
}

QChar decodePrinterByte(uchar byte, PrinterTable table)
{
    if (byte < 0x80)
        return QChar(byte);
    const char16_t c = tableOf(table)[byte - 0x80];
    // Zero entries, the bytes WPC1252 leaves undefined, show as '?'.
    return c == 0 ? QChar(u'?') : QChar(c);
}

PrinterTable printerTableFromEscT(int n)
{
    // 0 and every other n give PC437, the printer's page before any selection.
    switch (n) {
    case 2:
        return PrinterTable::Pc850;
    case 19:
        return PrinterTable::Pc858;
    case 16:
        return PrinterTable::Wpc1252;
    default:
        return PrinterTable::Pc437;
    }
}

} // namespace korvel::printing
