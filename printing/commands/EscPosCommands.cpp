// ESC/POS: single-byte numeric parameters, text in UTF-8 (accents folded) or
// in the selected code page.

#include "printing/commands/CommandLanguage.h"

#include <algorithm>

namespace korvel::printing {
namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char LF = 0x0A;

char byteParam(int value)
{
    return char(std::clamp(value, 0, 255));
}

// What a QR symbol of model 2 at error correction M holds in byte mode.
constexpr qsizetype kQrMaxBytes = 2331;

} // namespace

class EscPosCommands final : public CommandLanguage {
public:
    void jobStart(TicketJob& job) const override
    {
        job.append(QByteArray("\x1B\x40", 2));
        // ESC @ resets the code page to the printer's default, so it is
        // selected again at every job start.
        const int page = escPosCodePageNumber(job.module().codePage);
        if (page >= 0)
            job.append(cmd({ESC, 't', char(page)}));
    }
    void jobEnd(TicketJob&) const override {}
    void lineSpacing(TicketJob& job) const override { job.append(cmd({ESC, '3', byteParam(job.module().LineSp)})); }
    void align(TicketJob& job, int alignment) const override
    {
        const char n = alignment == Centre ? '1' : alignment == Right ? '2' : '0';
        job.append(cmd({ESC, 'a', n}));
    }
    void newLine(TicketJob& job) const override { job.append(LF); }
    void printBuffer(TicketJob& job) const override { job.append(LF); }
    void feed(TicketJob& job, int lines) const override { job.append(cmd({ESC, 'd', byteParam(lines)})); }
    void text(TicketJob& job, const QString& text, int size, bool bold, int alignment) const override
    {
        switch (size) {
        case Small: job.append(cmd({ESC, '!', 0x01})); break;
        case Large: job.append(cmd({GS, '!', 0x01})); break;
        default: job.append(cmd({ESC, '!', 0x02})); break;
        }
        job.append(cmd({ESC, 'E', char(bold ? 1 : 0)}));
        align(job, alignment);
        job.append(job.textBytes(text));
    }
    void simpleText(TicketJob& job, const QString& text) const override { job.append(job.textBytes(text)); }
    void total(TicketJob& job, const QString& text, int n) const override
    {
        job.append(cmd({GS, '!', byteParam(n)}));
        // The amount is not folded; in a code page it is encoded like any text.
        const CodePage page = job.module().codePage;
        job.append(page == CodePage::Utf8 ? text.toUtf8() : job.textBytes(text));
        job.append(cmd({GS, '!', 0x00}));
    }
    void spacer(TicketJob&) const override {}
    void barcode(TicketJob& job, const Barcode& b) const override
    {
        QByteArray data = b.data.toUtf8();
        if (b.kind == BarcodeKind::Code128) {
            // Epson-compatible printers need the code set first; a literal
            // "{" is written "{{" in that syntax.
            data.replace('{', QByteArray("{{"));
            data.prepend("{B");
        }
        // The length is one byte: longer data cannot be sent as a barcode.
        if (data.size() > 255)
            return;
        if (b.hri != -1 || b.module != -1) {
            job.append(cmd({GS, 'H', byteParam(b.hri)}));
            job.append(cmd({GS, 'w', byteParam(b.module)}));
        }
        job.append(cmd({GS, 'h', byteParam(b.height)}));
        job.append(cmd({GS, 'k', char(b.kind), char(data.size())}));
        job.append(data);
        job.append('\0');
    }
    void qr(TicketJob& job, int, const QString& text) const override
    {
        const QByteArray data = text.toUtf8();
        if (data.size() > kQrMaxBytes)
            return;
        job.append(QByteArray("\x1D\x28\x6B\x04\x00\x31\x41\x32\x00", 9));
        job.append(QByteArray("\x1D\x28\x6B\x03\x00\x31\x43\x05", 8));
        job.append(QByteArray("\x1D\x28\x6B\x03\x00\x31\x45\x31", 8));
        // pL pH: the number of bytes that follow, low byte first.
        const qsizetype k = data.size() + 3;
        job.append(cmd({GS, '(', 'k', char(k & 0xFF), char((k >> 8) & 0xFF), 0x31, 0x50, 0x30}));
        job.append(data);
        job.append(QByteArray("\x1D\x28\x6B\x03\x00\x31\x51\x30", 8));
        printBuffer(job);
    }
};

const CommandLanguage& escPosCommands()
{
    static const EscPosCommands commands;
    return commands;
}

} // namespace korvel::printing
