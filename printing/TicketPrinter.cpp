/*
 * Links the screens' print entries to the printer manager. Each entry checks the connection,
 * builds a fresh TicketJob for the printer's module, runs the matching layout function, and sends
 * the job only when the layout reports it printed. send() takes the built job and returns the
 * manager's id, or 0 for an empty job, so in every entry 0 means nothing was sent.
 */
#include "printing/TicketPrinter.h"

#include "printing/layouts/OrderTicket.h"
#include "printing/layouts/ProductLabel.h"

namespace korvel::printing {
namespace {

QString notConnectedMessage()
{
    return QStringLiteral("No esta conectada la Impresora");
}

void tell(QString* message, const QString& text)
{
    if (message)
        *message = text;
}

} // namespace

quint64 TicketPrinter::send(TicketJob& job)
{
    // take() hands over the job's contents; an empty result sends nothing and yields 0 even though
    // the layout said it printed.
    const PrintJob built = job.take();
    return built.isEmpty() ? 0 : m_printer.print(built);
}

quint64 TicketPrinter::ImprimirPedido(const TPedido& order, const QString& title, const TicketContext& context,
                                      QString* message)
{
    // Cleared first so that when the printer is not connected the caller sees an empty message
    // rather than an earlier one.
    tell(message, {});
    if (!m_printer.isConnected())
        return 0;
    TicketJob job(m_printer.module());
    const LayoutResult result = printing::ImprimirPedido(job, order, title, context);
    // The layout's text is passed on whether or not it printed, so a refusal such as an order with
    // no lines still reaches the user.
    tell(message, result.message);
    return result.printed ? send(job) : 0;
}

quint64 TicketPrinter::ImprimirReciboAbono(const PaymentReceiptData& data, const TicketContext& context)
{
    if (!m_printer.isConnected())
        return 0;
    TicketJob job(m_printer.module());
    return printing::ImprimirReciboAbono(job, data, context).printed ? send(job) : 0;
}

quint64 TicketPrinter::ImprimirCFDI(const TCFDI& document, FiscalDocumentKind kind, const TicketContext& context)
{
    if (!m_printer.isConnected())
        return 0;
    TicketJob job(m_printer.module());
    return printing::ImprimirCFDI(job, document, kind, context).printed ? send(job) : 0;
}

quint64 TicketPrinter::ImprimirEtiqueta(const TProducto& product, int unit, const QString& templateText,
                                        const TicketContext& context, QString* message)
{
    tell(message, {});
    // Unlike the other entries, the label reports the missing connection to the user.
    if (!m_printer.isConnected()) {
        tell(message, notConnectedMessage());
        return 0;
    }
    TicketJob job(m_printer.module());
    return printing::ImprimirEtiqueta(job, product, unit, templateText, context).printed ? send(job) : 0;
}

quint64 TicketPrinter::btnImprimirClick(const QString& templateText, const TicketContext& context)
{
    if (!m_printer.isConnected())
        return 0;
    TicketJob job(m_printer.module());
    return labelTestPrint(job, templateText, context).printed ? send(job) : 0;
}

quint64 TicketPrinter::btnImprimir2Click(const TicketTestData& data)
{
    if (!m_printer.isConnected())
        return 0;
    TicketJob job(m_printer.module());
    return ticketTestPrint(job, data).printed ? send(job) : 0;
}

} // namespace korvel::printing
