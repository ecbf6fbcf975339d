/*
 * Runs the label template language. Each template line is trimmed, upper-cased and compared with a
 * fixed token table, and the first token the line contains runs its action on the TicketJob; lines
 * with no token are printed as written. Formatting tokens append raw bytes, while [PRINT],
 * [LINESPACE], [PRINTLINE] and the text and barcode tokens go through TicketJob's methods.
 * Barcodes and texts take their values from LabelData, and prices are formatted with the caller's
 * locale.
 */
#include "printing/commands/LabelTemplate.h"

#include "printing/commands/CommandLanguage.h"
#include "util/Formatting.h"

#include <array>
#include <functional>

namespace korvel::printing {
namespace {

// Pairs a token's bracketed name with the action it runs; the table keeps tokens in matching
// order.
struct Token {
    const char* name;
    std::function<void(TicketJob&, const LabelData&, const QLocale&)> run;
};

// Every barcode token prints Code 128 with hri 0 and module 2; only the height differs.
void code128(TicketJob& job, int height, const QString& data)
{
    job.ImprimirCodigoBarras(0, 2, height, BarcodeKind::Code128, data);
}

// With the sign, a negative amount keeps its minus in front of the currency mark. If moneyText
// gives "-12.50", the result is "-$ 12.50" rather than "$ -12.50".
QString priceText(double price, const QLocale& locale, bool withSign)
{
    const QString amount = moneyText(price, locale);
    if (!withSign)
        return amount;
    if (amount.startsWith(locale.negativeSign()))
        return locale.negativeSign() + QStringLiteral("$ ") + amount.mid(locale.negativeSign().size());
    return QStringLiteral("$ ") + amount;
}

// The formatting tokens send these ESC/POS bytes whatever the command set.
const std::array<Token, 28>& tokens()
{
    // The order decides which action a line gets when it holds more than one token: "[NAME]
    // [BOLD]" runs only [BOLD], which comes first here. No name contains another (for example,
    // "[TEXTBARCODE]" does not contain "[BARCODE]"), so a line with a single token always reaches
    // its own entry.
    static const std::array<Token, 28> table = {{
        {"[BEGIN]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1B, 0x40}));
             // The reset drops the code page; select it again.
             const int page = escPosCodePageNumber(j.module().codePage);
             // The selection is sent only under ESC/POS, and only for a code page that has an
             // ESC/POS number; UTF-8 has none.
             if (page >= 0 && j.commandSet() == CommandSet::EscPos)
                 j.append(cmd({0x1B, 't', page}));
         }},
        {"[PRINT]", [](TicketJob& j, const LabelData&, const QLocale&) { j.ImprimirBuffer(); }},
        {"[LINESPACE]", [](TicketJob& j, const LabelData&, const QLocale&) { j.AvanzarLineas(1); }},
        {"[LEFT]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1B, 0x61, 0x30}));
         }},
        {"[RIGHT]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1B, 0x61, 0x32}));
         }},
        {"[CENTER]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1B, 0x61, 0x31}));
         }},
        {"[FONTSMALL]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1B, 0x21, 0x01}));
         }},
        {"[FONTNORMAL]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1B, 0x21, 0x02}));
         }},
        {"[FONTLARGE]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1D, 0x21, 0x01}));
         }},
        {"[FONTBIG]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1D, 0x21, 0x22}));
         }},
        {"[FONTEXTRABIG]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1D, 0x21, 0x33}));
         }},
        {"[FONTRESET]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1D, 0x21, 0x00}));
         }},
        {"[NORMAL]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1B, 0x45, 0x00}));
         }},
        {"[BOLD]",
         [](TicketJob& j, const LabelData&, const QLocale&) {
             j.append(cmd({0x1B, 0x45, 0x01}));
         }},
        {"[PRINTLINE]", [](TicketJob& j, const LabelData&, const QLocale&) { j.LineaGuiones(); }},
        {"[BARCODE]", [](TicketJob& j, const LabelData& d, const QLocale&) { code128(j, 50, d.barcode); }},
        {"[BARCODEH60]", [](TicketJob& j, const LabelData& d, const QLocale&) { code128(j, 60, d.barcode); }},
        {"[BARCODEH80]", [](TicketJob& j, const LabelData& d, const QLocale&) { code128(j, 80, d.barcode); }},
        {"[BARCODEH100]", [](TicketJob& j, const LabelData& d, const QLocale&) { code128(j, 100, d.barcode); }},
        {"[TEXTBARCODE]", [](TicketJob& j, const LabelData& d, const QLocale&) { j.TextoSimple(d.barcode); }},
        {"[TEXTBARCODENUMBER]",
         [](TicketJob& j, const LabelData& d, const QLocale&) {
             // For barcode "7501234" and number "12", this prints "7501234  -  12".
             j.TextoSimple(d.barcode + QStringLiteral("  -  ") + d.number);
         }},
        {"[BARCODENUMBER]", [](TicketJob& j, const LabelData& d, const QLocale&) { code128(j, 50, d.number); }},
        {"[NUMBER]", [](TicketJob& j, const LabelData& d, const QLocale&) { j.TextoSimple(d.number); }},
        {"[NAME]", [](TicketJob& j, const LabelData& d, const QLocale&) { j.TextoSimple(d.name); }},
        {"[UNIDAD]", [](TicketJob& j, const LabelData& d, const QLocale&) { j.TextoSimple(d.unit); }},
        {"[XUNIDAD]",
         [](TicketJob& j, const LabelData& d, const QLocale&) { j.TextoSimple(QStringLiteral(" X ") + d.unit); }},
        {"[PRICE]",
         [](TicketJob& j, const LabelData& d, const QLocale& l) { j.TextoSimple(priceText(d.price, l, false)); }},
        {"[$PRICE]",
         [](TicketJob& j, const LabelData& d, const QLocale& l) { j.TextoSimple(priceText(d.price, l, true)); }},
    }};
    // Built once, on the first call, and shared by every template run.
    return table;
}

} // namespace

// This list is kept by hand, apart from the table and in a different order: prices come before
// units here but after them in the table. A new token must be added to both, and the table's size
// of 28 must change.
QStringList templateTokens()
{
    return {QStringLiteral("[BEGIN]"),         QStringLiteral("[PRINT]"),        QStringLiteral("[LINESPACE]"),
            QStringLiteral("[LEFT]"),          QStringLiteral("[RIGHT]"),        QStringLiteral("[CENTER]"),
            QStringLiteral("[FONTSMALL]"),     QStringLiteral("[FONTNORMAL]"),   QStringLiteral("[FONTLARGE]"),
            QStringLiteral("[FONTBIG]"),       QStringLiteral("[FONTEXTRABIG]"), QStringLiteral("[FONTRESET]"),
            QStringLiteral("[NORMAL]"),        QStringLiteral("[BOLD]"),         QStringLiteral("[PRINTLINE]"),
            QStringLiteral("[BARCODE]"),       QStringLiteral("[BARCODEH60]"),   QStringLiteral("[BARCODEH80]"),
            QStringLiteral("[BARCODEH100]"),   QStringLiteral("[TEXTBARCODE]"),  QStringLiteral("[TEXTBARCODENUMBER]"),
            QStringLiteral("[BARCODENUMBER]"), QStringLiteral("[NUMBER]"),       QStringLiteral("[NAME]"),
            QStringLiteral("[PRICE]"),         QStringLiteral("[$PRICE]"),       QStringLiteral("[UNIDAD]"),
            QStringLiteral("[XUNIDAD]")};
}

// Read from the table itself, so it always shows the real matching order.
QStringList templateTokensInMatchingOrder()
{
    QStringList names;
    for (const Token& t : tokens())
        names << QLatin1String(t.name);
    return names;
}

QString PlantillaBC()
{
    // Some lines, such as "[XUnidad]" and "[PrintLine]", are in mixed case. They still match
    // because lines are upper-cased before matching.
    return QStringLiteral("[CENTER]\n[BOLD]\n[NAME]\n[PRINT]\n[FONTBIG]\n[PRICE]\n[FONTSMALL]\n[XUnidad]\n"
                          "[FONTRESET]\n[CENTER]\n[BARCODE]\n[FONTSMALL]\n[TEXTBARCODENUMBER]\n[LINESPACE]\n"
                          "[PrintLine]\n[LINESPACE]\n[LINESPACE]");
}

QStringList templateLines(const QString& templateText)
{
    QStringList lines;
    qsizetype start = 0;
    // For "a\r\nb\rc\n" the loop yields "a", "b" and "c". "a\n\nb" keeps the empty middle line,
    // and an empty template yields no lines.
    for (qsizetype i = 0; i < templateText.size(); ++i) {
        const QChar c = templateText.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << templateText.mid(start, i - start);
        // A CR followed by an LF ends one line, not two.
        if (c == QLatin1Char('\r') && i + 1 < templateText.size() && templateText.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line break becomes the final line; a trailing break adds no empty line.
    if (start < templateText.size())
        lines << templateText.mid(start);
    return lines;
}

void ImprimirPlantilla(TicketJob& job, const QString& templateText, const LabelData& data, const QLocale& locale)
{
    job.IniciarTrabajo();
    // The fixed spacing is sent only under ESC/POS; other sets begin with the job start alone.
    if (job.commandSet() == CommandSet::EscPos)
        job.append(cmd({0x1B, 0x33, 0x35}));
    for (const QString& line : templateLines(templateText)) {
        // Only the match key is trimmed and upper-cased. An unmatched line is printed from the
        // original text, with its spaces and case.
        const QString key = line.trimmed().toUpper();
        const Token* match = nullptr;
        for (const Token& t : tokens()) {
            // This tests containment, not equality: "Total [PRICE] hoy" runs [PRICE] and drops the
            // surrounding text.
            if (key.contains(QLatin1String(t.name))) {
                match = &t;
                break;
            }
        }
        // An empty line matches no token, so it is sent as empty simple text.
        if (match)
            match->run(job, data, locale);
        else
            job.TextoSimple(line);
    }
    job.TerminarTrabajo();
}

} // namespace korvel::printing
