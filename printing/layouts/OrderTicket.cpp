/*
 * Lays out an order ticket with no sections and no certification: heading, then the company and
 * client block, two lines per detail row, total, payment terms, seller and date, and the order
 * barcode. It ends with the job end only, without a second job start.
 */
#include "printing/layouts/OrderTicket.h"

#include "printing/layouts/TicketNumbers.h"

#include "catalog/SatCatalog.h"
#include "service/RecordHelpers.h"
#include "util/Formatting.h"

namespace korvel::printing {

QString orderStepName(int step)
{
    // Steps 1 to 9 have names; 0, negatives and anything above 9 read "En Captura".
    switch (step) {
    case 1: return QStringLiteral("En Proceso");
    case 2: return QStringLiteral("Facturado");
    case 3: return QStringLiteral("Denegado");
    case 4: return QStringLiteral("Con Error");
    case 5: return QStringLiteral("Cancelado X A");
    case 6: return QStringLiteral("Cancelado X V");
    case 7: return QStringLiteral("Cancelado X C");
    case 8: return QStringLiteral("En Cap/Local");
    case 9: return QStringLiteral("Cotización");
    default: return QStringLiteral("En Captura");
    }
}

LayoutResult ImprimirPedido(TicketJob& job, const TPedido& order, const QString& title, const TicketContext& context)
{
    const int lines = rowCount(order);
    // An order without rows appends nothing and returns the message for the user.
    if (lines <= 0)
        return {false, QStringLiteral("Seleccione un Pedido")};
    const QLocale& locale = context.locale;

    job.IniciarTrabajo();
    job.LineaGuiones();
    job.ReAbrirImpresora();
    job.FijarEspacioLinea();

    QString heading = title;
    QString subtitle;
    // A given title is used as is and always brings the company and client block. Without a title,
    // steps other than 1 and 2 print "IMPRESION DE CONSULTA" in place of that block.
    if (heading.isEmpty()) {
        heading = QStringLiteral("PEDIDO ") + orderStepName(order.NuPaso);
        if (order.NuPaso != 1 && order.NuPaso != 2)
            subtitle = QStringLiteral("IMPRESION DE CONSULTA");
    }
    job.ImprimirLinea(heading, Large, true, Centre);
    job.Espaciador();

    if (!subtitle.isEmpty()) {
        job.ImprimirLinea(subtitle, Small, true, Centre);
    } else {
        job.ImprimirLinea(context.companyName, Small, true, Centre);
        job.ImprimirLinea(context.tradeName, Normal, true, Centre);
        job.ImprimirLinea(context.companyRfc, Small, false, Centre);
        job.ImprimirLinea(context.companyAddress, Small, false, Centre);
        job.AvanzarLineas(1);
        // The folio, like the barcode, appears only for a positive order number.
        if (order.NuPedido > 0)
            job.ImprimirLinea(QStringLiteral("Folio ") + QString::number(order.NuPedido), Normal, false, Centre);
        job.ImprimirLinea(order.Cliente.Nombre, Normal, false, Centre);
        job.ImprimirLinea(order.Cliente.RFC, Normal, false, Centre);
    }

    job.AvanzarLineas(1);
    job.LineaGuiones();
    job.ReAbrirImpresora();

    for (int i = 0; i < lines; ++i) {
        const TDetalle& line = order.ArrayDetalle[std::size_t(i)];
        const QString left = qty(line.Cantidad, locale) + QLatin1Char(' ') + line.Unidad + QStringLiteral("  X  $ ")
            + amount9(line.Precio, locale);
        const QString right = QLatin1Char(' ') + amount9(line.SubTotal, locale);
        // Detail rows are small, so the columns split the small width; a price part too long is
        // cut from its end to keep the subtotal.
        job.ImprimirLinea(DosColumnas(left, right, job.module().FontImp1), Small, true, Left);
        job.ImprimirLinea(line.Producto, Small, false, Left);
    }

    job.LineaGuiones();
    job.AlinearTexto(Right);
    job.TextoSimple(QStringLiteral("Total: "));
    // The second argument of the total is passed through to the command set; SLCS ignores it.
    job.ImprimirTotal(amount2(order.Total, locale), 17);
    job.AvanzarLineas(1);
    job.Espaciador();

    job.ImprimirLinea(QStringLiteral("Forma Pago: ") + paymentFormText(order.FormaPago), Small, false, Right);
    job.ImprimirLinea(QStringLiteral("Metodo Pago: ") + paymentMethodText(order.MetodoPago), Small, false, Right);
    job.AvanzarLineas(1);

    job.ImprimirLinea(QStringLiteral("Vendedor ") + context.userName, Normal, false, Centre);
    job.ImprimirLinea(ticketDateTime(context.now), Normal, false, Centre);
    job.AvanzarLineas(1);

    job.AlinearTexto(Centre);
    job.FijarEspacioLinea();
    if (order.NuPedido > 0)
        job.ImprimirCodigoBarras(2, 2, 50, BarcodeKind::Code93, QString::number(order.NuPedido));

    job.AvanzarLineas(4);
    job.TerminarTrabajo();
    return {true, {}};
}

} // namespace korvel::printing
