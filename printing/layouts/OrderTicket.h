#pragma once
// The order ticket (`ImprimirPedidoBtnClick`).

#include "printing/commands/TicketJob.h"
#include "printing/layouts/TicketContext.h"

#include "IkorvelRecords.h"

namespace korvel::printing {

// Name of an order step as printed in the consultation title: 1 "En Proceso",
// 2 "Facturado", ... 9 "Cotización", any other value "En Captura".
QString orderStepName(int step);

// Builds the ticket of `order`. `title` is PedidoPrintTitle: when empty the
// consultation form prints ("PEDIDO " + step name, with "IMPRESION DE
// CONSULTA" unless the step is 1 or 2) and the company header is left out.
// An order without lines prints nothing: "Seleccione un Pedido".
LayoutResult ImprimirPedido(TicketJob& job, const TPedido& order, const QString& title, const TicketContext& context);

} // namespace korvel::printing
