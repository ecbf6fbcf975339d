/*
 * Turns barcode data into alternating bar and space widths in module units (BarcodeModules::runs),
 * plus the text printed beneath, for Code 128, Code 93, Code 39, EAN-13, EAN-8 and UPC-A. Each
 * public function validates its input and returns nullopt for anything it cannot encode, never a
 * partial symbol. Code 128 and Code 93 map the data to symbol values, add check values and expand
 * each value through a width table. Code 39 expands characters directly, and the EAN family builds
 * a string of module bits and converts it to runs.
 */
#include "printing/preview/Barcodes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace korvel::printing {
namespace {

// Each digit of the string is one run width, e.g. "212222" appends 2, 1, 2, 2, 2, 2.
void appendPattern(QList<int>& runs, const char* widths)
{
    for (const char* p = widths; *p; ++p)
        runs.append(*p - '0');
}

// ---- Code 128

constexpr std::array<const char*, 107> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",  "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",  "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",  "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",  "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",  "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",  "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

enum : int {
    kCodeC = 99,
    kCodeB = 100,
    kCodeA = 101,
    kFnc1 = 102,
    kStartA = 103,
    kStartB = 104,
    kStartC = 105,
    kStop = 106
};

// Value of a character in set A or B; -1 when the set lacks it.
int code128Value(uchar c, char set)
{
    // In set A, control bytes 0–31 map to 64–95 and bytes 32–95 map to 0–63, e.g. '\n' (10) gives
    // 74 and 'A' gives 33; lower case and bytes from 96 up are refused.
    if (set == 'A') {
        if (c < 32)
            return c + 64;
        if (c < 96)
            return c - 32;
        return -1;
    }
    // In set B, bytes 32–127 map to 0–95, e.g. 'a' gives 65; control bytes are refused.
    if (c >= 32 && c < 128)
        return c - 32;
    return -1;
}

// ---- Code 93

constexpr std::array<const char*, 47> kCode93 = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211",
};
constexpr const char* kCode93Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int kShiftDollar = 43, kShiftPercent = 44, kShiftSlash = 45, kShiftPlus = 46;

// Full ASCII: each character as one or two base characters (the same table
// as extended Code 39, with the four shift characters of Code 93).
QList<int> code93Values(uchar c)
{
    // Gives the index of a character in kCode93Chars, which serves as its symbol value, e.g. 'A'
    // gives 10.
    auto base = [](char b) { return int(std::strchr(kCode93Chars, b) - kCode93Chars); };
    // Characters of the base set encode as one value. The rest need a shift value before a base
    // character, e.g. 'a' becomes kShiftPlus followed by the value of 'A'.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == ' ' || c == '$' || c == '/'
        || c == '+' || c == '%')
        return {base(char(c))};
    if (c == 0)
        return {kShiftPercent, base('U')};
    if (c >= 1 && c <= 26)
        return {kShiftDollar, base(char('A' + c - 1))};
    if (c >= 27 && c <= 31)
        return {kShiftPercent, base(char('A' + c - 27))};
    if (c >= 'a' && c <= 'z')
        return {kShiftPlus, base(char(c - 'a' + 'A'))};
    switch (c) {
    case '!': return {kShiftSlash, base('A')};
    case '"': return {kShiftSlash, base('B')};
    case '#': return {kShiftSlash, base('C')};
    case '&': return {kShiftSlash, base('F')};
    case '\'': return {kShiftSlash, base('G')};
    case '(': return {kShiftSlash, base('H')};
    case ')': return {kShiftSlash, base('I')};
    case '*': return {kShiftSlash, base('J')};
    case ',': return {kShiftSlash, base('L')};
    case ':': return {kShiftSlash, base('Z')};
    case ';': return {kShiftPercent, base('F')};
    case '<': return {kShiftPercent, base('G')};
    case '=': return {kShiftPercent, base('H')};
    case '>': return {kShiftPercent, base('I')};
    case '?': return {kShiftPercent, base('J')};
    case '@': return {kShiftPercent, base('V')};
    case '[': return {kShiftPercent, base('K')};
    case '\\': return {kShiftPercent, base('L')};
    case ']': return {kShiftPercent, base('M')};
    case '^': return {kShiftPercent, base('N')};
    case '_': return {kShiftPercent, base('O')};
    case '`': return {kShiftPercent, base('W')};
    case '{': return {kShiftPercent, base('P')};
    case '|': return {kShiftPercent, base('Q')};
    case '}': return {kShiftPercent, base('R')};
    case '~': return {kShiftPercent, base('S')};
    case 127: return {kShiftPercent, base('T')};
    // Bytes above 127 have no encoding, which makes code93() refuse the data.
    default: return {};
    }
}

int code93Check(const QList<int>& values, int maxWeight)
{
    int sum = 0;
    int weight = 1;
    // Weights run from the rightmost value, rising from 1 to maxWeight and then starting again at
    // 1; e.g. values {1, 2} give 2·1 + 1·2 = 4.
    for (qsizetype i = values.size() - 1; i >= 0; --i) {
        sum += values[i] * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 47;
}

// ---- Code 39: bar and space pattern, 1 = wide.

constexpr const char* kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
constexpr std::array<const char*, 44> kCode39 = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101", "100100100",
    "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000", "000001101", "100001100",
    "001001100", "000011100", "100000011", "001000011", "101000010", "000010011", "100010010", "001010010", "000000111",
    "100000110", "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000", "011010000",
    "010000101", "110000100", "011000100", "010010100", "010101000", "010100010", "010001010", "000101010",
};

void appendCode39(QList<int>& runs, char c)
{
    const char* p = std::strchr(kCode39Chars, c);
    // Callers pass only characters of kCode39Chars, which code39() checks first, so the index is
    // in range.
    const char* pattern = kCode39[std::size_t(p - kCode39Chars)];
    for (int i = 0; i < 9; ++i)
        runs.append(pattern[i] == '1' ? 3 : 1);
    runs.append(1); // gap between characters
}

// ---- EAN / UPC

constexpr std::array<const char*, 10> kEanL = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                               "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr std::array<const char*, 10> kEanParity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// Module bits of a digit: L (odd), G (even, mirrored R) or R (L inverted).
QString eanDigit(int digit, char set)
{
    // L takes the bits from the table, R inverts them and G is R reversed; e.g. digit 1 gives
    // 0011001 (L), 1100110 (R) and 0110011 (G).
    QString bits = QString::fromLatin1(kEanL[std::size_t(digit)]);
    if (set == 'L')
        return bits;
    QString r;
    for (QChar b : bits)
        r += b == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
    if (set == 'R')
        return r;
    std::reverse(r.begin(), r.end());
    return r;
}

QList<int> runsFromBits(const QString& bits)
{
    QList<int> runs;
    // Counting starts with a bar ('1'), so the runs alternate bar, space, bar; e.g. "1011" gives
    // {1, 1, 2}.
    QChar current = QLatin1Char('1');
    int count = 0;
    for (QChar b : bits) {
        if (b == current) {
            ++count;
        } else {
            runs.append(count);
            current = b;
            count = 1;
        }
    }
    runs.append(count);
    return runs;
}

bool allDigits(const QByteArray& data)
{
    for (char c : data) {
        if (c < '0' || c > '9')
            return false;
    }
    // Empty data is refused as well.
    return !data.isEmpty();
}

int eanCheckDigit(const QByteArray& digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Weights 3 and 1 alternate starting from the rightmost digit; e.g. "12" gives 2·3 + 1 = 7
        // and check digit 3.
        const int d = digits[digits.size() - 1 - i] - '0';
        sum += i % 2 == 0 ? 3 * d : d;
    }
    return (10 - sum % 10) % 10;
}

std::optional<QByteArray> withCheckDigit(const QByteArray& data, int length)
{
    // Accepts either the body without its check digit, which is then added, or the full code,
    // whose last digit must match. For example, EAN-8 with "1234567" gives "12345670".
    if (!allDigits(data) || (data.size() != length - 1 && data.size() != length))
        return std::nullopt;
    const QByteArray body = data.left(length - 1);
    const char check = char('0' + eanCheckDigit(body));
    if (data.size() == length && data.back() != check)
        return std::nullopt;
    return body + check;
}

} // namespace

std::optional<BarcodeModules> code128(const QByteArray& data)
{
    // Data must start with "{A", "{B" or "{C", which chooses the start code.
    if (data.size() < 2 || data[0] != '{' || (data[1] != 'A' && data[1] != 'B' && data[1] != 'C'))
        return std::nullopt;
    char set = data[1];
    QList<int> values{set == 'A' ? kStartA : set == 'B' ? kStartB : kStartC};
    QString human;
    bool shift = false;
    for (qsizetype i = 2; i < data.size(); ++i) {
        const uchar c = uchar(data[i]);
        // A "{" followed by another byte forms a control pair: a set switch, a shift, '1' to '4'
        // adding fixed values (the first being kFnc1), or "{{" for a literal brace. A final lone
        // "{" is taken as data.
        if (c == '{' && i + 1 < data.size()) {
            const char code = data[++i];
            switch (code) {
            case 'A':
            case 'B':
            case 'C':
                // Switching to the set already in use adds no symbol value.
                if (code != set)
                    values.append(code == 'A' ? kCodeA : code == 'B' ? kCodeB : kCodeC);
                set = code;
                continue;
            // A shift is refused in set C; in A or B it applies only to the next data byte,
            // flipping between sets A and B.
            case 'S':
                if (set == 'C')
                    return std::nullopt;
                values.append(98);
                shift = true;
                continue;
            case '1': values.append(kFnc1); continue;
            case '2': values.append(97); continue;
            case '3': values.append(96); continue;
            case '4': values.append(set == 'A' ? 101 : 100); continue;
            case '{': break; // a literal "{"
            default: return std::nullopt;
            }
        }
        // In set C each byte is itself a value from 0 to 99, not an ASCII digit. The human text
        // shows it as two digits, e.g. byte 7 as "07".
        if (set == 'C') {
            if (c > 99)
                return std::nullopt;
            values.append(c);
            human += QStringLiteral("%1").arg(int(c), 2, 10, QLatin1Char('0'));
            continue;
        }
        const char effective = shift ? (set == 'A' ? 'B' : 'A') : set;
        shift = false;
        const int v = code128Value(c, effective);
        if (v < 0)
            return std::nullopt;
        values.append(v);
        // Control bytes are encoded but left out of the human text.
        if (c >= 32)
            human += QChar(c);
    }
    // At least one value besides the start code is needed.
    if (values.size() < 2)
        return std::nullopt;
    // The check value is the start value plus each later value times its position, modulo 103;
    // e.g. values {104, 33} give (104 + 33) % 103 = 34.
    int sum = values[0];
    for (qsizetype i = 1; i < values.size(); ++i)
        sum += values[i] * int(i);
    values.append(sum % 103);
    values.append(kStop);
    BarcodeModules result;
    for (int v : values)
        appendPattern(result.runs, kCode128[std::size_t(v)]);
    result.humanText = human;
    return result;
}

std::optional<BarcodeModules> code93(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    QList<int> values;
    for (char c : data) {
        const QList<int> v = code93Values(uchar(c));
        if (v.isEmpty())
            return std::nullopt;
        values += v;
    }
    // The second check value is computed over the data and the first check value, with weights
    // rising to 15 instead of 20.
    values.append(code93Check(values, 20));
    values.append(code93Check(values, 15));
    BarcodeModules result;
    // The same pattern serves as start and stop.
    appendPattern(result.runs, "111141");
    for (int v : values)
        appendPattern(result.runs, kCode93[std::size_t(v)]);
    appendPattern(result.runs, "111141");
    result.runs.append(1); // termination bar
    // The human text is the data as given; bytes above 127 never get this far.
    result.humanText = QString::fromLatin1(data);
    return result;
}

std::optional<BarcodeModules> code39(const QByteArray& data)
{
    QByteArray body = data;
    // A body already wrapped in '*' is unwrapped; "**" unwraps to empty and is refused.
    if (body.size() >= 2 && body.startsWith('*') && body.endsWith('*'))
        body = body.mid(1, body.size() - 2);
    if (body.isEmpty())
        return std::nullopt;
    for (char c : body) {
        // strchr also finds the terminating null, so a zero byte needs its own check. '*' is
        // refused inside the body, and so is lower case, which the table lacks.
        if (c == '*' || !std::strchr(kCode39Chars, c) || c == 0)
            return std::nullopt;
    }
    BarcodeModules result;
    appendCode39(result.runs, '*');
    for (char c : body)
        appendCode39(result.runs, c);
    appendCode39(result.runs, '*');
    // Drops the gap added after the final '*'.
    result.runs.removeLast(); // no gap after the last character
    result.humanText = QLatin1Char('*') + QString::fromLatin1(body) + QLatin1Char('*');
    return result;
}

std::optional<BarcodeModules> ean13(const QByteArray& data)
{
    const auto digits = withCheckDigit(data, 13);
    if (!digits)
        return std::nullopt;
    // The first digit is not drawn itself; it picks the L or G set for the next six digits, e.g. 0
    // makes all six L.
    const char* parity = kEanParity[std::size_t((*digits)[0] - '0')];
    QString bits = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i)
        bits += eanDigit((*digits)[i] - '0', parity[i - 1] == 'L' ? 'L' : 'G');
    // A centre guard sits between the two halves, and the right half uses R bits throughout.
    bits += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        bits += eanDigit((*digits)[i] - '0', 'R');
    bits += QStringLiteral("101");
    return BarcodeModules{runsFromBits(bits), QString::fromLatin1(*digits)};
}

std::optional<BarcodeModules> ean8(const QByteArray& data)
{
    const auto digits = withCheckDigit(data, 8);
    if (!digits)
        return std::nullopt;
    QString bits = QStringLiteral("101");
    // EAN-8 has no parity pattern: four L digits come first, then four R digits.
    for (int i = 0; i < 4; ++i)
        bits += eanDigit((*digits)[i] - '0', 'L');
    bits += QStringLiteral("01010");
    for (int i = 4; i < 8; ++i)
        bits += eanDigit((*digits)[i] - '0', 'R');
    bits += QStringLiteral("101");
    return BarcodeModules{runsFromBits(bits), QString::fromLatin1(*digits)};
}

std::optional<BarcodeModules> upcA(const QByteArray& data)
{
    if (!allDigits(data) || (data.size() != 11 && data.size() != 12))
        return std::nullopt;
    // UPC-A is encoded as EAN-13 with a leading 0, which also validates or adds the check digit;
    // the 0 is then removed from the human text.
    auto result = ean13('0' + data);
    if (result)
        result->humanText = result->humanText.mid(1);
    return result;
}

} // namespace korvel::printing
