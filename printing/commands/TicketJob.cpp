/*
 * Turns layout calls into command-set bytes. Each primitive looks up the language of the module's
 * command set at call time and forwards to it, so changing ComandoImpresora between calls changes
 * the bytes that follow.
 */
#include "printing/commands/TicketJob.h"

#include "printing/commands/CommandLanguage.h"
#include "printing/commands/TextEncoding.h"

#include <algorithm>

namespace korvel::printing {

QString DosColumnas(const QString& left, const QString& right, int width)
{
    // A right text wider than the line is joined untouched; otherwise the left text is cut to fit.
    // For example, left 8, right 6 and width 10 keep 4 left characters and leave no gap.
    if (right.size() > width)
        return left + right;
    QString l = left;
    if (l.size() + right.size() > width)
        l.truncate(width - right.size());
    const qsizetype gap = width - l.size() - right.size();
    return l + QString(std::max<qsizetype>(gap, 0), QLatin1Char(' ')) + right;
}

QString RellenarAlineacion(const QString& text, int width, int alignment)
{
    // Left alignment, any unknown alignment, and text already wider than the line all come back
    // unchanged; no trailing spaces are added.
    if (alignment != Centre && alignment != Right)
        return text;
    if (width < text.size())
        return text;
    // Centring rounds down: width 10 and 5 characters give 2 leading spaces, and right alignment
    // gives 5.
    const qsizetype pad = alignment == Centre ? (width - text.size()) / 2 : width - text.size();
    return QString(pad, QLatin1Char(' ')) + text;
}

TicketJob::TicketJob(PrinterModule& module) : m_module(module)
{}

PrintJob TicketJob::take()
{
    // The module state is untouched; only the buffer, sections and reopen points are handed over
    // and reset.
    PrintJob job = std::move(m_job);
    m_job = {};
    return job;
}

QByteArray TicketJob::textBytes(const QString& text) const
{
    const QString printable = printableText(text);
    // Only ESC/POS uses the selected code page, without folding. CPCL, SLCS and the UTF-8 page
    // fold accents and send UTF-8.
    if (m_module.ComandoImpresora == CommandSet::EscPos && m_module.codePage != CodePage::Utf8)
        return encodeInCodePage(printable, m_module.codePage);
    return QuitarAcentos(printable).toUtf8();
}

void TicketJob::IniciarTrabajo()
{
    m_module.resetWidthsUnlessCustom();
    commandLanguage(commandSet()).jobStart(*this);
}

void TicketJob::TerminarTrabajo()
{
    commandLanguage(commandSet()).jobEnd(*this);
}

void TicketJob::FijarEspacioLinea()
{
    commandLanguage(commandSet()).lineSpacing(*this);
}

void TicketJob::AlinearTexto(int alignment)
{
    commandLanguage(commandSet()).align(*this, alignment);
}

void TicketJob::NuevaLinea()
{
    commandLanguage(commandSet()).newLine(*this);
}

void TicketJob::ImprimirBuffer()
{
    commandLanguage(commandSet()).printBuffer(*this);
}

void TicketJob::AvanzarLineas(int lines)
{
    // Feeds are clamped to 0..255: -3 feeds 0 and 300 feeds 255.
    commandLanguage(commandSet()).feed(*this, std::clamp(lines, 0, 255));
}

void TicketJob::ImprimirTexto(const QString& text, int size, bool bold, int alignment)
{
    commandLanguage(commandSet()).text(*this, text, size, bold, alignment);
}

void TicketJob::ImprimirLinea(const QString& text, int size, bool bold, int alignment)
{
    ImprimirTexto(text, size, bold, alignment);
    NuevaLinea();
}

void TicketJob::TextoSimple(const QString& text)
{
    commandLanguage(commandSet()).simpleText(*this, text);
}

void TicketJob::LineaGuiones()
{
    commandLanguage(commandSet()).ruleLine(*this);
    // The rule is as many dashes as the normal width, printed after the set's own rule command.
    ImprimirLinea(QString(m_module.FontImp2, QLatin1Char('-')), Normal, true, Centre);
}

void TicketJob::PruebaAnchos()
{
    for (int size : {Small, Normal, Large}) {
        commandLanguage(commandSet()).ruleLine(*this);
        ImprimirLinea(QString(m_module.width(size), QLatin1Char('X')), size, true, Centre);
    }
}

void TicketJob::ImprimirTotal(const QString& text, int n)
{
    commandLanguage(commandSet()).total(*this, text, n);
}

void TicketJob::Espaciador()
{
    commandLanguage(commandSet()).spacer(*this);
}

void TicketJob::ImprimirCodigoBarras(int hri, int module, int height, BarcodeKind kind, const QString& data)
{
    commandLanguage(commandSet()).barcode(*this, {hri, module, height, kind, data});
}

void TicketJob::ImprimirQR(int size, const QString& data)
{
    commandLanguage(commandSet()).qr(*this, size, data.trimmed());
}

void TicketJob::ReAbrirImpresora()
{
    const qsizetype at = m_job.bytes.size();
    // Two calls with nothing appended between them record a single point.
    if (m_job.reopenPoints.isEmpty() || m_job.reopenPoints.constLast() != at)
        m_job.reopenPoints.append(at);
}

} // namespace korvel::printing
