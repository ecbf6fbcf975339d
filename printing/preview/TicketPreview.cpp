/*
 * Turns an ESC/POS byte stream into a grey picture of the printed ticket in two passes.
 * Layout::read walks the bytes once and keeps the printer's state: glyph style, alignment, line
 * spacing, code page, and barcode and QR settings. From that it turns text, barcodes, QR symbols,
 * feeds and cuts into Blocks stacked downward, each with its top offset. renderTicketPreview then
 * sizes the image from the layout's height plus two margins. It paints each block with paintText,
 * paintBarcode or paintQr, with the printable width centred on the paper. Layout stops at the
 * first block that would pass kMaxPreviewHeight, and the paper is drawn torn.
 */
#include "printing/preview/TicketPreview.h"

#include "printing/commands/TextEncoding.h"
#include "printing/preview/Barcodes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <variant>

namespace korvel::printing {
namespace {

constexpr int kMargin = 16;         // white paper above and below the print
constexpr int kDefaultSpacing = 30; // line spacing after ESC @ or ESC 2
constexpr int kCutHeight = 16;

// The current character style, as set by ESC !, ESC E/G, ESC -, ESC M and GS !. Cell sizes are in
// dots; for example, font A at double width is 12 * 2 = 24 dots wide.
struct Glyphs {
    bool fontB = false;
    bool bold = false;
    bool underline = false;
    int widthTimes = 1;
    int heightTimes = 1;

    int cellWidth() const { return (fontB ? 9 : 12) * widthTimes; }
    int cellHeight() const { return (fontB ? 17 : 24) * heightTimes; }
    // Decides whether the next character may join the last run. Any difference in the five fields
    // starts a new Run, so each run paints with one font and one scale.
    bool sameLook(const Glyphs& o) const
    {
        return fontB == o.fontB && bold == o.bold && underline == o.underline && widthTimes == o.widthTimes
            && heightTimes == o.heightTimes;
    }
};

struct Run {
    Glyphs glyphs;
    QString text;
};

// width is the sum of the cell widths in dots. tallest is the largest cell height on the line; it
// sets the block height and a shared bottom edge, so mixed sizes line up at the bottom.
struct TextLine {
    QList<Run> runs;
    int alignment = 0;
    int width = 0;
    int tallest = 0;
};

// m_barcode holds the current GS h, GS w, GS H and GS f settings in this shape, and each printed
// barcode copies it. For hri, 1 or 3 adds text above the bars and 2 or 3 adds text below.
struct BarcodeBlock {
    BarcodeModules modules;
    int moduleDots = 3;
    int height = 162;
    int hri = 0;
    bool hriFontB = false;
    int alignment = 0;
};

struct QrBlock {
    QList<QList<bool>> rows;
    int moduleDots = 3;
    int alignment = 0;
};

struct Cut {};

// top is the offset below the first printed dot, set by Layout::add. A monostate content is blank
// paper from a feed.
struct Block {
    int top = 0;
    int height = 0;
    std::variant<std::monostate, TextLine, BarcodeBlock, QrBlock, Cut> content;
};

int hriHeight(const BarcodeBlock& b)
{
    return b.hriFontB ? 17 : 24;
}

// Example: a height of 162 with hri 3 in font A gives 162 + 2 * (24 + 2) = 214 dots.
int barcodeBlockHeight(const BarcodeBlock& b)
{
    int h = b.height;
    if (b.hri == 1 || b.hri == 3)
        h += hriHeight(b) + 2;
    if (b.hri == 2 || b.hri == 3)
        h += hriHeight(b) + 2;
    return h;
}

// Example: a 300-dot item centred on 576 printable dots starts at 138. Content wider than the
// paper clamps to 0 instead of going negative.
int alignedLeft(int alignment, int width, int printable)
{
    if (alignment == 1)
        return std::max(0, (printable - width) / 2);
    if (alignment == 2)
        return std::max(0, printable - width);
    return 0;
}

// Reads the job and lays it out as blocks from the top of the paper.
class Layout {
public:
    explicit Layout(int printable) : m_printable(printable) { reset(); }

    void read(const QByteArray& job);
    const QList<Block>& blocks() const { return m_blocks; }
    int height() const { return m_y; }
    bool cut() const { return m_full; }

private:
    // Puts the printer back in its power-on state for ESC @. The pending line, the blocks and m_y
    // are left alone, so the caller flushes the line first.
    void reset()
    {
        m_glyphs = {};
        m_alignment = 0;
        m_spacing = kDefaultSpacing;
        m_table = PrinterTable::Pc437;
        m_barcode = {};
        m_qrModule = 3;
        m_qrLevel = QR_ECLEVEL_L;
        m_qrData.clear();
    }
    // Gives the block the current y as its top. The first block that would run past
    // kMaxPreviewHeight minus both margins is dropped and sets m_full. After that every add is
    // ignored, and read's loop stops.
    void add(Block block)
    {
        if (m_full)
            return;
        block.top = m_y;
        if (m_y + block.height > kMaxPreviewHeight - 2 * kMargin) {
            m_full = true;
            return;
        }
        m_y += block.height;
        m_blocks.append(std::move(block));
    }
    // Zero or negative amounts add no block.
    void feed(int dots)
    {
        if (dots > 0)
            add({0, dots, std::monostate{}});
    }
    // Wraps as the printer does: when the next cell would overflow the printable width, the line
    // so far is printed first. A line with no width still takes one character, even one wider than
    // the paper. Alignment is taken from the line's first character, so an ESC a later on the line
    // only affects the next line. With font A on 576 dots, 48 characters fit and the 49th starts a
    // new line.
    void character(QChar c)
    {
        const int w = m_glyphs.cellWidth();
        if (m_line.width + w > m_printable && m_line.width > 0)
            printLine();
        if (m_line.runs.isEmpty())
            m_line.alignment = m_alignment;
        if (m_line.runs.isEmpty() || !m_line.runs.last().glyphs.sameLook(m_glyphs))
            m_line.runs.append({m_glyphs, {}});
        m_line.runs.last().text += c;
        m_line.width += w;
        m_line.tallest = std::max(m_line.tallest, m_glyphs.cellHeight());
    }
    // An LF on an empty line advances one line spacing. Otherwise the line is as tall as the
    // larger of the spacing and its tallest glyph: a double-height line (48) with spacing 30 takes
    // 48 dots.
    void printLine()
    {
        if (m_line.runs.isEmpty()) {
            feed(m_spacing);
            return;
        }
        const int height = std::max(m_spacing, m_line.tallest);
        add({0, height, std::move(m_line)});
        m_line = {};
    }
    // Prints waiting text so it sits above the barcode, QR symbol, feed or cut that follows.
    // Unlike printLine, an empty buffer adds no feed.
    void flushPending()
    {
        if (!m_line.runs.isEmpty())
            printLine();
    }
    // ESC ! sets all five fields at once, so a GS ! magnification above 2 is replaced.
    void selectPrintMode(uchar n)
    {
        m_glyphs.fontB = n & 0x01;
        m_glyphs.bold = n & 0x08;
        m_glyphs.heightTimes = (n & 0x10) ? 2 : 1;
        m_glyphs.widthTimes = (n & 0x20) ? 2 : 1;
        m_glyphs.underline = n & 0x80;
    }
    // kind is the GS k m byte. The NUL-terminated form (0..6) and the length-prefixed form (65 and
    // up) of one symbology go to the same encoder; other kinds print nothing.
    void printBarcode(uchar kind, const QByteArray& data)
    {
        flushPending();
        std::optional<BarcodeModules> modules;
        switch (kind) {
        case 0:
        case 65: modules = upcA(data); break;
        case 2:
        case 67: modules = ean13(data); break;
        case 3:
        case 68: modules = ean8(data); break;
        case 4:
        case 69: modules = code39(data); break;
        case 72: modules = code93(data); break;
        case 73: modules = code128(data); break;
        default: break;
        }
        if (!modules)
            return; // the printer prints nothing for data it refuses
        BarcodeBlock b = m_barcode;
        b.modules = *modules;
        b.alignment = m_alignment;
        int width = 0;
        for (int r : b.modules.runs)
            width += r;
        // Example: 100 modules at 3 dots make 300 dots, which fits in 384; at 4 dots they make
        // 400, and the barcode is dropped.
        if (width * b.moduleDots > m_printable)
            return; // wider than the paper: not printed
        add({0, barcodeBlockHeight(b), std::move(b)});
    }
    // payload starts at cn, just after pL pH. cn 49 selects QR; anything else is ignored. fn 67
    // sets the module size, 69 the error level (48 or unknown gives L, 49 M, 50 Q, 51 H), 80
    // stores data after the m byte, and 81 prints.
    void qrCommand(const QByteArray& payload)
    {
        if (payload.size() < 2 || uchar(payload[0]) != 49)
            return;
        const uchar fn = uchar(payload[1]);
        if (fn == 67 && payload.size() >= 3)
            m_qrModule = std::clamp(int(uchar(payload[2])), 1, 16);
        else if (fn == 69 && payload.size() >= 3) {
            const uchar n = uchar(payload[2]);
            m_qrLevel = n == 49 ? QR_ECLEVEL_M : n == 50 ? QR_ECLEVEL_Q : n == 51 ? QR_ECLEVEL_H : QR_ECLEVEL_L;
        } else if (fn == 80 && payload.size() >= 3)
            m_qrData = payload.mid(3);
        else if (fn == 81)
            printQr();
    }
    // The stored data is kept after printing, so a second print request repeats the symbol.
    // Version 0 lets libqrencode pick the smallest symbol that fits the data at the chosen level.
    // Bit 0 of each module byte marks a dark module. Example: a 21-module symbol at 3 dots is 63
    // dots square.
    void printQr()
    {
        flushPending();
        if (m_qrData.isEmpty())
            return;
        std::unique_ptr<QRcode, void (*)(QRcode*)> code(
            QRcode_encodeData(int(m_qrData.size()), reinterpret_cast<const unsigned char*>(m_qrData.constData()), 0,
                              QRecLevel(m_qrLevel)),
            QRcode_free);
        if (!code)
            return;
        QrBlock q;
        q.moduleDots = m_qrModule;
        q.alignment = m_alignment;
        for (int y = 0; y < code->width; ++y) {
            QList<bool> row;
            for (int x = 0; x < code->width; ++x)
                row.append(code->data[y * code->width + x] & 1);
            q.rows.append(row);
        }
        const int side = code->width * q.moduleDots;
        // A symbol wider than the printable width is dropped, as a too-wide barcode is.
        if (side > m_printable)
            return;
        add({0, side, std::move(q)});
    }

    int m_printable;
    Glyphs m_glyphs;
    int m_alignment = 0;
    int m_spacing = kDefaultSpacing;
    PrinterTable m_table = PrinterTable::Pc437;
    BarcodeBlock m_barcode;
    int m_qrModule = 3;
    int m_qrLevel = QR_ECLEVEL_L;
    QByteArray m_qrData;
    TextLine m_line;
    QList<Block> m_blocks;
    int m_y = 0;
    bool m_full = false;
};

// Walks the job one command at a time. Each branch moves i past its command and parameters, and
// the loop stops early once the layout is full.
void Layout::read(const QByteArray& job)
{
    const qsizetype n = job.size();
    qsizetype i = 0;
    // Past the end, at returns -1, so a truncated command reads -1 for its missing parameters, and
    // callers clamp with std::max(p, 0).
    auto at = [&](qsizetype k) -> int { return k < n ? uchar(job[k]) : -1; };
    while (i < n && !m_full) {
        const uchar b = uchar(job[i]);
        if (b == 0x1B) {
            const int c = at(i + 1);
            const int p = at(i + 2);
            // i now points at the first parameter byte; each case advances over the parameters it
            // takes.
            i += 2;
            switch (c) {
            case '@':
                flushPending();
                reset();
                break;
            case '!':
                selectPrintMode(uchar(std::max(p, 0)));
                ++i;
                break;
            case 'E':
            case 'G':
                m_glyphs.bold = p & 1;
                ++i;
                break;
            case '-':
                m_glyphs.underline = (p & 3) != 0 && p != '0';
                ++i;
                break;
            case 'M':
                m_glyphs.fontB = p == 1 || p == '1';
                ++i;
                break;
            case 'a':
                m_alignment = p == 1 || p == '1' ? 1 : p == 2 || p == '2' ? 2 : 0;
                ++i;
                break;
            case '3':
                m_spacing = std::max(p, 0);
                ++i;
                break;
            case '2': m_spacing = kDefaultSpacing; break;
            case 't':
                m_table = printerTableFromEscT(p);
                ++i;
                break;
            // ESC d n feeds n lines. When text is waiting, printing it counts as the first line:
            // ESC d 3 after text prints the line and then feeds 2 spacings.
            case 'd':
                if (!m_line.runs.isEmpty()) {
                    printLine();
                    feed(std::max(p - 1, 0) * m_spacing);
                } else {
                    feed(std::max(p, 0) * m_spacing);
                }
                ++i;
                break;
            case 'J':
                flushPending();
                feed(std::max(p, 0));
                ++i;
                break;
            case 'p': i += 3; break;
            case 'c': i += 2; break;
            case ' ':
            case 'R':
            case 'V':
            case '{':
            case 'e':
            case 'U':
            case 'r':
            case 'S':
            case 'T': ++i; break;
            case '$':
            case '\\': i += 2; break;
            case 'D':
                while (i < n && job[i] != 0)
                    ++i;
                ++i;
                break;
            // Bit image: m 32 and 33 take 3 bytes per column and other modes take 1. The column
            // count is nL + 256 * nH.
            case '*': {
                const int m = p;
                const int count = std::max(at(i + 1), 0) + 256 * std::max(at(i + 2), 0);
                i += 3 + qsizetype(count) * (m == 32 || m == 33 ? 3 : 1);
                break;
            }
            default: break;
            }
            continue;
        }
        if (b == 0x1D) {
            const int c = at(i + 1);
            const int p = at(i + 2);
            i += 2;
            switch (c) {
            // The high nibble is width minus one and the low nibble is height minus one, so 0x11
            // is double width and double height.
            case '!':
                m_glyphs.widthTimes = std::clamp(((p >> 4) & 0x0F) + 1, 1, 8);
                m_glyphs.heightTimes = std::clamp((p & 0x0F) + 1, 1, 8);
                ++i;
                break;
            case 'H':
                // Takes 0..3 or the ASCII digits '0'..'3', so '2' means text below the bars.
                m_barcode.hri = p < 0 ? 0 : (p >= '0' ? p - '0' : p) & 3;
                ++i;
                break;
            case 'f':
                m_barcode.hriFontB = p == 1 || p == '1';
                ++i;
                break;
            case 'h':
                m_barcode.height = std::clamp(p, 1, 255);
                ++i;
                break;
            case 'w':
                m_barcode.moduleDots = std::clamp(p, 1, 6);
                ++i;
                break;
            // i is now past m. For m 0..6 the data runs to a NUL; for m 65 and up, a length byte
            // comes first. Other m values read no data, and printBarcode prints nothing for them.
            case 'k': {
                const int m = p;
                ++i;
                QByteArray data;
                if (m >= 0 && m <= 6) {
                    while (i < n && job[i] != 0)
                        data.append(job[i++]);
                    ++i;
                } else if (m >= 65) {
                    const int len = std::max(at(i), 0);
                    data = job.mid(i + 1, len);
                    i += 1 + len;
                }
                printBarcode(uchar(std::max(m, 0)), data);
                break;
            }
            case '(': {
                const int length = std::max(at(i + 1), 0) + 256 * std::max(at(i + 2), 0);
                const QByteArray payload = job.mid(i + 3, length);
                if (p == 'k')
                    qrCommand(payload);
                i += 3 + length;
                break;
            }
            case 'V':
                flushPending();
                add({0, kCutHeight, Cut{}});
                // Modes 65, 66, 97, 98, 103 and 104 carry an extra feed byte, which is skipped
                // without adding a feed.
                i += (p == 65 || p == 66 || p == 97 || p == 98 || p == 103 || p == 104) ? 2 : 1;
                break;
            case 'L':
            case 'W':
            case '$':
            case '\\': i += 2; break;
            // Raster image GS v 0 m xL xH yL yH: the header's six bytes and x * y data bytes are
            // skipped unseen.
            case 'v': {
                const int x = std::max(at(i + 2), 0) + 256 * std::max(at(i + 3), 0);
                const int y = std::max(at(i + 4), 0) + 256 * std::max(at(i + 5), 0);
                i += 6 + qsizetype(x) * y;
                break;
            }
            case 'B':
            case 'a':
            case 'r':
            case 'I':
            case 'b':
            case '/':
            case 'P': ++i; break;
            default: break;
            }
            continue;
        }
        ++i;
        switch (b) {
        case 0x0A: printLine(); break;
        case 0x09: character(QLatin1Char(' ')); break;
        case 0x10: // DLE EOT / ENQ / DC4: status requests, two bytes follow at most
        // DLE and FS are skipped along with the two bytes after them. Other control bytes below
        // 0x20 are dropped.
        case 0x1C: i += 2; break;
        default:
            if (b >= 0x20)
                character(decodePrinterByte(b, m_table));
            break;
        }
    }
    // A last line with no closing LF still appears.
    flushPending();
}

QFont glyphFont(const Glyphs& g)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(g.fontB ? 14 : 20);
    font.setBold(g.bold);
    return font;
}

// Each run is scaled so that an 'M' fills the printer's cell exactly, for example 12 by 24 dots in
// font A. Runs stand on the line's shared bottom. The underline is 2 dots drawn after restore, so
// it is not scaled.
void paintText(QPainter& p, const TextLine& line, int left, int top, int printable)
{
    int x = left + alignedLeft(line.alignment, line.width, printable);
    for (const Run& run : line.runs) {
        const QFont font = glyphFont(run.glyphs);
        const QFontMetricsF metrics(font);
        const double sx = run.glyphs.cellWidth() / metrics.horizontalAdvance(QLatin1Char('M'));
        const double sy = run.glyphs.cellHeight() / metrics.height();
        const int bottom = top + line.tallest;
        p.save();
        p.setFont(font);
        p.translate(x, bottom - run.glyphs.cellHeight());
        p.scale(sx, sy);
        p.drawText(QPointF(0, metrics.ascent()), run.text);
        p.restore();
        const int width = run.glyphs.cellWidth() * int(run.text.size());
        if (run.glyphs.underline)
            p.fillRect(x, bottom - 2, width, 2, Qt::black);
        x += width;
    }
}

// The layout matches barcodeBlockHeight: HRI text centred over the barcode width, above for hri 1
// or 3 and below for 2 or 3, with a 2-dot gap. Runs alternate starting with a bar, and only bars
// are filled.
void paintBarcode(QPainter& p, const BarcodeBlock& b, int left, int top, int printable)
{
    int modules = 0;
    for (int r : b.modules.runs)
        modules += r;
    const int width = modules * b.moduleDots;
    const int x0 = left + alignedLeft(b.alignment, width, printable);
    QFont font = glyphFont({b.hriFontB, false, false, 1, 1});
    p.setFont(font);
    const int textHeight = hriHeight(b);
    int y = top;
    auto hriText = [&](int ty) {
        const QFontMetricsF metrics(font);
        const double textWidth = metrics.horizontalAdvance(b.modules.humanText);
        p.drawText(QPointF(x0 + (width - textWidth) / 2, ty + metrics.ascent()), b.modules.humanText);
    };
    if (b.hri == 1 || b.hri == 3) {
        hriText(y);
        y += textHeight + 2;
    }
    int x = x0;
    bool bar = true;
    for (int r : b.modules.runs) {
        if (bar)
            p.fillRect(x, y, r * b.moduleDots, b.height, Qt::black);
        x += r * b.moduleDots;
        bar = !bar;
    }
    y += b.height + 2;
    if (b.hri == 2 || b.hri == 3)
        hriText(y);
}

void paintQr(QPainter& p, const QrBlock& q, int left, int top, int printable)
{
    const int side = int(q.rows.size()) * q.moduleDots;
    const int x0 = left + alignedLeft(q.alignment, side, printable);
    for (qsizetype y = 0; y < q.rows.size(); ++y) {
        for (qsizetype x = 0; x < q.rows[y].size(); ++x) {
            if (q.rows[y][x])
                p.fillRect(x0 + int(x) * q.moduleDots, top + int(y) * q.moduleDots, q.moduleDots, q.moduleDots,
                           Qt::black);
        }
    }
}

} // namespace

// Below 70 mm the paper counts as 58 mm.
PreviewPaper previewPaper(int paperMm)
{
    if (paperMm >= 70)
        return {640, 576};
    return {464, 384};
}

QImage renderTicketPreview(const QByteArray& escPosJob, int paperMm)
{
    const PreviewPaper paper = previewPaper(paperMm);
    Layout layout(paper.printableDots);
    layout.read(escPosJob);

    QImage image(paper.paperDots, layout.height() + 2 * kMargin, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    // Centres the printable area on the paper: (640 - 576) / 2 = 32 dots on 80 mm.
    const int left = (paper.paperDots - paper.printableDots) / 2;
    for (const Block& block : layout.blocks()) {
        const int top = kMargin + block.top;
        if (const auto* line = std::get_if<TextLine>(&block.content))
            paintText(p, *line, left, top, paper.printableDots);
        else if (const auto* barcode = std::get_if<BarcodeBlock>(&block.content))
            paintBarcode(p, *barcode, left, top, paper.printableDots);
        else if (const auto* qr = std::get_if<QrBlock>(&block.content))
            paintQr(p, *qr, left, top, paper.printableDots);
        else if (std::holds_alternative<Cut>(block.content)) {
            // A cut is a thin dashed line across the whole paper, at the middle of its 16-dot
            // block. The pen goes back to black because the painters draw HRI text with the
            // current pen.
            p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            p.drawLine(0, top + kCutHeight / 2, paper.paperDots, top + kCutHeight / 2);
            p.setPen(Qt::black);
        }
    }
    if (layout.cut()) {
        // The rest did not fit: the paper ends torn.
        p.setPen(QPen(Qt::gray, 2, Qt::DashLine));
        // Marks the torn end inside the bottom margin.
        p.drawLine(0, image.height() - kMargin / 2, paper.paperDots, image.height() - kMargin / 2);
    }
    return image;
}

} // namespace korvel::printing
