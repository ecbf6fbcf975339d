/*
 * Lays out the payment receipt as one job: a large title, the company header from the context, the
 * order folio and client, the ticket and invoice folios of the paid debt, the payment form and
 * operation number, the amount, the receipt folios, the seller and the print time. Only the three
 * folio numbers are checked, and each prints only when greater than 0. Every other field prints as
 * given, even when empty. The result is always printed with no message.
 */
#include "printing/layouts/PaymentReceipt.h"

#include "printing/layouts/TicketNumbers.h"

namespace korvel::printing {

LayoutResult ImprimirReciboAbono(TicketJob& job, const PaymentReceiptData& data, const TicketContext& context)
{
    const TCobranza& debt = data.debt;

    job.IniciarTrabajo();
    job.LineaGuiones();
    // Per LinkWorker, a `ReAbrirImpresora` point closes and reopens the link when the job is
    // printed with reopen on, so the header that follows goes out on a fresh connection.
    job.ReAbrirImpresora();
    job.FijarEspacioLinea();

    job.ImprimirLinea(QStringLiteral("ABONO"), Large, true, Centre);
    job.Espaciador();

    job.ImprimirLinea(context.companyName, Small, true, Centre);
    job.ImprimirLinea(context.tradeName, Normal, true, Centre);
    job.ImprimirLinea(context.companyRfc, Small, false, Centre);
    job.ImprimirLinea(context.companyAddress, Small, false, Centre);
    job.AvanzarLineas(1);

    // An order number of 0 or less leaves out the "Folio" line, but the client name and RFC lines
    // still print, even when they are empty.
    if (data.order.NuPedido > 0)
        job.ImprimirLinea(QStringLiteral("Folio ") + QString::number(data.order.NuPedido), Normal, false, Centre);
    job.ImprimirLinea(data.order.Cliente.Nombre, Normal, false, Centre);
    job.ImprimirLinea(data.order.Cliente.RFC, Normal, false, Centre);

    job.AvanzarLineas(1);
    job.LineaGuiones();

    // The ticket pair and the invoice pair are independent, so a debt can show both, one, or
    // neither.
    if (debt.FolioTicket > 0) {
        job.ImprimirTexto(QStringLiteral("Folio Ticket ") + QString::number(debt.FolioTicket), Normal, false, Centre);
        job.ImprimirLinea(QStringLiteral("  Serie ") + debt.SerieTicket, Normal, false, Centre);
    }
    if (debt.FolioFactura > 0) {
        job.ImprimirTexto(QStringLiteral("Folio Factura ") + QString::number(debt.FolioFactura), Normal, false, Centre);
        job.ImprimirLinea(QStringLiteral("  Serie ") + debt.SerieFactura, Normal, false, Centre);
    }

    job.ImprimirLinea(QStringLiteral("Forma de Pago ") + data.paymentFormText, Normal, false, Centre);
    job.ImprimirLinea(QStringLiteral("Num. Operacion ") + data.operationNumber, Normal, false, Centre);
    job.AvanzarLineas(1);

    job.ImprimirLinea(QStringLiteral("Total abono"), Normal, true, Centre);
    // The amount is printed exactly as the user typed it and is not reformatted through amount2,
    // so its separators and decimals are whatever was entered.
    job.ImprimirLinea(data.amountText, Large, false, Centre);
    job.Espaciador();
    job.LineaGuiones();
    job.AvanzarLineas(1);

    job.AlinearTexto(Centre);
    job.FijarEspacioLinea();
    job.ImprimirLinea(QStringLiteral("Folio Abono ") + data.paymentFolio, Normal, false, Centre);
    job.ImprimirLinea(QStringLiteral("Folio Interno ") + data.internalFolio, Normal, false, Centre);
    job.AvanzarLineas(1);

    job.ImprimirLinea(QStringLiteral("Vendedor ") + context.userName, Normal, false, Centre);
    // This is the moment of printing taken from the context, not the time the payment was
    // recorded.
    job.ImprimirLinea(ticketDateTime(context.now), Normal, false, Centre);

    // Four blank lines feed the paper past the cutter before the job ends.
    job.AvanzarLineas(4);
    job.TerminarTrabajo();
    return {true, {}};
}

} // namespace korvel::printing
