/*
 * Converts RTF text to the HTML that Qt rich-text views read, in a single forward pass.
 * `Reader::run` walks the characters: braces push and pop a `GroupState` stack, backslashes go to
 * `controlWord` or `controlSymbol`, and anything else goes to `literal`. Control words are found
 * by binary search in the sorted `kWords` table and applied to the current group's state. Visible
 * characters pass through `text` and `put`, which escape them into the current paragraph inside a
 * `<span>` built from the current `CharFormat`. `paragraphEnd` wraps that paragraph in `<p>` and
 * appends it to the output. Colour-table entries gathered earlier give `\cfN` its colour.
 */
#include "history/RtfReader.h"

#include <QList>
#include <QRgb>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace korvel {
namespace {

// Bytes 0x80 to 0x9F are looked up in the table. Every other byte maps to the code point of the
// same value, so 0xE9 stays U+00E9.
char16_t fromCp1252(uchar byte)
{
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    };
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte);
}

// Gives the value of one hex digit in either case, or -1. `controlSymbol` uses the -1 to tell
// whether a `\'` escape has a digit.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Only ASCII letters count, so a control word's name ends at the first other character, including
// any accented letter.
bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// `ensureRun` compares formats with `==` to decide whether the open span can go on.
struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // RTF `\fs` counts half points and `styleOf` halves them, so `\fs24` gives 12pt.
    int halfPoints = 0; // 0: the view's size
    int color = 0;      // index in the colour table; 0: the view's colour

    bool operator==(const CharFormat&) const = default;
};

enum class Align : quint8 { Left, Center, Right, Justify };
enum class Destination : quint8 { Text, Skip, ColorTable };

// A `{` saves this state and the matching `}` restores it. The colour being built (`m_red`,
// `m_green`, `m_blue`) is kept outside it, so it is not restored.
struct GroupState {
    CharFormat format;
    Align align = Align::Left;
    int ucSkip = 1;
    Destination destination = Destination::Text;
};

// What a control word does. Words not listed do nothing.
enum class Word : quint8 {
    SkipDestination,
    ColorTable,
    Red,
    Green,
    Blue,
    Par,
    Line,
    Tab,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Color,
    Plain,
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    Unicode,
    UnicodeSkip,
    Binary,
    Bullet,
    EmDash,
    EnDash,
    LeftQuote,
    RightQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    Space,
};

struct WordEntry {
    std::string_view name;
    Word word;
};

// `lookUp` runs a binary search over this table, so it must stay sorted by byte order. The
// `static_assert` below fails the build if an entry is added out of place.
constexpr WordEntry kWords[] = {
    {"annotation", Word::SkipDestination},
    {"atnauthor", Word::SkipDestination},
    {"atnid", Word::SkipDestination},
    {"author", Word::SkipDestination},
    {"b", Word::Bold},
    {"bin", Word::Binary},
    {"bkmkend", Word::SkipDestination},
    {"bkmkstart", Word::SkipDestination},
    {"blue", Word::Blue},
    {"bullet", Word::Bullet},
    {"buptim", Word::SkipDestination},
    {"cell", Word::Tab},
    {"cf", Word::Color},
    {"colortbl", Word::ColorTable},
    {"comment", Word::SkipDestination},
    {"company", Word::SkipDestination},
    {"creatim", Word::SkipDestination},
    {"datastore", Word::SkipDestination},
    {"doccomm", Word::SkipDestination},
    {"docvar", Word::SkipDestination},
    {"emdash", Word::EmDash},
    {"emspace", Word::Space},
    {"endash", Word::EnDash},
    {"enspace", Word::Space},
    {"filetbl", Word::SkipDestination},
    {"fldinst", Word::SkipDestination},
    {"fonttbl", Word::SkipDestination},
    {"footer", Word::SkipDestination},
    {"footerf", Word::SkipDestination},
    {"footerl", Word::SkipDestination},
    {"footerr", Word::SkipDestination},
    {"footnote", Word::SkipDestination},
    {"fs", Word::FontSize},
    {"generator", Word::SkipDestination},
    {"green", Word::Green},
    {"header", Word::SkipDestination},
    {"headerf", Word::SkipDestination},
    {"headerl", Word::SkipDestination},
    {"headerr", Word::SkipDestination},
    {"i", Word::Italic},
    {"info", Word::SkipDestination},
    {"keywords", Word::SkipDestination},
    {"latentstyles", Word::SkipDestination},
    {"ldblquote", Word::LeftDoubleQuote},
    {"line", Word::Line},
    {"listoverridetable", Word::SkipDestination},
    {"listtable", Word::SkipDestination},
    {"lquote", Word::LeftQuote},
    {"nonshppict", Word::SkipDestination},
    {"object", Word::SkipDestination},
    {"operator", Word::SkipDestination},
    {"page", Word::Par},
    {"par", Word::Par},
    {"pard", Word::Pard},
    {"pict", Word::SkipDestination},
    {"plain", Word::Plain},
    {"printim", Word::SkipDestination},
    {"private", Word::SkipDestination},
    {"qc", Word::AlignCenter},
    {"qj", Word::AlignJustify},
    {"ql", Word::AlignLeft},
    {"qmspace", Word::Space},
    {"qr", Word::AlignRight},
    {"rdblquote", Word::RightDoubleQuote},
    {"red", Word::Red},
    {"revtbl", Word::SkipDestination},
    {"revtim", Word::SkipDestination},
    {"row", Word::Par},
    {"rquote", Word::RightQuote},
    {"rsidtbl", Word::SkipDestination},
    {"sect", Word::Par},
    {"strike", Word::Strike},
    {"striked", Word::Strike},
    {"stylesheet", Word::SkipDestination},
    {"subject", Word::SkipDestination},
    {"tab", Word::Tab},
    {"template", Word::SkipDestination},
    {"themedata", Word::SkipDestination},
    {"title", Word::SkipDestination},
    {"u", Word::Unicode},
    {"uc", Word::UnicodeSkip},
    {"ul", Word::Underline},
    {"uld", Word::Underline},
    {"uldash", Word::Underline},
    {"uldb", Word::Underline},
    {"ulnone", Word::UnderlineNone},
    {"ulth", Word::Underline},
    {"ulw", Word::Underline},
    {"ulwave", Word::Underline},
    {"userprops", Word::SkipDestination},
    {"xmlnstbl", Word::SkipDestination},
};
static_assert(std::is_sorted(std::begin(kWords), std::end(kWords),
                             [](const WordEntry& a, const WordEntry& b) { return a.name < b.name; }));

// Negative, zero or positive as `name` sorts before, with or after `word`.
int compareName(std::string_view name, QStringView word)
{
    const std::size_t n = std::min(name.size(), std::size_t(word.size()));
    for (std::size_t i = 0; i < n; ++i) {
        const int d = int(uchar(name[i])) - int(word[qsizetype(i)].unicode());
        if (d != 0)
            return d;
    }
    return int(name.size()) - int(word.size());
}

// `lower_bound` lands on the first entry not less than the word, and only an exact match is
// returned. For example, "ulx" lands on "userprops" and yields nullopt.
std::optional<Word> lookUp(QStringView word)
{
    const auto it = std::lower_bound(std::begin(kWords), std::end(kWords), word,
                                     [](const WordEntry& e, QStringView w) { return compareName(e.name, w) < 0; });
    if (it != std::end(kWords) && compareName(it->name, word) == 0)
        return it->word;
    return std::nullopt;
}

class Reader {
public:
    // Input past `maxInput` is never read; a negative limit reads nothing.
    Reader(QStringView input, const RtfLimits& limits)
        : m_in(input.left(std::max<qsizetype>(0, limits.maxInput))), m_limits(limits)
    {}

    QString run();

private:
    // Counts both the written output and the paragraph in progress. `run` stops at the limit, but
    // the closing of that paragraph may still add markup past it.
    bool full() const { return m_out.size() + m_para.size() >= m_limits.maxOutput; }
    // Nothing outside the document's group is text.
    bool skipping() const { return m_overflow > 0 || m_stack.empty() || m_state.destination != Destination::Text; }

    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol(QChar symbol);
    void apply(Word word, bool hasParam, int param);
    void literal(char16_t c);
    void text(char16_t c);
    void put(char16_t c);
    void ensureRun();
    void closeRun();
    void lineBreak();
    void paragraphEnd();
    void flushSurrogate();
    QString styleOf(const CharFormat& format) const;

    QStringView m_in;
    RtfLimits m_limits;
    qsizetype m_pos = 0;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflow = 0;   // groups opened beyond the depth limit
    bool m_ended = false; // the document's outer group has closed
    // Reset at every brace in `run`, so a fallback never reaches across a group boundary.
    int m_fallback = 0;   // characters still to skip after \uN
    char16_t m_high = 0;  // a high surrogate waiting for its pair

    // Indexed as `\cfN` counts. An entry with no `\red`, `\green` or `\blue` is nullopt, and
    // `styleOf` then sets no colour for it.
    std::vector<std::optional<QRgb>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    QString m_out;
    QString m_para;
    bool m_runOpen = false;
    CharFormat m_runFormat;
    // Starts true so that a space at the start of a paragraph becomes a non-breaking one.
    bool m_lastSpace = true;
};

// The loop ends at the end of input, when the outer group closes, or when the output is full.
// Afterwards a waiting high surrogate is replaced and any unfinished paragraph is closed, so
// trailing text without `\par` still appears.
QString Reader::run()
{
    while (m_pos < m_in.size() && !m_ended && !full()) {
        const QChar c = m_in[m_pos++];
        switch (c.unicode()) {
        case '{':
            m_fallback = 0;
            openGroup();
            break;
        case '}':
            m_fallback = 0;
            closeGroup();
            break;
        // A letter after the backslash starts a control word; any other character is a
        // one-character control symbol. A backslash that is the last character is dropped.
        case '\\':
            if (m_pos < m_in.size() && isLetter(m_in[m_pos]))
                controlWord();
            else if (m_pos < m_in.size())
                controlSymbol(m_in[m_pos++]);
            break;
        case '\r':
        case '\n': break; // line breaks of the source are not content
        default: literal(c.unicode());
        }
    }
    flushSurrogate();
    if (!m_para.isEmpty())
        paragraphEnd();
    return m_out;
}

void Reader::openGroup()
{
    // Once the depth reaches `maxDepth`, deeper groups only raise `m_overflow`, so their matching
    // `}` characters pop nothing real. For example, with `maxDepth` 128, the 129th nested `{` sets
    // `m_overflow` to 1.
    if (m_overflow > 0 || int(m_stack.size()) >= m_limits.maxDepth) {
        ++m_overflow;
        return;
    }
    // The saved copy is what `}` restores; the inner group starts with the outer state unchanged.
    m_stack.push_back(m_state);
}

void Reader::closeGroup()
{
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.empty())
        return; // an unmatched brace
    m_state = m_stack.back();
    m_stack.pop_back();
    // Closing the outermost group sets `m_ended`, so `run` ignores everything after the document's
    // final `}`.
    if (m_stack.empty())
        m_ended = true;
}

void Reader::controlWord()
{
    const qsizetype start = m_pos;
    while (m_pos < m_in.size() && isLetter(m_in[m_pos]))
        ++m_pos;
    const QStringView name = m_in.mid(start, m_pos - start);

    bool negative = false;
    // A `-` is part of the parameter only when a digit follows it.
    if (m_pos + 1 < m_in.size() && m_in[m_pos] == u'-' && isDigit(m_in[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    qint64 value = 0;
    int digits = 0;
    while (m_pos < m_in.size() && isDigit(m_in[m_pos])) {
        // Only the first 10 digits accumulate, so the value fits in 64 bits before the clamp. For
        // example, `\fs99999999999` yields 9999999999, which is clamped to INT_MAX and then to 400
        // by `apply`.
        if (digits < 10)
            value = value * 10 + (m_in[m_pos].unicode() - '0');
        ++digits;
        ++m_pos;
    }
    if (m_pos < m_in.size() && m_in[m_pos] == u' ')
        ++m_pos; // the delimiter belongs to the word
    const int param = int(std::clamp<qint64>(negative ? -value : value, INT_MIN, INT_MAX));

    // Names longer than 32 characters are not looked up; no entry in `kWords` is that long.
    const std::optional<Word> word = name.size() <= 32 ? lookUp(name) : std::nullopt;
    // `\binN` is handled before the fallback check, so binary data never counts as a fallback
    // character. The skip is limited to the input that is left.
    if (word == Word::Binary) {
        // Binary data is skipped whatever the destination.
        if (param > 0)
            m_pos += std::min<qsizetype>(param, m_in.size() - m_pos);
        return;
    }
    if (m_fallback > 0) {
        --m_fallback; // a control word stands for one fallback character
        return;
    }
    // Unknown words do nothing, but their parameter and delimiter have already been consumed.
    if (word)
        apply(*word, digits > 0, param);
}

void Reader::controlSymbol(QChar symbol)
{
    switch (symbol.unicode()) {
    case '\'': {
        // Takes up to two hex digits, and one digit alone is accepted. With no digit nothing is
        // written and the fallback count is left as it is.
        int byte = -1;
        if (m_pos < m_in.size() && hexValue(m_in[m_pos]) >= 0) {
            byte = hexValue(m_in[m_pos++]);
            if (m_pos < m_in.size() && hexValue(m_in[m_pos]) >= 0)
                byte = byte * 16 + hexValue(m_in[m_pos++]);
        }
        if (byte >= 0)
            literal(fromCp1252(uchar(byte)));
        return;
    }
    case '{':
    case '}':
    case '\\': literal(symbol.unicode()); return;
    case '~': literal(0x00A0); return;
    case '_': literal(u'-'); return;
    // Inside a fallback, `\*` counts as one skipped character. Otherwise it hides the rest of the
    // current group until its `}` restores the outer destination.
    case '*':
        if (m_fallback > 0)
            --m_fallback;
        else
            m_state.destination = Destination::Skip; // no destination marked optional is shown
        return;
    // A backslash followed by a source line break ends the paragraph, as `\par` does.
    case '\n':
    case '\r':
        if (m_fallback > 0)
            --m_fallback;
        else if (!skipping())
            paragraphEnd();
        return;
    case '\t': literal(u'\t'); return;
    default: return; // \- (optional hyphen), \| and the rest show nothing
    }
}

void Reader::apply(Word word, bool hasParam, int param)
{
    // A word with no parameter, or with a nonzero one, turns its format on: `\b` turns bold on and
    // `\b0` turns it off.
    const bool on = !hasParam || param != 0;
    CharFormat& f = m_state.format;
    switch (word) {
    case Word::SkipDestination: m_state.destination = Destination::Skip; return;
    case Word::ColorTable:
        // The switch happens only from `Text`, so a `\colortbl` inside a hidden group stays
        // hidden.
        if (m_state.destination == Destination::Text)
            m_state.destination = Destination::ColorTable;
        return;
    case Word::Red:
        m_red = std::clamp(param, 0, 255);
        m_colorSet = true;
        return;
    case Word::Green:
        m_green = std::clamp(param, 0, 255);
        m_colorSet = true;
        return;
    case Word::Blue:
        m_blue = std::clamp(param, 0, 255);
        m_colorSet = true;
        return;
    case Word::UnicodeSkip: m_state.ucSkip = std::clamp(param, 0, 16); return;
    case Word::Unicode:
        if (hasParam) {
            const int code = param < 0 ? param + 65536 : param;
            if (code >= 0 && code <= 0xFFFF)
                text(char16_t(code));
            m_fallback = m_state.ucSkip;
        }
        return;
    default: break;
    }
    if (skipping())
        return;
    switch (word) {
    case Word::Par: paragraphEnd(); return;
    case Word::Line: lineBreak(); return;
    case Word::Tab: text(u'\t'); return;
    case Word::Bold: f.bold = on; return;
    case Word::Italic: f.italic = on; return;
    case Word::Underline: f.underline = on; return;
    case Word::UnderlineNone: f.underline = false; return;
    case Word::Strike: f.strike = on; return;
    // With no parameter, or a parameter of zero or less, the size goes back to the view's size.
    // Otherwise it stays between 2 and 400 half points, which is 1pt to 200pt.
    case Word::FontSize: f.halfPoints = hasParam && param > 0 ? std::clamp(param, 2, 400) : 0; return;
    // A negative index becomes 0, which means the view's colour.
    case Word::Color: f.color = std::max(param, 0); return;
    case Word::Plain: f = CharFormat(); return;
    // `\pard` resets only the alignment; character formatting is kept.
    case Word::Pard: m_state.align = Align::Left; return;
    case Word::AlignLeft: m_state.align = Align::Left; return;
    case Word::AlignCenter: m_state.align = Align::Center; return;
    case Word::AlignRight: m_state.align = Align::Right; return;
    case Word::AlignJustify: m_state.align = Align::Justify; return;
    case Word::Bullet: text(0x2022); return;
    case Word::EmDash: text(0x2014); return;
    case Word::EnDash: text(0x2013); return;
    case Word::LeftQuote: text(0x2018); return;
    case Word::RightQuote: text(0x2019); return;
    case Word::LeftDoubleQuote: text(0x201C); return;
    case Word::RightDoubleQuote: text(0x201D); return;
    case Word::Space: text(0x00A0); return;
    default: return;
    }
}

// A character of the source or an escaped one.
void Reader::literal(char16_t c)
{
    // A fallback character is consumed before anything else, even inside the colour table or an
    // overflowed group.
    if (m_fallback > 0) {
        --m_fallback;
        return;
    }
    if (m_overflow > 0)
        return;
    // In the colour table only `;` matters: it stores the components gathered so far and resets
    // them. At most 1024 entries are kept, and any further `;` still resets the components.
    if (m_state.destination == Destination::ColorTable) {
        if (c == u';') {
            constexpr std::size_t kMaxColors = 1024;
            if (m_colors.size() < kMaxColors)
                m_colors.push_back(m_colorSet ? std::optional<QRgb>(qRgb(m_red, m_green, m_blue)) : std::nullopt);
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    }
    text(c);
}

// A high surrogate waits in `m_high` until its pair arrives, and then both are written. A lone low
// surrogate, or a high one not followed by a low one, becomes U+FFFD. Control characters below
// 0x20 other than tab are dropped.
void Reader::text(char16_t c)
{
    if (skipping())
        return;
    if (QChar::isHighSurrogate(c)) {
        flushSurrogate();
        m_high = c;
        return;
    }
    if (QChar::isLowSurrogate(c)) {
        if (m_high) {
            put(m_high);
            put(c);
            m_high = 0;
        } else {
            put(0xFFFD);
        }
        return;
    }
    flushSurrogate();
    if (c < 0x20 && c != u'\t')
        return;
    put(c);
}

void Reader::flushSurrogate()
{
    if (m_high) {
        m_high = 0;
        put(0xFFFD);
    }
}

// Escapes the HTML-special characters and writes a tab as four non-breaking spaces. A space that
// follows a space becomes `&#160;`, so "a  b" is written as "a &#160;b".
void Reader::put(char16_t c)
{
    ensureRun();
    switch (c) {
    case u'&': m_para += QLatin1StringView("&amp;"); break;
    case u'<': m_para += QLatin1StringView("&lt;"); break;
    case u'>': m_para += QLatin1StringView("&gt;"); break;
    case u'"': m_para += QLatin1StringView("&quot;"); break;
    case 0x00A0: m_para += QLatin1StringView("&#160;"); break;
    case u'\t': m_para += QLatin1StringView("&#160;&#160;&#160;&#160;"); break;
    case u' ':
        // HTML folds runs of spaces and drops leading ones; RTF keeps them.
        m_para += m_lastSpace ? QLatin1StringView("&#160;") : QLatin1StringView(" ");
        break;
    default: m_para += QChar(c);
    }
    // Only a real space sets this, so a space after a tab or after a non-breaking space stays a
    // plain space.
    m_lastSpace = c == u' ';
}

// Returns an empty string when the format is the default, and `ensureRun` then opens no span. For
// example, `\b\fs20` gives "font-weight:600;font-size:10pt;".
QString Reader::styleOf(const CharFormat& f) const
{
    QString style;
    if (f.bold)
        style += QLatin1StringView("font-weight:600;");
    if (f.italic)
        style += QLatin1StringView("font-style:italic;");
    if (f.underline || f.strike) {
        style += QLatin1StringView("text-decoration:");
        if (f.underline)
            style += QLatin1StringView(" underline");
        if (f.strike)
            style += QLatin1StringView(" line-through");
        style += u';';
    }
    if (f.halfPoints > 0)
        style += QStringLiteral("font-size:%1pt;").arg(f.halfPoints / 2.0);
    // A colour is written only when the index is inside the table and the entry has components.
    // The alpha is masked off and six lowercase hex digits are written, so red 255 gives
    // "color:#ff0000;".
    if (f.color > 0 && std::size_t(f.color) < m_colors.size() && m_colors[std::size_t(f.color)])
        style += QStringLiteral("color:#%1;").arg(*m_colors[std::size_t(f.color)] & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return style;
}

// Called for each written character. A new span opens only when the format differs from the one
// the open run was started with.
void Reader::ensureRun()
{
    if (m_runOpen && m_runFormat == m_state.format)
        return;
    closeRun();
    const QString style = styleOf(m_state.format);
    m_runFormat = m_state.format;
    if (style.isEmpty())
        return;
    m_para += QLatin1StringView("<span style=\"") + style + QLatin1StringView("\">");
    m_runOpen = true;
}

void Reader::closeRun()
{
    if (m_runOpen)
        m_para += QLatin1StringView("</span>");
    m_runOpen = false;
}

// The span is closed so that `<br/>` sits outside it; the next character reopens the span.
void Reader::lineBreak()
{
    flushSurrogate();
    closeRun();
    m_para += QLatin1StringView("<br/>");
    m_lastSpace = true;
}

// The alignment is read when the paragraph ends, so a `\qc` anywhere before `\par` centres the
// whole paragraph. `kAlign` is indexed by `Align` and must follow its order.
void Reader::paragraphEnd()
{
    flushSurrogate();
    closeRun();
    static constexpr QLatin1StringView kAlign[] = {
        QLatin1StringView(""),
        QLatin1StringView(" align=\"center\""),
        QLatin1StringView(" align=\"right\""),
        QLatin1StringView(" align=\"justify\""),
    };
    // An empty paragraph is one blank line, as the rich-text views write it.
    m_out += m_para.isEmpty()
        ? QLatin1StringView("<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px;\"")
        : QLatin1StringView("<p style=\"margin-top:0px; margin-bottom:0px;\"");
    m_out += kAlign[int(m_state.align)] + QLatin1Char('>');
    m_out += m_para.isEmpty() ? QString(QLatin1StringView("<br/>")) : m_para;
    m_out += QLatin1StringView("</p>");
    m_para.clear();
    m_lastSpace = true;
}

} // namespace

// Each call uses a fresh `Reader`, so no state carries over between calls.
QString rtfToHtml(QStringView rtf, const RtfLimits& limits)
{
    return Reader(rtf, limits).run();
}

QString rtfToHtml(const QByteArray& rtf, const RtfLimits& limits)
{
    // Truncation to `maxInput` happens here, on bytes. Each byte is widened alone and is never
    // decoded as UTF-8.
    const qsizetype size = std::min<qsizetype>(rtf.size(), std::max<qsizetype>(0, limits.maxInput));
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = QChar(fromCp1252(uchar(rtf[i])));
    return rtfToHtml(QStringView(text), limits);
}

bool isRtf(QStringView text)
{
    // The prefix test is case-sensitive and is done after leading and trailing blank space is
    // trimmed.
    return text.trimmed().startsWith(QLatin1StringView("{\\rtf"));
}

QString technicalSheetHtml(const QString& sheet, const RtfLimits& limits)
{
    if (isRtf(sheet))
        return rtfToHtml(QStringView(sheet), limits);
    // Plain text: each character grows to at most 24 in HTML (a tab).
    const QString text = sheet.trimmed().left(std::max<qsizetype>(0, limits.maxOutput / 24));
    if (text.isEmpty())
        return QString();
    QString out;
    // Lines are split on `\n` only. Trimming each line removes the `\r` of CRLF text, and a blank
    // line becomes the same empty paragraph that the `Reader` writes.
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QString escaped = line.trimmed().toString().toHtmlEscaped();
        out += escaped.isEmpty()
            ? QLatin1StringView("<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px;\"><br/></p>")
            : QLatin1StringView("<p style=\"margin-top:0px; margin-bottom:0px;\">") + escaped
                + QLatin1StringView("</p>");
    }
    return out;
}

} // namespace korvel
