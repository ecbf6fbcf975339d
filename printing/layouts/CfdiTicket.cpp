/*
 * Lays out a fiscal document as one ticket: header, receiver, one or two lines per row, total and
 * payment terms, the certification block and QR when there is a UUID, then an order or client
 * barcode. Each group is built inside a section, so a failure ends only that group and the ticket
 * goes on. The dash rules, reopen points, user line, date and barcode sit outside any section.
 * Reopen points are recorded after the header rule, the rows rule and the totals.
 */
#include "printing/layouts/CfdiTicket.h"

#include "printing/layouts/TicketNumbers.h"

#include "catalog/SatCatalog.h"
#include "service/RecordHelpers.h"
#include "util/Formatting.h"

namespace korvel::printing {

QString fiscalDocumentTitle(const TCFDI& document, FiscalDocumentKind kind)
{
    // A non-empty UUID marks the document as stamped. The kind is checked before FechaTimbrado, so
    // a receipt never gets the TICKET or REMISION title.
    const bool stamped = !document.UUID.isEmpty();
    if (kind != FiscalDocumentKind::Sale)
        return stamped ? QStringLiteral("RECIBO ELECTRONICO PAGO") : QStringLiteral("RECIBO PAGO");
    // FechaTimbrado may carry the word TICKET or REMISION instead of a date; either one takes
    // priority over the stamp.
    if (document.FechaTimbrado == u"TICKET")
        return QStringLiteral("TICKET");
    if (document.FechaTimbrado == u"REMISION")
        return QStringLiteral("REMISION");
    return stamped ? QStringLiteral("FACTURA ELECTRONICA") : QStringLiteral("FACTURA");
}

LayoutResult ImprimirCFDI(TicketJob& job, const TCFDI& d, FiscalDocumentKind kind, const TicketContext& context)
{
    // When Fecha is empty, nothing is appended and the result carries no message.
    if (d.Fecha.isEmpty())
        return {false, {}};
    const bool stamped = !d.UUID.isEmpty();
    const QLocale& locale = context.locale;

    job.IniciarTrabajo();
    job.LineaGuiones();
    job.ReAbrirImpresora();
    job.FijarEspacioLinea();

    job.section([&] {
        job.ImprimirLinea(fiscalDocumentTitle(d, kind), Large, true, Centre);
        job.Espaciador();
        job.ImprimirLinea(context.companyName, Small, true, Centre);
        job.ImprimirLinea(context.tradeName, Normal, false, Centre);
        job.ImprimirLinea(context.companyRfc, Small, false, Centre);
        job.ImprimirLinea(context.companyAddress, Small, false, Centre);
        job.ImprimirLinea(QStringLiteral("Regimen: ") + taxRegimeText(d.RegimenFiscal), Small, false, Centre);
    });

    job.section([&] {
        job.AvanzarLineas(1);
        job.ImprimirLinea(QStringLiteral("Folio ") + seriesPrefix(d.Serie) + d.Folio, Normal, true, Centre);
        if (stamped) {
            job.ImprimirLinea(d.UUID, Small, false, Centre);
            job.ImprimirLinea(QStringLiteral("Lugar Expedicion: ") + d.LugarExpedicion, Small, false, Centre);
            job.ImprimirLinea(QStringLiteral("Tipo Comprobante: ") + d.TipoDeComprobante + QStringLiteral("  Version: ")
                                  + d.Version + QStringLiteral("  Moneda: ") + d.Moneda,
                              Small, false, Centre);
        }
        // The exchange rate appears only when NuMoneda is 2.
        if (d.NuMoneda == 2)
            job.ImprimirLinea(QStringLiteral("Tipo Cambio: ") + qty(d.TipoCambio, locale), Small, false, Centre);
        job.ImprimirLinea(d.RECEPTOR, Normal, true, Centre);
        job.ImprimirLinea(QStringLiteral("RFC: ") + d.RFCRECEPTOR, Normal, false, Centre);
        if (stamped)
            job.ImprimirLinea(QStringLiteral("Uso CFDI: ") + invoiceUseText(d.USOCFDI), Small, false, Centre);
    });

    job.AvanzarLineas(1);
    job.LineaGuiones();
    job.ReAbrirImpresora();

    const int rows = rowCount(d);
    for (int i = 0; i < rows; ++i) {
        const TConcepto& c = d.ArrayConcepto[std::size_t(i)];
        job.section([&] {
            // Rows are printed small, so the two columns split the small width: with FontImp1 at
            // 64, the amount ends at column 64.
            const int width = job.module().FontImp1;
            // Sale rows show quantity, unit, price and amount, then the description. Receipt rows
            // show the paid document's id, then series, folio, instalment and balance, with the
            // amount paid on the right.
            if (kind == FiscalDocumentKind::Sale) {
                const QString left = qty(c.Cantidad, locale) + QLatin1Char(' ') + c.Unidad + QStringLiteral("  X  $ ")
                    + amount9(c.ValorUnitario, locale);
                const QString right = QLatin1Char(' ') + amount9(c.Importe, locale);
                job.ImprimirLinea(DosColumnas(left, right, width), Small, true, Left);
                job.ImprimirLinea(c.Descripcion, Small, false, Left);
            } else {
                job.ImprimirLinea(c.IdDocumento, Small, true, Left);
                const QString left = c.Serie + QLatin1Char(' ') + c.Folio + QStringLiteral("    Par ")
                    + QString::number(c.NumParcialidad) + QStringLiteral("    Saldo: ")
                    + amount9(c.ImpSaldoInsoluto, locale);
                const QString right = QLatin1Char(' ') + amount9(c.ImpPagado, locale);
                job.ImprimirLinea(DosColumnas(left, right, width), Small, false, Left);
            }
        });
    }

    job.section([&] {
        job.LineaGuiones();
        // Right alignment before the total affects command sets that keep an alignment; SLCS
        // ignores it and centres its total line.
        job.AlinearTexto(Right);
        job.TextoSimple(QStringLiteral("Total: "));
        job.ImprimirTotal(amount2(d.Total, locale), 17);
        job.AvanzarLineas(1);
        job.Espaciador();
        job.ImprimirLinea(QStringLiteral("Forma Pago: ") + paymentFormText(d.FormaPago), Small, false, Right);
        job.ImprimirLinea(QStringLiteral("Metodo Pago: ") + paymentMethodText(d.MetodoPago), Small, false, Right);
        job.AvanzarLineas(1);
    });

    job.ReAbrirImpresora();

    // Dates, certificates, seals and the chain are printed only for a stamped document.
    if (stamped) {
        job.section([&] {
            job.LineaGuiones();
            job.ImprimirLinea(QStringLiteral("Fecha Creacion: ") + d.Fecha, Small, false, Left);
            job.ImprimirLinea(QStringLiteral("Fecha Certificacion: ") + d.FechaTimbrado, Small, false, Left);
            job.ImprimirLinea(QStringLiteral("Certificado SAT: ") + d.NuCertificadoSAT, Small, false, Left);
            job.ImprimirLinea(QStringLiteral("Certificado Emisor: ") + d.NuCertificado, Small, false, Left);
            job.AvanzarLineas(1);
            job.ImprimirLinea(QStringLiteral("Sello del CFDI:"), Small, true, Left);
            job.ImprimirLinea(d.Sello, Small, false, Left);
            job.ImprimirLinea(QStringLiteral("Sello SAT:"), Small, true, Left);
            job.ImprimirLinea(d.SelloSAT, Small, false, Left);
            job.ImprimirLinea(QStringLiteral("CO Cert. digital del SAT:"), Small, true, Left);
            job.ImprimirLinea(d.CadenaTim.trimmed(), Small, false, Left);
        });
    }

    job.AvanzarLineas(1);
    job.ImprimirLinea(QStringLiteral("Usuario ") + context.userName, Normal, false, Left);
    job.ImprimirLinea(ticketDateTime(context.now), Normal, false, Left);

    if (stamped) {
        job.section([&] {
            // Only ESC/POS gets an extra feed before the QR.
            if (job.commandSet() == CommandSet::EscPos)
                job.AvanzarLineas(1);
            job.AlinearTexto(Centre);
            job.ImprimirQR(0, d.QRCodeMin);
            job.ImprimirLinea(QStringLiteral("Este documento es una representación impresa de un CFDI 3.3"), Small,
                              false, Left);
        });
    }

    job.AlinearTexto(Centre);
    job.FijarEspacioLinea();
    // The barcode carries the order number when there is one, otherwise the client movement
    // number. It is left out when both are zero or less.
    if (d.NuPedido > 0)
        job.ImprimirCodigoBarras(2, 2, 50, BarcodeKind::Code93, QString::number(d.NuPedido));
    else if (d.NuCliente_Mov > 0)
        job.ImprimirCodigoBarras(2, 2, 50, BarcodeKind::Code93, QString::number(d.NuCliente_Mov));

    job.AvanzarLineas(4);
    job.TerminarTrabajo();
    // A new job start is appended after the end. This also resets the widths unless custom widths
    // are on and, for SLCS, resets the vertical position.
    job.IniciarTrabajo();
    return {true, {}};
}

} // namespace korvel::printing
