// Collections: a client's open documents, payments over several of them,
// the invoice and payment history, and the fiscal documents as records and
// PDFs.

#include "server/Access.h"
#include "server/Operations.h"
#include "server/Sandbox.h"
#include "server/SandboxFault.h"
#include "server/collections/CfdiRecords.h"
#include "server/collections/CobranzaRecords.h"
#include "server/collections/DocumentPdf.h"
#include "server/collections/PaymentRegistration.h"

namespace korvel::sandbox {
namespace {

// How a missing document is named in the refusal: by its series and folio,
// or by the internal number of the lookup.
QString missingDocument(const QString& serie, int folio, const QString& kind)
{
    // The serie is trimmed and compared without case. "NUPEDIDO" and "NUCLIENTE_MOV" name a sale
    // or a payment by its folio alone. Any other serie gives "No existe el documento A-12" for
    // serie " A " and folio 12, or "No existe el documento 12" when the serie is empty.
    const QString s = serie.trimmed();
    if (s.compare(u"NUPEDIDO", Qt::CaseInsensitive) == 0)
        return QStringLiteral("No existe la venta %1").arg(folio);
    if (s.compare(u"NUCLIENTE_MOV", Qt::CaseInsensitive) == 0)
        return QStringLiteral("No existe el abono %1").arg(folio);
    return QStringLiteral("No existe %1 %2")
        .arg(kind, s.isEmpty() ? QString::number(folio) : s + u'-' + QString::number(folio));
}

} // namespace

// Every handler captures a raw pointer to the sandbox, so dispatching through the registry relies
// on that sandbox still being alive. Each handler calls requireUser with the request's credentials
// before it reads anything from the store.
void registerCollectionOperations(Sandbox& sandbox)
{
    auto& registry = sandbox.operations();
    Sandbox* sb = &sandbox;

    registry.on<ops::ListaCliente_Deuda>(
        [sb](const ops::ListaCliente_Deuda::Request& rq, ops::ListaCliente_Deuda::Response& rs) {
            const SessionUser user = requireUser(*sb, rq.User, rq.Pass);
            // The currency is checked before the client, so an unknown currency is refused even
            // when the client number is also wrong. Only 1 and 2 pass.
            if (rq.NuMoneda != 1 && rq.NuMoneda != 2)
                throw SandboxFault(QStringLiteral("La moneda %1 no existe (1 pesos, 2 dólares)").arg(rq.NuMoneda));
            // The client is checked against the session user's company before any open documents
            // are read for it.
            requireClient(sb->store(), user.company, rq.NuCliente);
            rs.result = openDocuments(sb->store(), user.company, rq.NuCliente, rq.NuMoneda);
        });

    registry.on<ops::Cliente_AbonoMultiple>(
        [sb](const ops::Cliente_AbonoMultiple::Request& rq, ops::Cliente_AbonoMultiple::Response& rs) {
            const SessionUser user = requireUser(*sb, rq.User, rq.Pass);
            // The request fields are copied one to one into the payment request. Only the date
            // part of FECHAPAGO is kept; its time and zone are dropped.
            PaymentRequest p;
            p.movements = rq.NUCLIENTE_MOVS;
            p.nuCorte = rq.NUCORTE;
            p.nuAlmacen = rq.NUALMACEN;
            p.currency = rq.PAGONUMONEDA;
            p.amount = rq.ABONO;
            p.exchangeRate = rq.TCCOBRO;
            p.fechaPago = rq.FECHAPAGO.date;
            p.method = rq.NUMETODOPAGOCOB;
            p.operacion = rq.NUMOPERACION;
            p.descripcion = rq.DESCRIPCION;
            // result is set only after registerPayment returns, so it is true whenever that call
            // returns normally. A refused payment can reach the client only as an exception thrown
            // from registerPayment.
            const PaymentReceipt receipt = registerPayment(sb->store(), user, p);
            rs.result = true;
            rs.FOLIOABONO = receipt.folioAbono;
            rs.FOLIOINTERNO = receipt.folioInterno;
        });

    registry.on<ops::ListaCliente_Facturas>(
        [sb](const ops::ListaCliente_Facturas::Request& rq, ops::ListaCliente_Facturas::Response& rs) {
            const SessionUser user = requireUser(*sb, rq.User, rq.Pass);
            requireClient(sb->store(), user.company, rq.NuCliente);
            rs.result = saleDocuments(sb->store(), user.company, rq.NuCliente);
        });

    registry.on<ops::ListaCliente_Pagos>(
        [sb](const ops::ListaCliente_Pagos::Request& rq, ops::ListaCliente_Pagos::Response& rs) {
            const SessionUser user = requireUser(*sb, rq.User, rq.Pass);
            requireClient(sb->store(), user.company, rq.NuCliente);
            rs.result = payments(sb->store(), user.company, rq.NuCliente);
        });

    registry.on<ops::GeneraClass_Factura>(
        [sb](const ops::GeneraClass_Factura::Request& rq, ops::GeneraClass_Factura::Response& rs) {
            const SessionUser user = requireUser(*sb, rq.User, rq.Pass);
            // The lookup is limited to the user's company. A missing document here throws a fault,
            // unlike the PDF operations below, which answer without bytes.
            const std::optional<int> sale = findSaleDocument(sb->store(), user.company, rq.Serie, rq.Folio);
            if (!sale)
                throw SandboxFault(missingDocument(rq.Serie, rq.Folio, QStringLiteral("el documento")));
            rs.result = saleCfdi(sb->store(), *sale);
        });

    registry.on<ops::GeneraClass_Recibo>(
        [sb](const ops::GeneraClass_Recibo::Request& rq, ops::GeneraClass_Recibo::Response& rs) {
            const SessionUser user = requireUser(*sb, rq.User, rq.Pass);
            // Receipts are found by the same serie and folio pair as sales, through their own
            // lookup.
            const std::optional<int> receipt = findReceiptDocument(sb->store(), user.company, rq.Serie, rq.Folio);
            if (!receipt)
                throw SandboxFault(missingDocument(rq.Serie, rq.Folio, QStringLiteral("el recibo")));
            rs.result = receiptCfdi(sb->store(), *receipt);
        });

    // A PDF that cannot be made answers no bytes (the screens then say
    // "No hay Datos"); the reason is kept for UltimoError.
    registry.on<ops::GeneraPDF_Factura>(
        [sb](const ops::GeneraPDF_Factura::Request& rq, ops::GeneraPDF_Factura::Response& rs) {
            const SessionUser user = requireUser(*sb, rq.User, rq.Pass);
            const std::optional<int> sale = findSaleDocument(sb->store(), user.company, rq.Serie, rq.Folio);
            if (!sale) {
                // Returning here leaves rs.result at its default, which is the empty answer
                // described above.
                sb->setLastError(missingDocument(rq.Serie, rq.Folio, QStringLiteral("la factura")));
                return;
            }
            // The fiscal record is built first and the PDF is rendered from it, so the PDF carries
            // the same data that GeneraClass_Factura returns for the same serie and folio.
            rs.result = saleDocumentPdf(saleCfdi(sb->store(), *sale));
        });

    registry.on<ops::GeneraPDF_Recibo>(
        [sb](const ops::GeneraPDF_Recibo::Request& rq, ops::GeneraPDF_Recibo::Response& rs) {
            const SessionUser user = requireUser(*sb, rq.User, rq.Pass);
            const std::optional<int> receipt = findReceiptDocument(sb->store(), user.company, rq.Serie, rq.Folio);
            if (!receipt) {
                // The refusal uses the same wording as GeneraClass_Recibo, so both operations
                // report a missing receipt alike.
                sb->setLastError(missingDocument(rq.Serie, rq.Folio, QStringLiteral("el recibo")));
                return;
            }
            rs.result = receiptPdf(receiptCfdi(sb->store(), *receipt));
        });
}

} // namespace korvel::sandbox
