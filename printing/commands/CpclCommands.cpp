// CPCL in line-print mode: utility commands ("! U1 ...") and plain text lines.

#include "printing/commands/CommandLanguage.h"
#include "printing/commands/TextEncoding.h"

namespace korvel::printing {
namespace {

// A line of text starting with "!" would be read as a command.
QString notACommand(const QString& text)
{
    // A space is added only when the line starts with "!", so "!Oferta" becomes " !Oferta". Other
    // text is returned unchanged.
    return text.startsWith(QLatin1Char('!')) ? QLatin1Char(' ') + text : text;
}

// Data inside a command line: nothing that could end the line.
QString commandData(const QString& text)
{
    return printableText(text);
}

// Utility commands are read only at the start of a line: after text that
// has not ended its line ("Total: " before the amount), the line is ended.
void commandLine(TicketJob& job, const char* command)
{
    const QByteArray& bytes = job.job().bytes;
    // Nothing is added at the start of the job or after a finished line. After "Total: ", the
    // bytes become "Total: \r\n" followed by the command.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        job.append("\r\n");
    job.append(command);
}

} // namespace

// Line-print mode has no alignment, line-spacing or print-buffer command here, so those primitives
// send nothing. Alignment comes from padding the text to the width of its size.
class CpclCommands final : public CommandLanguage {
public:
    void jobStart(TicketJob& job) const override { commandLine(job, "! U1 JOURNAL\r\n"); }
    void jobEnd(TicketJob& job) const override { commandLine(job, "! U1 END-PAGE\r\n"); }
    void lineSpacing(TicketJob&) const override {}
    void align(TicketJob&, int) const override {}
    void newLine(TicketJob& job) const override { job.append("\r\n"); }
    void printBuffer(TicketJob&) const override {}
    void feed(TicketJob& job, int lines) const override
    {
        for (int i = 0; i < lines; ++i)
            job.append("\r\n");
    }
    void text(TicketJob& job, const QString& text, int size, bool bold, int alignment) const override
    {
        // Sent through commandLine so the bold setting starts its own line. The size commands
        // after it follow a line that has already ended, so they are appended directly.
        commandLine(job, bold ? "! U1 SETBOLD 2\r\n" : "! U1 SETBOLD 0\r\n");
        switch (size) {
        case Small:
            job.append("! U1 SETLP 7 0 13\r\n");
            job.append("! U1 SETLF 6\r\n");
            break;
        case Large:
            job.append("! U1 SETLP 4 1 30\r\n");
            job.append("! U1 SETLF 28\r\n");
            break;
        default:
            job.append("! U1 SETLP 5 0 13\r\n");
            job.append("! U1 SETLF 12\r\n");
            break;
        }
        // Padding happens before the "!" check, so the check sees the padded line.
        job.append(job.textBytes(notACommand(RellenarAlineacion(text, job.module().width(size), alignment))));
    }
    void simpleText(TicketJob& job, const QString& text) const override
    {
        // Plain text is always sent as ASCII with accents removed, whatever code page the module
        // selects.
        job.append(asciiBytes(QuitarAcentos(printableText(notACommand(text)))));
    }
    void ruleLine(TicketJob& job) const override { commandLine(job, "! U1 SETLF 24\r\n"); }
    void total(TicketJob& job, const QString& text, int) const override
    {
        // The size argument is ignored; the total is always a bold, centred, large line.
        job.ImprimirLinea(text, Large, true, Centre);
    }
    void spacer(TicketJob& job) const override { job.ImprimirLinea(QStringLiteral("  "), Small, false, Right); }
    void barcode(TicketJob& job, const Barcode& b) const override
    {
        // Code93 and Code39 keep their own numbers; every other kind is sent as Code 128.
        const char* type = b.kind == BarcodeKind::Code93 ? "93" : b.kind == BarcodeKind::Code39 ? "39" : "128";
        // The same height value is used for both the line feed and the bar height.
        const QString height = QString::number(b.height);
        commandLine(job, "! U1 CENTER\r\n");
        job.appendAscii(QStringLiteral("! U1 SETLF ") + height + QStringLiteral("\r\n"));
        job.appendAscii(QStringLiteral("! U1 B ") + QLatin1String(type) + QStringLiteral(" 1 2 ") + height
                        + QStringLiteral(" 0 0 "));
        job.append(commandData(b.data).toUtf8());
        job.append("\r\n\r\n");
    }
    void qr(TicketJob& job, int size, const QString& data) const override
    {
        // Sizes outside 1..32 fall back to 6, so 0 or 40 both give 6.
        if (size < 1 || size > 32)
            size = 6;
        commandLine(job, "! U1 CENTER\r\n");
        // Unlike the other primitives, the QR is sent as its own page. The order is: the header
        // line, the QR command with the size last, the data after "MA,", then ENDQR, FORM and
        // PRINT.
        job.append("! 0 200 200 400 1\r\n");
        job.appendAscii(QStringLiteral("B QR 10 100 M 2 U ") + QString::number(size) + QStringLiteral("\r\n"));
        job.append("MA,");
        job.append(commandData(data).toUtf8());
        job.append("\r\n");
        job.append("ENDQR\r\n");
        job.append("FORM\r\n");
        job.append("PRINT\r\n");
    }
};

const CommandLanguage& cpclCommands()
{
    // One shared instance, built on first use, serves every job.
    static const CpclCommands commands;
    return commands;
}

} // namespace korvel::printing
