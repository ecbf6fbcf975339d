#pragma once
// The fiscal-document ticket (`ImprimirCFDI`): an invoice, ticket or delivery
// note, or a payment receipt, with its stamp and QR code when stamped. Its
// parts are sections: a failure inside one ends that section only.

#include "printing/commands/TicketJob.h"
#include "printing/layouts/TicketContext.h"

#include "IkorvelRecords.h"

namespace korvel::printing {

// The tag of the invoice list: 1 a sale document, anything else a payment receipt.
enum class FiscalDocumentKind { Sale = 1, PaymentReceipt = 2 };

// The title of the header: "TICKET", "REMISION", "FACTURA ELECTRONICA",
// "FACTURA", "RECIBO ELECTRONICO PAGO" or "RECIBO PAGO".
QString fiscalDocumentTitle(const TCFDI& document, FiscalDocumentKind kind);

// A document without `Fecha` prints nothing (silently).
LayoutResult ImprimirCFDI(TicketJob& job, const TCFDI& document, FiscalDocumentKind kind, const TicketContext& context);

} // namespace korvel::printing
