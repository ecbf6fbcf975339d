#pragma once
// The print hand-offs of the other screens and the two test prints: each
// builds its layout for the printer of the application and hands it over.
// Without a connection a print the user asked for says so; the automatic
// ones (the ticket after a send, the payment receipt) print nothing. The job is
// written off the UI thread; when it fails the user is told why ("Error: "
// and the link's reason), except for the contained sections of the fiscal
// ticket, whose failures the ticket swallows as long as the job reached its
// end.

#include "printing/TicketPrinter.h"
#include "printing/layouts/TicketContext.h"

#include "shell/Handoffs.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace korvel {
class Messages;
}

namespace korvel::printing {

class PrintRequests : public QObject {
    Q_OBJECT

public:
    using ContextSource = std::function<TicketContext()>;
    using TemplateSource = std::function<QString()>;

    PrintRequests(PrinterManager& printer, Messages& messages, ContextSource context, TemplateSource templateText,
                  QObject* parent = nullptr);

    // Each returns the job's id, 0 when nothing was sent.
    quint64 printOrderTicket(const TPedido& order, const QString& title);
    quint64 printPaymentReceipt(const PaymentReceipt& receipt);
    quint64 printFiscalTicket(const TCFDI& cfdi, int documentKind);
    quint64 printProductLabel(const TProducto& product, int unitLevel);
    quint64 labelTest();
    quint64 ticketTest();

signals:
    // A job handed over by these requests ended; `reported` when the user was told it failed.
    void jobDone(quint64 id, bool ok, bool reported);

private:
    quint64 track(quint64 id, bool containedSections = false);
    void finished(quint64 id, const JobOutcome& outcome);
    void tell(const QString& message);
    // False, with "No hay impresora conectada", when no printer is connected.
    bool printerThere();

    PrinterManager& m_printer;
    TicketPrinter m_tickets;
    Messages& m_messages;
    ContextSource m_context;
    TemplateSource m_template;
    QHash<quint64, bool> m_jobs; // job id -> failures inside sections are swallowed
};

// What the collection screen hands over, as the receipt layout reads it.
PaymentReceiptData receiptData(const PaymentReceipt& receipt);

} // namespace korvel::printing
