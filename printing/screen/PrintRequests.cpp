/*
 * Turns the print calls of other screens into jobs on a TicketPrinter bound to the shared
 * PrinterManager, and follows each job until the manager reports it finished. Each print method
 * fills the layout's inputs from the context and template callbacks, gets a job id, and hands it
 * to track, which keeps nonzero ids in m_jobs with a flag set only for fiscal tickets. finished,
 * connected to jobFinished in the constructor, ignores ids it does not hold, erases the entry,
 * decides whether the user is told, and emits jobDone. Messages the ticket calls return are shown
 * at once.
 */
#include "printing/screen/PrintRequests.h"

#include "shell/Messages.h"

namespace korvel::printing {

PaymentReceiptData receiptData(const PaymentReceipt& receipt)
{
    PaymentReceiptData data;
    data.debt = receipt.debt;
    data.paymentFormText = receipt.paymentFormText;
    data.operationNumber = receipt.operationNumberText;
    data.amountText = receipt.amountText;
    data.paymentFolio = QString::number(receipt.paymentFolio);
    data.internalFolio = QString::number(receipt.internalFolio);
    data.order = receipt.order;
    return data;
}

PrintRequests::PrintRequests(PrinterManager& printer, Messages& messages, ContextSource context,
                             TemplateSource templateText, QObject* parent)
    : QObject(parent), m_printer(printer), m_tickets(printer), m_messages(messages), m_context(std::move(context)),
      m_template(std::move(templateText))
{
    connect(&m_printer, &PrinterManager::jobFinished, this, &PrintRequests::finished);
}

// An id of 0 means nothing was sent, so it is never stored; a stored id is erased in finished, so
// each job is reported at most once.
quint64 PrintRequests::track(quint64 id, bool containedSections)
{
    if (id != 0)
        m_jobs.insert(id, containedSections);
    return id;
}

void PrintRequests::tell(const QString& message)
{
    if (!message.isEmpty())
        m_messages.ShowMsg(QStringLiteral("Error"), message, Messages::Error);
}

bool PrintRequests::printerThere()
{
    if (m_printer.isConnected())
        return true;
    m_messages.ShowMsg(QStringLiteral("Impresora"), QStringLiteral("No hay impresora conectada"), Messages::Warning);
    return false;
}

quint64 PrintRequests::printOrderTicket(const TPedido& order, const QString& title)
{
    // Without a title it is the consultation form the user asked for with
    // "Imprimir"; the ticket after a send prints only when a printer is there.
    if (title.isEmpty() && !printerThere())
        return 0;
    QString message;
    const quint64 id = m_tickets.ImprimirPedido(order, title, m_context(), &message);
    tell(message);
    return track(id);
}

quint64 PrintRequests::printPaymentReceipt(const PaymentReceipt& receipt)
{
    // No connection check here, so no "No hay impresora conectada" warning is ever shown for a
    // payment receipt.
    return track(m_tickets.ImprimirReciboAbono(receiptData(receipt), m_context()));
}

quint64 PrintRequests::printFiscalTicket(const TCFDI& cfdi, int documentKind)
{
    if (!printerThere()) // always asked for by the user
        return 0;
    // Only 1 maps to a sale; any other value, 0 or 2 alike, prints the payment-receipt kind.
    const FiscalDocumentKind kind = documentKind == 1 ? FiscalDocumentKind::Sale : FiscalDocumentKind::PaymentReceipt;
    return track(m_tickets.ImprimirCFDI(cfdi, kind, m_context()), true);
}

quint64 PrintRequests::printProductLabel(const TProducto& product, int unitLevel)
{
    // Levels outside 1 to 5 return 0 silently: no job, no message.
    if (unitLevel < 1 || unitLevel > 5)
        return 0;
    QString message;
    const quint64 id = m_tickets.ImprimirEtiqueta(product, unitLevel, m_template(), m_context(), &message);
    if (!message.isEmpty())
        m_messages.ShowMsg(QStringLiteral("Impresora"), message, Messages::Warning);
    return track(id);
}

quint64 PrintRequests::labelTest()
{
    return track(m_tickets.btnImprimirClick(m_template(), m_context()));
}

quint64 PrintRequests::ticketTest()
{
    return track(m_tickets.btnImprimir2Click());
}

void PrintRequests::finished(quint64 id, const JobOutcome& outcome)
{
    const auto it = m_jobs.constFind(id);
    // Jobs started by other users of the same PrinterManager arrive here too and are ignored.
    if (it == m_jobs.constEnd())
        return;
    const bool containedSections = it.value();
    m_jobs.erase(it);
    // Example: a fiscal ticket with ok false and reachedEnd true gives swallowed true and report
    // false, so jobDone(id, false, false); any other failed job is reported whatever reachedEnd
    // says.
    const bool swallowed = containedSections && outcome.reachedEnd;
    const bool report = !outcome.ok && !swallowed;
    if (report)
        m_messages.ShowMsg(QStringLiteral("Impresora"), QStringLiteral("Error: ") + outcome.error, Messages::Error);
    emit jobDone(id, outcome.ok, report);
}

} // namespace korvel::printing
