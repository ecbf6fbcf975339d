/*
 * Builds printable PDFs of orders and invoices and formats quantities for display. orderPdf loads
 * the order with its lines, the client and the company. It then fills a PdfDocument with a header,
 * a six-column line table, totals and notes, and returns the PDF bytes. invoicePdf only checks the
 * sale and hands its CFDI to saleDocumentPdf. Both return an empty byte array and set reason when
 * the document cannot be produced.
 */
#include "server/orders/DocumentPdfs.h"

#include "server/PdfDocument.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/collections/CfdiRecords.h"
#include "server/collections/DocumentPdf.h"
#include "server/orders/Company.h"
#include "server/orders/OrderRecords.h"
#include "server/orders/SaleRecord.h"

#include <cmath>

namespace korvel::sandbox {
namespace {

QString stepName(int paso)
{
    // Names of steps 0 to 9 in order; any other step prints as the first name, "En Captura".
    static const char* const names[] = {"En Captura",   "En Proceso",    "Facturado",     "Denegado",
                                        "Con Error",    "Cancelado X A", "Cancelado X V", "Cancelado X C",
                                        "En Cap/Local", "Cotización"};
    return paso >= 0 && paso <= 9 ? QString::fromUtf8(names[paso]) : QString::fromUtf8(names[0]);
}

QString clientAddress(const TCliente& c)
{
    QStringList parts;
    // Street and number are joined and then trimmed, so a missing number leaves no stray space.
    // Empty parts are skipped and the postal code gets a "C.P." prefix: "Juárez 5, Centro, C.P.
    // 64000".
    const QString street = (c.Calle.trimmed() + QLatin1Char(' ') + c.Numero.trimmed()).trimmed();
    for (const QString& p : {street, c.Colonia.trimmed(), c.Ciudad.trimmed(), c.Estado.trimmed()}) {
        if (!p.isEmpty())
            parts.append(p);
    }
    if (!c.CP.trimmed().isEmpty())
        parts.append(QStringLiteral("C.P. ") + c.CP.trimmed());
    return parts.join(QStringLiteral(", "));
}

// The company name is the bold first line. Trade name, address and contact appear only when
// present, with phone and mail on one line separated by two spaces.
void companyHeader(PdfDocument& pdf, const CompanyInfo& company)
{
    pdf.addHeaderLine(company.nombre, true);
    if (!company.comercial.isEmpty())
        pdf.addHeaderLine(company.comercial);
    pdf.addHeaderLine(QStringLiteral("RFC: ") + company.rfc);
    if (!company.domicilio.isEmpty())
        pdf.addHeaderLine(company.domicilio);
    QStringList contact;
    if (!company.telefono.isEmpty())
        contact.append(QStringLiteral("Tel. ") + company.telefono);
    if (!company.correo.isEmpty())
        contact.append(company.correo);
    if (!contact.isEmpty())
        pdf.addHeaderLine(contact.join(QStringLiteral("  ")));
}

// The text of moneyText, then a space and the currency code.
QString money(double amount, const QString& moneda)
{
    return moneyText(amount) + QLatin1Char(' ') + moneda;
}

} // namespace

// Six fixed decimals are printed, then trailing zeros and a dangling point are dropped: 2.5 gives
// "2.500000" and then "2.5", and 3 gives "3". NaN, infinity and values that print as "-0" all give
// "0".
QString quantityText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString t = QString::number(value, 'f', 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t == u"-0" ? QStringLiteral("0") : t;
}

QByteArray orderPdf(Store& store, int nuEmpresa, int nuCarro, QString* reason)
{
    // Read with its lines; an order of another company is not found.
    const std::optional<TPedido> p = loadPedido(store, nuEmpresa, nuCarro, true);
    if (!p) {
        *reason = QStringLiteral("No existe el pedido %1").arg(nuCarro);
        return {};
    }
    // An unknown company makes loadCompany throw SandboxFault instead of setting reason.
    const CompanyInfo company = loadCompany(store, nuEmpresa);
    // Step 9 titles the document "Cotización" and adds the validity note at the end.
    const bool quotation = p->NuPaso == 9;
    const QString moneda = currencyCode(p->NuMoneda);
    PdfDocument pdf((quotation ? QStringLiteral("Cotización ") : QStringLiteral("Pedido "))
                    + QString::number(p->NuPedido));
    companyHeader(pdf, company);
    pdf.addHeaderLine(QString());
    pdf.addHeaderLine(QStringLiteral("Cliente %1: %2").arg(p->Cliente.NuClienteKorvel).arg(p->Cliente.Nombre), true);
    if (!p->Cliente.RFC.isEmpty())
        pdf.addHeaderLine(QStringLiteral("RFC: ") + p->Cliente.RFC);
    const QString domicilio = clientAddress(p->Cliente);
    if (!domicilio.isEmpty())
        pdf.addHeaderLine(domicilio);
    if (!p->Cliente.DomicilioEntrega.trimmed().isEmpty())
        pdf.addHeaderLine(QStringLiteral("Entregar en: ") + p->Cliente.DomicilioEntrega.trimmed());
    pdf.addHeaderLine(QStringLiteral("Fecha: %1 %2   Entrega: %3   Estado: %4   Moneda: %5")
                          .arg(dayText(p->Fecha.date), p->Hora.time.toString(QStringLiteral("HH:mm")),
                               dayText(p->Fecha_Entrega.date), stepName(p->NuPaso), moneda));
    pdf.addHeaderLine(QStringLiteral("Método de pago: %1   Forma de pago: %2   Uso de CFDI: %3")
                          .arg(p->MetodoPago, p->FormaPago, p->UsoCFDI));
    pdf.setColumns({{QStringLiteral("Cant."), 45, PdfDocument::Align::Right},
                    {QStringLiteral("Unidad"), 55},
                    {QStringLiteral("Clave"), 70},
                    {QStringLiteral("Descripción"), 230},
                    {QStringLiteral("Precio"), 75, PdfDocument::Align::Right},
                    {QStringLiteral("Importe"), 80, PdfDocument::Align::Right}});
    for (const TDetalle& d : p->ArrayDetalle) {
        QString text = d.Producto;
        // A line with REQ_AUTH "R" is marked as having its price awaiting authorization.
        if (d.REQ_AUTH == u"R")
            text += QStringLiteral(" (precio por autorizar)");
        pdf.addRow(
            {quantityText(d.Cantidad), d.Unidad, d.NuProducto, text, moneyText(d.Precio), moneyText(d.SubTotal)});
    }
    pdf.addTotal(QStringLiteral("Subtotal"), money(p->SubTotal, moneda));
    pdf.addTotal(QStringLiteral("IVA"), money(p->IVA, moneda));
    // IEPS and the second tax are shown only from half a cent up, so rounding residue stays off
    // the totals.
    if (std::fabs(p->IEPS) >= 0.005)
        pdf.addTotal(QStringLiteral("IEPS"), money(p->IEPS, moneda));
    if (std::fabs(p->TASA2) >= 0.005)
        pdf.addTotal(QStringLiteral("Otros impuestos"), money(p->TASA2, moneda));
    pdf.addTotal(QStringLiteral("Total"), money(p->Total, moneda), true);
    if (!p->Notas.trimmed().isEmpty())
        pdf.addNote(QStringLiteral("Notas: ") + p->Notas.trimmed());
    if (quotation)
        pdf.addNote(QStringLiteral("Precios sujetos a cambio sin previo aviso y a la existencia de los productos. "
                                   "Esta cotización es válida por 15 días."));
    pdf.setFooter(company.nombre);
    return pdf.toPdf();
}

// The sale is refused, in this order, if it is missing or belongs to another company, is
// cancelled, has a tipo other than 2, or is not yet stamped.
QByteArray invoicePdf(Store& store, int nuEmpresa, int folioVenta, QString* reason)
{
    const std::optional<SaleHead> sale = findSale(store, OperationFolio{OperationFolio::Number, folioVenta, {}});
    if (!sale || sale->nuEmpresa != nuEmpresa) {
        *reason = QStringLiteral("No existe la venta %1").arg(folioVenta);
        return {};
    }
    if (sale->cancelada) {
        *reason = QStringLiteral("La venta %1 está cancelada").arg(folioVenta);
        return {};
    }
    if (sale->tipo != 2) {
        *reason = QStringLiteral("La venta %1 no es una factura").arg(folioVenta);
        return {};
    }
    if (!sale->timbrada) {
        *reason = QStringLiteral("La factura de la venta %1 aún no está timbrada").arg(folioVenta);
        return {};
    }
    // The same printed form as the invoice history's.
    return saleDocumentPdf(saleCfdi(store, folioVenta));
}

} // namespace korvel::sandbox
