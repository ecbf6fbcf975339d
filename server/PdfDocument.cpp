/*
 * Lays out the collected title, header lines, table rows, totals and notes on Letter pages and
 * writes them as a PDF 1.4 byte array. toPdf first draws every page into a PageOut of content
 * operators. It tracks one baseline y that moves down the page, and ensure starts a new page when
 * the next block would pass kBottom. Text is measured with the Helvetica width tables through
 * toWinAnsi and textWidth, which wrap and aligned rely on. Page feet are drawn only once all pages
 * exist, then the pages become numbered objects followed by an xref table of byte offsets.
 */
#include "server/PdfDocument.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace korvel::sandbox {
namespace {

constexpr double kPageWidth = 612; // Letter, points
constexpr double kPageHeight = 792;
constexpr double kMargin = 40;
constexpr double kBottom = 56; // lowest baseline of the body; the foot goes below
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
// Table text size, the step between its baselines and the inner padding at each side of a cell,
// all in points.
constexpr double kCellSize = 8.5;
constexpr double kCellLeading = 10.5;
constexpr double kCellPad = 3;

// Helvetica and Helvetica-Bold advance widths (1/1000 em) of ASCII 32..126.
constexpr short kRegular[95] = {278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
                                556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
                                1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
                                667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
                                333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
                                556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
constexpr short kBold[95] = {278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
                             556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
                             975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
                             667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
                             333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
                             611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};

// WinAnsi 0x80..0x9F: the Unicode code point of each byte (0 = unused).
constexpr char16_t kHighCodes[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
constexpr short kHighWidths[32] = {556, 0,   222, 556, 333, 1000, 556, 556,  333, 1000, 667, 333, 1000, 0, 611, 0,
                                   0,   222, 222, 333, 333, 350,  556, 1000, 333, 1000, 500, 333, 944,  0, 500, 667};
// 0xA0..0xBF.
constexpr short kLatinSymbols[32] = {278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333,
                                     400, 584, 333, 333, 333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611};
// 0xC0..0xFF by the ASCII letter whose width they share (0 = own width below).
constexpr char kLatinBase[64] = {'A', 'A', 'A', 'A', 'A', 'A', 0,   'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
                                 'D', 'N', 'O', 'O', 'O', 'O', 'O', 0,   'O', 'U', 'U', 'U', 'U', 'Y', 'P', 0,
                                 'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',
                                 'o', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 'p', 'y'};

// Width in 1/1000 em of one WinAnsi byte. ASCII uses the face's own table. Accented letters
// 0xC0..0xFF take their base letter's width, so 0xF1 takes 'n' (556 regular, 611 bold). The
// letters without a base are picked out by the switch, and bytes outside every range, such as
// control bytes, count 556.
double byteWidth(unsigned char b, bool bold)
{
    const short* ascii = bold ? kBold : kRegular;
    if (b >= 32 && b <= 126)
        return ascii[b - 32];
    if (b >= 0x80 && b <= 0x9F)
        return kHighWidths[b - 0x80] ? kHighWidths[b - 0x80] : 556;
    if (b >= 0xA0 && b <= 0xBF)
        return kLatinSymbols[b - 0xA0];
    if (b >= 0xC0) {
        const char base = kLatinBase[b - 0xC0];
        if (base)
            return ascii[base - 32];
        switch (b) {
        case 0xC6: return 1000;
        case 0xD7:
        case 0xF7: return 584;
        case 0xDF: return 611;
        case 0xE6: return 889;
        default: return 556;
        }
    }
    return 556;
}

// PDF literal strings are delimited by parentheses, so these three bytes are backslash-escaped to
// keep the string from ending early; every other byte passes through raw.
QByteArray escapeString(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        if (c == '(' || c == ')' || c == '\\')
            out.append('\\');
        out.append(c);
    }
    return out;
}

// Rounds to two decimals for compact operators, e.g. 3.14159 becomes "3.14"; every coordinate and
// size written to a page goes through this.
QByteArray num(double v)
{
    return QByteArray::number(std::round(v * 100) / 100, 'f', 2);
}

// The drawing of one page, in PDF content operators.
struct PageOut {
    // The page's content stream; each helper appends one self-contained operator group ending in a
    // newline.
    QByteArray ops;

    // F1 and F2 are the names toPdf gives the regular and bold font objects in each page's
    // resources; empty text emits nothing.
    void text(double x, double y, double size, bool bold, const QString& s)
    {
        if (s.isEmpty())
            return;
        ops += "BT /" + QByteArray(bold ? "F2 " : "F1 ") + num(size) + " Tf " + num(x) + ' ' + num(y) + " Td ("
            + escapeString(PdfDocument::toWinAnsi(s)) + ") Tj ET\n";
    }
    // Right and Center shift x by the measured width, so a text wider than the box starts left of
    // it rather than being clipped or wrapped.
    void aligned(double left, double width, double y, double size, bool bold, const QString& s, PdfDocument::Align a)
    {
        double x = left;
        const double w = PdfDocument::textWidth(s, size, bold);
        if (a == PdfDocument::Align::Right)
            x = left + width - w;
        else if (a == PdfDocument::Align::Center)
            x = left + (width - w) / 2;
        text(x, y, size, bold, s);
    }
    // Paints a rectangle in the given gray (0 black, 1 white), then resets the fill to black so
    // later text is drawn black.
    void fill(double x, double y, double w, double h, double gray)
    {
        ops += num(gray) + " g " + num(x) + ' ' + num(y) + ' ' + num(w) + ' ' + num(h) + " re f 0 g\n";
    }
    // Strokes a horizontal line of the given thickness in the current stroke color.
    void rule(double x1, double y, double x2, double width)
    {
        ops += num(width) + " w " + num(x1) + ' ' + num(y) + " m " + num(x2) + ' ' + num(y) + " l S\n";
    }
};

// Word wrap to a width; a word wider than the width is cut by characters.
QStringList wrap(const QString& text, double width, double size, bool bold)
{
    QStringList lines;
    // Each newline-separated paragraph yields at least one line, so an empty text gives one empty
    // line and a row's height is at least one line.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        // Runs of spaces collapse because empty parts are skipped.
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (PdfDocument::textWidth(candidate, size, bold) <= width) {
                line = candidate;
                continue;
            }
            // The word does not fit after the current line, so that line is closed and the word
            // starts a fresh one.
            if (!line.isEmpty())
                lines.append(line);
            line.clear();
            // Cuts the longest prefix that fits, but at least one character, so the word shrinks
            // on each pass and the loop ends even when one character is wider than the width.
            while (PdfDocument::textWidth(word, size, bold) > width && word.size() > 1) {
                qsizetype n = word.size() - 1;
                while (n > 1 && PdfDocument::textWidth(word.left(n), size, bold) > width)
                    --n;
                lines.append(word.left(n));
                word = word.mid(n);
            }
            // The remaining piece, which fits or is a single character, starts the next line.
            line = word;
        }
        lines.append(line);
    }
    return lines;
}

} // namespace

PdfDocument::PdfDocument(QString title) : m_title(std::move(title))
{}

void PdfDocument::addHeaderLine(const QString& text, bool bold)
{
    m_header.append({text, bold});
}

void PdfDocument::setColumns(const QList<Column>& columns)
{
    m_columns = columns;
}

void PdfDocument::addRow(const QStringList& cells)
{
    // Rows are kept as given and matched to columns only in toPdf, so columns may be set before or
    // after rows.
    m_rows.append({Row::Cells, cells});
}

void PdfDocument::addGroupRow(const QString& text)
{
    // A group row keeps its caption as its only cell.
    m_rows.append({Row::Group, {text}});
}

void PdfDocument::addTotal(const QString& label, const QString& value, bool bold)
{
    m_totals.append({{label, bold}, value});
}

void PdfDocument::addNote(const QString& text)
{
    m_notes.append(text);
}

// Code points 0x20..0x7E and 0xA0..0xFF are copied as single bytes because WinAnsi matches Latin-1
// there. The others are looked up among the 0x80..0x9F slots, e.g. U+2026 becomes byte 0x85. A tab
// becomes a space, other control characters are dropped, and anything left unmapped becomes '?'.
QByteArray PdfDocument::toWinAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\t') {
            out.append(' ');
        } else if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
        } else {
            char mapped = '?';
            for (int i = 0; i < 32; ++i) {
                if (kHighCodes[i] == c && c != 0) {
                    mapped = char(0x80 + i);
                    break;
                }
            }
            if (c < 0x20)
                continue; // control characters print nothing
            out.append(mapped);
        }
    }
    return out;
}

// Measures the encoded bytes, so unmapped characters count as '?' and dropped control characters
// count nothing; e.g. "10" at size 10 is (556 + 556) * 10 / 1000 = 11.12 points in either face.
double PdfDocument::textWidth(const QString& text, double size, bool bold)
{
    double units = 0;
    for (const char c : toWinAnsi(text))
        units += byteWidth(static_cast<unsigned char>(c), bold);
    return units * size / 1000.0;
}

QByteArray PdfDocument::toPdf() const
{
    QList<PageOut> pages;
    // Current baseline in points from the page bottom, shared by the lambdas below.
    double y = 0;

    QList<double> widths;
    double sum = 0;
    // Each width is a share of kTextWidth (532) and is at least 1, so zero or negative widths
    // cannot leave a zero sum; columns of 50, 300 and 80 become about 61.86, 371.16 and 98.98
    // points.
    for (const Column& c : m_columns)
        sum += std::max(1.0, c.width);
    for (const Column& c : m_columns)
        widths.append(std::max(1.0, c.width) * kTextWidth / sum);

    auto tableHeader = [&] {
        if (m_columns.isEmpty())
            return;
        PageOut& p = pages.last();
        // The gray band starts 4 points below the baseline and covers one leading plus those 4. y
        // then drops by the leading plus 6 so the first row clears the band.
        p.fill(kMargin, y - 4, kTextWidth, kCellLeading + 4, 0.85);
        double x = kMargin;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            p.aligned(x + kCellPad, widths[i] - 2 * kCellPad, y, kCellSize, true, m_columns[i].title,
                      m_columns[i].align);
            x += widths[i];
        }
        y -= kCellLeading + 6;
    };
    auto newPage = [&](bool withTable) {
        pages.append(PageOut());
        // Top baseline 740: the page height less the 40 margin and 12 more.
        y = kPageHeight - kMargin - 12;
        // Only the first page carries the full title and header lines; later pages get a one-line
        // continuation caption instead.
        if (pages.size() == 1) {
            for (const QString& line : wrap(m_title, kTextWidth, 15, true)) {
                pages.last().text(kMargin, y, 15, true, line);
                y -= 19;
            }
            y -= 2;
            for (const Line& h : m_header) {
                for (const QString& line : wrap(h.text, kTextWidth, 9, h.bold)) {
                    pages.last().text(kMargin, y, 9, h.bold, line);
                    y -= 12;
                }
            }
            y -= 8;
        } else {
            pages.last().text(kMargin, y, 10, true, m_title + QStringLiteral(" (continuación)"));
            y -= 20;
        }
        // Blocks after the table pass false, so pages they spill onto carry no table header.
        if (withTable)
            tableHeader();
    };
    // Room for `height` more points on this page, or a new page.
    auto ensure = [&](double height, bool withTable) {
        if (y - height < kBottom)
            newPage(withTable);
    };

    newPage(true);
    bool shaded = false;
    for (const Row& row : m_rows) {
        // Without columns no row is drawn, group rows included.
        if (m_columns.isEmpty())
            break;
        if (row.kind == Row::Group) {
            // The caption wraps to the full table width less padding. The band spans from 3 points
            // below the last baseline to 9.5 above the first, e.g. two lines at y 700 give a band
            // from 686.5 to 709.5.
            const QStringList lines =
                wrap(row.cells.isEmpty() ? QString() : row.cells.front(), kTextWidth - 2 * kCellPad, kCellSize, true);
            ensure(lines.size() * kCellLeading + 2, true);
            pages.last().fill(kMargin, y - 3 - (lines.size() - 1) * kCellLeading, kTextWidth,
                              lines.size() * kCellLeading + 2, 0.93);
            for (const QString& l : lines) {
                pages.last().text(kMargin + kCellPad, y, kCellSize, true, l);
                y -= kCellLeading;
            }
            y -= 2;
            // Zebra shading restarts after each caption, so the first row under it is unshaded.
            shaded = false;
            continue;
        }
        // Every cell is wrapped to its column's inner width first, and the tallest cell sets the
        // row height. Missing cells read as empty through value(i), and cells beyond the columns
        // are not visited.
        QList<QStringList> cellLines;
        qsizetype height = 1;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            cellLines.append(wrap(row.cells.value(i), widths[i] - 2 * kCellPad, kCellSize, false));
            height = std::max(height, cellLines.last().size());
        }
        // The whole row moves to the next page if it does not fit, so a row is not split across
        // pages.
        ensure(height * kCellLeading + 2, true);
        if (shaded)
            pages.last().fill(kMargin, y - 3 - (height - 1) * kCellLeading, kTextWidth, height * kCellLeading + 1,
                              0.96);
        shaded = !shaded;
        double x = kMargin;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            double ly = y;
            for (const QString& l : cellLines[i]) {
                pages.last().aligned(x + kCellPad, widths[i] - 2 * kCellPad, ly, kCellSize, false, l,
                                     m_columns[i].align);
                ly -= kCellLeading;
            }
            x += widths[i];
        }
        y -= height * kCellLeading + 1;
    }
    if (!m_columns.isEmpty()) {
        // Closing rule under the table, drawn 6 points above the current baseline so it sits just
        // below the last row.
        ensure(6, false);
        pages.last().rule(kMargin, y + 6, kMargin + kTextWidth, 0.6);
        y -= 8;
    }

    for (const auto& [label, value] : m_totals) {
        ensure(13, false);
        // Values take a fixed 110-point box at the right edge; labels are right-aligned in the
        // rest, ending 8 points before that box.
        const double valueWidth = 110;
        pages.last().aligned(kMargin, kTextWidth - valueWidth - 8, y, 9.5, label.bold, label.text, Align::Right);
        pages.last().aligned(kMargin + kTextWidth - valueWidth, valueWidth, y, 9.5, label.bold, value, Align::Right);
        y -= 13;
    }
    if (!m_notes.isEmpty())
        y -= 8;
    for (const QString& note : m_notes) {
        // Each wrapped line is checked on its own, so a long note may continue on the next page,
        // where no table header is repeated.
        for (const QString& line : wrap(note, kTextWidth, 8.5, false)) {
            ensure(11, false);
            pages.last().text(kMargin, y, 8.5, false, line);
            y -= 11;
        }
        y -= 4;
    }

    // Feet are drawn only now, when the page count for "Página i de n" is final. They sit below
    // kBottom, the lowest baseline ensure allows the body.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        PageOut& p = pages[i];
        p.rule(kMargin, 44, kMargin + kTextWidth, 0.4);
        p.text(kMargin, 32, 7.5, false, m_footer);
        p.aligned(kMargin, kTextWidth, 32, 7.5, false, QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages.size()),
                  Align::Right);
    }

    // Objects: 1 catalog, 2 page tree, 3 and 4 fonts, 5 information, then a
    // page and its content stream per page.
    QList<QByteArray> objects;
    // Page i is object 6 + 2i and its content stream 7 + 2i, so the second page (i = 1) is object
    // 8 with contents 9.
    QByteArray kids;
    for (qsizetype i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(6 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages.size()) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    // The title is encoded and escaped like page text. The creation date is local time, written as
    // the digit string that PDF date syntax expects after "D:".
    objects.append("<< /Title (" + escapeString(toWinAnsi(m_title)) + ") /Producer (korvel-sandbox) /CreationDate (D:"
                   + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ") >>");
    for (qsizetype i = 0; i < pages.size(); ++i) {
        objects.append(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >>"
            " /Contents "
            + QByteArray::number(7 + 2 * i) + " 0 R >>");
        const QByteArray& ops = pages[i].ops;
        // /Length is the byte count of ops as appended between the stream and endstream keywords.
        objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "endstream");
    }

    QByteArray out("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded just before it is written, so the xref table lists
        // offsets in object-number order.
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 is the free head of the list. Each in-use entry is a 10-digit offset, generation
    // 00000 and "n", written at the fixed width that xref entries have.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype off : offsets)
        out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the byte where the xref keyword begins; /Size counts the free entry too,
    // hence objects + 1.
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace korvel::sandbox
