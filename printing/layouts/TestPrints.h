#pragma once
// The two test prints of the printer screen: a label ("Prueba de Impresión
// Barra Codigo", `btnImprimirClick`) and a ticket ("Prueba de Impresión",
// `btnImprimir2Click`).

#include "printing/commands/TicketJob.h"
#include "printing/layouts/TicketContext.h"

#include <QStringList>

namespace korvel::printing {

struct TicketTestData {
    QStringList sampleHeader; // company name, street address, support e-mail
    QString qrData;           // the tax authority's public CFDI verification site
};
TicketTestData defaultTicketTestData();

LayoutResult labelTestPrint(TicketJob& job, const QString& templateText, const TicketContext& context);
LayoutResult ticketTestPrint(TicketJob& job, const TicketTestData& data);

} // namespace korvel::printing
