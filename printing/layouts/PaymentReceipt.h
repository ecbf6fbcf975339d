#pragma once
// The payment receipt (`ImprimirReciboAbono`), printed after the server
// accepted a payment.

#include "printing/commands/TicketJob.h"
#include "printing/layouts/TicketContext.h"

#include "IkorvelRecords.h"

namespace korvel::printing {

struct PaymentReceiptData {
    TCobranza debt;          // the row of ListCob the payment went to
    QString paymentFormText; // text of the selected entry of FP
    QString operationNumber; // text of NumOpera
    QString amountText;      // EditPago exactly as typed
    QString paymentFolio;    // FOLIOABONO
    QString internalFolio;   // FOLIOINTERNO
    TPedido order;           // the current order record: "Folio" and the client lines
};

LayoutResult ImprimirReciboAbono(TicketJob& job, const PaymentReceiptData& data, const TicketContext& context);

} // namespace korvel::printing
