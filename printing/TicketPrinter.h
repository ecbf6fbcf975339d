#pragma once
// What the screens call to print: each entry checks the connection the way
// its layout says, builds the layout into one job and hands it to the
// printer, which writes it off the UI thread (PrinterManager::jobFinished
// reports the outcome). An entry returns the job's id, or 0 when nothing was
// sent; `message` is then what the user is told, empty when the layout says
// nothing.

#include "printing/layouts/CfdiTicket.h"
#include "printing/layouts/PaymentReceipt.h"
#include "printing/layouts/TestPrints.h"
#include "printing/layouts/TicketContext.h"
#include "printing/link/PrinterManager.h"

#include "IkorvelRecords.h"

namespace korvel::printing {

class TicketPrinter {
public:
    explicit TicketPrinter(PrinterManager& printer) : m_printer(printer) {}

    // Not connected: nothing. No lines: "Seleccione un Pedido".
    quint64 ImprimirPedido(const TPedido& order, const QString& title, const TicketContext& context,
                           QString* message = nullptr);
    // Not connected: nothing.
    quint64 ImprimirReciboAbono(const PaymentReceiptData& data, const TicketContext& context);
    // Not connected or no `Fecha`: nothing.
    quint64 ImprimirCFDI(const TCFDI& document, FiscalDocumentKind kind, const TicketContext& context);
    // Not connected: "No esta conectada la Impresora" (the template's
    // message; the SLCS label says the same rather than sending nothing).
    quint64 ImprimirEtiqueta(const TProducto& product, int unit, const QString& templateText,
                             const TicketContext& context, QString* message = nullptr);
    // The two test prints: nothing without a connection.
    quint64 btnImprimirClick(const QString& templateText, const TicketContext& context);
    quint64 btnImprimir2Click(const TicketTestData& data = defaultTicketTestData());

private:
    quint64 send(TicketJob& job);

    PrinterManager& m_printer;
};

} // namespace korvel::printing
