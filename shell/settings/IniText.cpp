/*
 * Reads and produces the bytes of an INI file, never the disk. locateIniKey walks the lines once,
 * tracking whether it is inside a section of the wanted name. It reports where the key's value
 * bytes lie and where a new key would go. decodeIniValue turns those bytes into text, and
 * encodeIniValue produces bytes that decode back to the same value. The name checks and
 * iniLineBreakOf let a writer add lines that the scanner will find again, in the file's own
 * line-break style.
 */
#include "shell/settings/IniText.h"

#include <QStringDecoder>

#include <cstring>

namespace korvel {

namespace {

// Values that hold line breaks or other control characters are written as
// this marker followed by the value with "%", and every control character
// percent-encoded ("%0D", "%0A", "%25"...). A value that itself begins with
// the marker is encoded too, so every text round-trips.
constexpr char16_t EncodedMarker[] = u"%~";
// Counted in UTF-16 units without the terminating zero; used both to build the prefix and to slice
// it off.
constexpr qsizetype EncodedMarkerSize = 2;

// The blanks classic readers strip around names and values.
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

inline bool isBlank(QChar c)
{
    return c.unicode() < 0x80 && isBlank(char(c.unicode()));
}

inline char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

void trim(const char*& begin, const char*& end)
{
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
}

// A section or key name to compare lines with, without regard to case.
class Name {
public:
    // Case-folding is done once per name, so each line compared during a scan costs only a byte
    // loop when the name is ASCII.
    explicit Name(const QString& text) : m_text(text)
    {
        m_ascii = true;
        for (QChar c : text) {
            if (c.unicode() >= 0x80) {
                m_ascii = false;
                break;
            }
        }
        if (m_ascii)
            m_lower = text.toLatin1().toLower();
    }

    // A byte of 0x80 or above never equals a byte of an ASCII name, so such a name never matches a
    // non-ASCII line. Non-ASCII names decode the line and compare case-insensitively.
    bool matches(const char* begin, const char* end) const
    {
        const qsizetype size = end - begin;
        if (m_ascii) {
            // Lines are almost always ASCII: compare bytes, no decoding.
            if (size != m_lower.size())
                return false;
            for (qsizetype i = 0; i < size; ++i) {
                if (asciiLower(begin[i]) != m_lower[i])
                    return false;
            }
            return true;
        }
        return QString::fromUtf8(begin, size).compare(m_text, Qt::CaseInsensitive) == 0;
    }

private:
    QString m_text;
    QByteArray m_lower;
    bool m_ascii = false;
};

// Tab is left out because it is a blank that quoting keeps; any other character below 0x20 forces
// the percent form.
bool hasControl(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\t')
            return true;
    }
    return false;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// A "%" is an escape only when two hex digits follow and the code is below 0x80 (hi < 8);
// otherwise it is copied. Example: "a%0Ab%zz" gives "a", then LF, then "b%zz".
QString percentDecode(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size()) {
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0 && hi < 8) {
                out += QChar(char16_t(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Tab, every other control character and each "%" become "%" plus two upper-case hex digits.
// Example: "50%" followed by LF gives "%~50%25%0A".
QString percentEncode(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out = QString::fromUtf16(EncodedMarker, EncodedMarkerSize);
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'%') {
            out += u'%';
            out += QLatin1Char(hex[u >> 4]);
            out += QLatin1Char(hex[u & 0xF]);
        } else {
            out += c;
        }
    }
    return out;
}

bool startsWithMarker(QStringView text)
{
    return text.startsWith(QStringView(EncodedMarker, EncodedMarkerSize));
}

// Classic readers drop one pair of matching surrounding quotes, single or double.
bool hasSurroundingQuotes(QStringView text)
{
    if (text.size() < 2)
        return false;
    const QChar first = text.front();
    return (first == u'"' || first == u'\'') && text.back() == first;
}

} // namespace

// Lines end at "\n", and one "\r" before it is dropped. Example: for "[A]\r\nk=1\r\n" with section
// "a" and key "K", the header sets insertAt to 5, and the next line gives valueBegin 7 and
// valueEnd 8.
IniKeyLocation locateIniKey(const QByteArray& data, const QString& section, const QString& key)
{
    IniKeyLocation loc;
    const Name sectionName(section);
    const Name keyName(key);
    const char* const base = data.constData();
    const char* const end = base + data.size();
    const char* p = base;
    // A BOM is stepped over so that a header on the first line still starts with "["; offsets stay
    // relative to the whole buffer.
    if (data.startsWith("\xEF\xBB\xBF"))
        p += 3;

    bool inSection = false;      // inside a section of that name
    bool inFirstSection = false; // inside the first one
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* next = nl ? nl + 1 : end;
        const char* lineEnd = nl ? nl : end;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        const char* s = p;
        const char* e = lineEnd;
        trim(s, e);

        if (s == e || *s == ';' || *s == '#') {
            // Blank lines and comments belong to no key.
        } else if (*s == '[') {
            // A header without "]" is not understood: its keys are nobody's,
            // rather than the previous section's.
            inSection = inFirstSection = false;
            const char* close = static_cast<const char*>(std::memchr(s + 1, ']', size_t(e - s - 1)));
            if (close) {
                const char* nb = s + 1;
                const char* ne = close;
                trim(nb, ne);
                if (sectionName.matches(nb, ne)) {
                    inSection = true;
                    if (!loc.sectionFound) {
                        loc.sectionFound = true;
                        inFirstSection = true;
                        loc.insertAt = next - base;
                        // A header that is the file's last line, with no break, needs one added
                        // first, or the new key would join the header line.
                        loc.insertNeedsBreak = !nl;
                    }
                }
            }
        } else if (inSection) {
            // Each non-blank, non-comment line of the first matching section, with or without "=",
            // moves the insertion point past itself. A new key therefore goes before any trailing
            // blank lines or comments.
            if (inFirstSection) {
                loc.insertAt = next - base;
                loc.insertNeedsBreak = !nl;
            }
            const char* eq = static_cast<const char*>(std::memchr(s, '=', size_t(e - s)));
            if (eq) {
                const char* kb = s;
                const char* ke = eq;
                trim(kb, ke);
                if (keyName.matches(kb, ke)) {
                    loc.keyFound = true;
                    loc.valueBegin = (eq + 1) - base;
                    loc.valueEnd = lineEnd - base;
                    // The first match wins: a later duplicate of the key, in this or another
                    // section of that name, is neither read nor rewritten.
                    return loc;
                }
            }
        }
        p = next;
    }
    return loc;
}

// A raw control byte or invalid UTF-8 gives nothing rather than a partial text, so callers fall
// back to their default.
std::optional<QString> decodeIniValue(const char* begin, const char* end)
{
    trim(begin, end);
    bool ascii = true;
    for (const char* c = begin; c < end; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        if (u < 0x20 && u != '\t')
            return std::nullopt; // our writer never leaves these raw
        if (u >= 0x80)
            ascii = false;
    }
    QString text;
    if (ascii) {
        text = QString::fromLatin1(begin, end - begin);
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        text = decoder.decode(QByteArrayView(begin, end - begin));
        if (decoder.hasError())
            return std::nullopt;
    }
    QStringView view(text);
    // Quotes are stripped before the marker test, so an encoded value that was quoted for its edge
    // blanks still decodes. Example: a blank and "a" stored inside double quotes read back as a
    // blank followed by "a".
    if (hasSurroundingQuotes(view))
        view = view.sliced(1, view.size() - 2);
    if (startsWithMarker(view))
        return percentDecode(view.sliced(EncodedMarkerSize));
    if (view.size() == text.size())
        return text;
    return view.toString();
}

// Encoding comes before quoting, the reverse of decodeIniValue. Example: the value 'y', with its
// single quotes, is written inside double quotes, so a classic reader that strips one pair still
// sees 'y'.
QByteArray encodeIniValue(const QString& value)
{
    QString text = (hasControl(value) || startsWithMarker(value)) ? percentEncode(value) : value;
    if (!text.isEmpty() && (isBlank(text.front()) || isBlank(text.back()) || hasSurroundingQuotes(text)))
        text = u'"' + text + u'"';
    return text.toUtf8();
}

// Each rejected case would read back differently: edge blanks are trimmed, "]" ends the header
// name, and a control character could break the line.
bool isValidIniSectionName(const QString& name)
{
    if (name.isEmpty() || isBlank(name.front()) || isBlank(name.back()))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c == u']')
            return false;
    }
    return true;
}

// A key starting with "[", ";" or "#" would be taken as a header or a comment, and an "=" would
// end the key early.
bool isValidIniKeyName(const QString& name)
{
    if (name.isEmpty() || isBlank(name.front()) || isBlank(name.back()))
        return false;
    const QChar first = name.front();
    if (first == u'[' || first == u';' || first == u'#')
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c == u'=')
            return false;
    }
    return true;
}

// The first line break decides; nl > 0 keeps the look-behind inside the buffer when the data
// starts with "\n".
QByteArray iniLineBreakOf(const QByteArray& data)
{
    const qsizetype nl = data.indexOf('\n');
    if (nl > 0 && data.at(nl - 1) == '\r')
        return QByteArrayLiteral("\r\n");
    if (nl >= 0)
        return QByteArrayLiteral("\n");
    return QByteArrayLiteral("\r\n");
}

} // namespace korvel
