// SLCS label commands: every text, barcode and QR is placed at the label's
// current vertical position (`PosicionY`), which each of them advances.

#include "printing/commands/CommandLanguage.h"
#include "printing/commands/TextEncoding.h"

namespace korvel::printing {
namespace {

// Data between the quotes of a command: nothing that ends the line or the
// quoted string ("'" is printed as "`").
QString quotedData(const QString& text)
{
    // Control characters are replaced first, so a line break in the data cannot end the command
    // line early. Then the apostrophe, which closes the quoted data, is swapped for a backtick.
    QString data = printableText(text);
    data.replace(QLatin1Char('\''), QLatin1Char('`'));
    return data;
}

} // namespace

class SlcsCommands final : public CommandLanguage {
public:
    // Each label starts at the top: PosicionY returns to 0 after the setup lines, and every later
    // text, barcode and QR is placed from there.
    void jobStart(TicketJob& job) const override
    {
        job.append("@\r\n");
        job.append("CB\r\n");
        job.append("SL1200,20,C\r\n");
        job.append("SM0,0\r\n");
        job.module().PosicionY = 0;
    }
    void jobEnd(TicketJob& job) const override { job.append("P1,1\r\n"); }
    // Line spacing and alignment append nothing; text() aligns by padding each string with leading
    // spaces instead.
    void lineSpacing(TicketJob&) const override {}
    void align(TicketJob&, int) const override {}
    void newLine(TicketJob& job) const override { job.append("\r\n"); }
    void printBuffer(TicketJob& job) const override { job.append("\r\n"); }
    // A feed moves the vertical position by the normal width times the lines: FontImp2 48 with 2
    // lines adds 96.
    void feed(TicketJob& job, int lines) const override { job.module().PosicionY += job.module().FontImp2 * lines; }
    void text(TicketJob& job, const QString& text, int size, bool bold, int alignment) const override
    {
        PrinterModule& m = job.module();
        // Small uses font "0", large "4", and any other size "1".
        const char* font = size == Small ? "0" : size == Large ? "4" : "1";
        job.appendAscii(QStringLiteral("T0,") + QString::number(m.PosicionY) + QLatin1Char(',') + QLatin1String(font)
                        + QStringLiteral(",0,0,0,0,") + QLatin1Char(bold ? 'B' : 'N') + QStringLiteral(",N,'"));
        // The text is padded to the width of its size before quoting. textBytes then folds accents
        // and gives UTF-8, because the code page applies only to ESC/POS.
        job.append(job.textBytes(quotedData(RellenarAlineacion(text, m.width(size), alignment))));
        job.append("'\r\n");
        // Each text moves down a fixed step per size: 18 small, 39 large, and 22 for normal or any
        // other value.
        m.PosicionY += size == Small ? 18 : size == Large ? 39 : 22;
    }
    void simpleText(TicketJob& job, const QString& text) const override
    {
        job.ImprimirTexto(text, Normal, false, Left);
    }
    void total(TicketJob& job, const QString& text, int) const override
    {
        job.ImprimirLinea(text, Large, true, Centre);
    }
    void spacer(TicketJob& job) const override { job.ImprimirLinea(QStringLiteral("  "), Small, false, Right); }
    void barcode(TicketJob& job, const Barcode& b) const override
    {
        PrinterModule& m = job.module();
        const char* type = b.kind == BarcodeKind::Code93 ? "4"
            : b.kind == BarcodeKind::Code128             ? "1"
            : b.kind == BarcodeKind::Code39              ? "0"
                                                         : "";
        // With module 2 the horizontal start is (576 - 290) / 2 = 143. The data below goes out as
        // UTF-8 without accent folding.
        const int x = (576 - b.module * 145) / 2;
        job.appendAscii(QStringLiteral("B1") + QString::number(x) + QLatin1Char(',') + QString::number(m.PosicionY)
                        + QLatin1Char(',') + QLatin1String(type) + QStringLiteral(",2,6,") + QString::number(b.height)
                        + QStringLiteral(",0,") + QString::number(b.hri) + QStringLiteral(",'"));
        job.append(quotedData(b.data).toUtf8());
        job.append("'\r\n");
        m.PosicionY += b.height + 5;
    }
    void qr(TicketJob& job, int, const QString& data) const override
    {
        PrinterModule& m = job.module();
        job.appendAscii(QStringLiteral("B210,") + QString::number(m.PosicionY) + QStringLiteral(",Q,2,M,4,0,'"));
        job.append(quotedData(data).toUtf8());
        job.append("'\r\n");
        // The QR ignores its size argument and always moves the position down 100.
        m.PosicionY += 100;
    }
};

const CommandLanguage& slcsCommands()
{
    static const SlcsCommands commands;
    return commands;
}

} // namespace korvel::printing
