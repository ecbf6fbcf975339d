/*
 * Turns an order in carros into a sale, or moves it between capture, process and quotation.
 * procesarCarro first checks the invoicing module, that the order exists in the user's company and
 * the user's right to handle it. Then it either changes the step, or, for an invoice, ticket or
 * remission, rounds the lines to cents and requires no pending price requests and an existing
 * client. In one transaction it then draws the next folio, stamps invoices, writes ventas and
 * ventas_mov, adds the client-account document, takes the goods out of the warehouse and marks the
 * order invoiced with its sale number.
 */
#include "server/orders/SaleProcessing.h"

#include "server/Access.h"
#include "server/RecordRows.h"
#include "server/SandboxFault.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/access/Grants.h"
#include "server/collections/FiscalStamp.h"
#include "server/orders/Company.h"
#include "server/orders/OrderMath.h"
#include "server/orders/OrderOwnership.h"
#include "server/orders/OrderRecords.h"
#include "server/orders/OrderWriter.h"
#include "server/orders/ProductInfo.h"
#include "server/orders/Refusal.h"
#include "server/orders/StoreValues.h"

#include <QDateTime>
#include <QMap>
#include <QSqlQuery>

namespace korvel::sandbox {
namespace {

// Written as the receptor RFC whenever the client's RFC is blank.
const QString kRfcPublicoGeneral = QStringLiteral("XAXX010101000");

struct OrderHead {
    int nuUser = 0; // the owner
    int paso = 0;
    int folioVenta = 0;
    int nuCliente = 0;
    int nuMoneda = 1;
    double tipoCambio = 1;
    int nuAlmacen = 0;
    int nuChofer = 0;
    QString metodoPago;
    QString formaPago;
    QString usoCfdi;
    QString notas;
    QString cteCalles;
    QString cteReferencia;
    QString cteCorreo;
    QString cteTelefono;
    QString tokenPago;
    QString urlPago;
};

const RowColumns kCarrosColumns{"SaleProcessing/carros",
                                "carros",
                                {"NuPaso", "FolioVenta", "NuCliente", "NuMoneda", "TipoCambio", "NuAlmacen", "NuChofer",
                                 "MetodoPago", "FormaPago", "UsoCFDI", "Notas", "CteCalles", "CteReferencia",
                                 "CteCorreo", "CteTelefono", "TokenPago", "URLPago", "NuUser"}};

// The company filter makes another company's order read as missing.
std::optional<OrderHead> loadHead(Store& store, int nuEmpresa, int nuCarro)
{
    QSqlQuery q = store.exec(kCarrosColumns.select() + QStringLiteral(" WHERE NuCarro = ? AND NuEmpresa = ?"),
                             {nuCarro, nuEmpresa});
    const Row row(q, kCarrosColumns);
    if (!q.next())
        return std::nullopt;
    OrderHead h;
    h.paso = row[u"NuPaso"].toInt();
    h.folioVenta = row[u"FolioVenta"].toInt();
    h.nuCliente = row[u"NuCliente"].toInt();
    h.nuMoneda = row[u"NuMoneda"].toInt();
    h.tipoCambio = row[u"TipoCambio"].toDouble();
    h.nuAlmacen = row[u"NuAlmacen"].toInt();
    h.nuChofer = row[u"NuChofer"].toInt();
    h.metodoPago = row[u"MetodoPago"].toString();
    h.formaPago = row[u"FormaPago"].toString();
    h.usoCfdi = row[u"UsoCFDI"].toString();
    h.notas = row[u"Notas"].toString();
    h.cteCalles = row[u"CteCalles"].toString();
    h.cteReferencia = row[u"CteReferencia"].toString();
    h.cteCorreo = row[u"CteCorreo"].toString();
    h.cteTelefono = row[u"CteTelefono"].toString();
    h.tokenPago = row[u"TokenPago"].toString();
    h.urlPago = row[u"URLPago"].toString();
    h.nuUser = row[u"NuUser"].toInt();
    return h;
}

// Steps 5, 6 and 7 share one text; an unknown step shows its number.
QString stepText(int paso)
{
    switch (paso) {
    case 0: return QStringLiteral("en captura");
    case 1: return QStringLiteral("en proceso");
    case 2: return QStringLiteral("facturado");
    case 3: return QStringLiteral("denegado");
    case 4: return QStringLiteral("con error");
    case 5:
    case 6:
    case 7: return QStringLiteral("cancelado");
    case 8: return QStringLiteral("en captura local");
    case 9: return QStringLiteral("en cotización");
    default: return QStringLiteral("en el paso %1").arg(paso);
    }
}

struct Folio {
    QString serie;
    int folio = 0;
};

const RowColumns kFoliosColumns{"SaleProcessing/folios", "folios", {"Serie", "Ultimo"}};

// The first call for a company and document creates the counter at 0 with the initial series, so
// the first invoice is A-1; later calls keep the stored series. It runs inside the caller's
// transaction, so the increment stands or falls with the sale.
Folio nextFolio(Store& store, int nuEmpresa, const QString& documento, const QString& serieInicial)
{
    store.exec(QStringLiteral("INSERT OR IGNORE INTO folios (NuEmpresa, Documento, Serie, Ultimo) VALUES (?, ?, ?, 0)"),
               notNull({nuEmpresa, documento, serieInicial}));
    store.exec(QStringLiteral("UPDATE folios SET Ultimo = Ultimo + 1 WHERE NuEmpresa = ? AND Documento = ?"),
               {nuEmpresa, documento});
    QSqlQuery q = store.exec(kFoliosColumns.select() + QStringLiteral(" WHERE NuEmpresa = ? AND Documento = ?"),
                             {nuEmpresa, documento});
    const Row row(q, kFoliosColumns);
    q.next();
    return {row[u"Serie"].toString(), row[u"Ultimo"].toInt()};
}

// Street and number are joined by a space and the interior is added after "Int."; then the
// non-empty colonia, city and state, and the postcode after "C.P.", are joined with ", ". With
// every part empty the result is empty.
QString address(const TCliente& c)
{
    QStringList parts;
    QString street = QStringList{c.Calle.trimmed(), c.Numero.trimmed()}.join(QLatin1Char(' ')).trimmed();
    if (!c.Interior.trimmed().isEmpty())
        street += QStringLiteral(" Int. ") + c.Interior.trimmed();
    for (const QString& p : {street, c.Colonia.trimmed(), c.Ciudad.trimmed(), c.Estado.trimmed()}) {
        if (!p.isEmpty())
            parts.append(p);
    }
    if (!c.CP.trimmed().isEmpty())
        parts.append(QStringLiteral("C.P. ") + c.CP.trimmed());
    return parts.join(QStringLiteral(", "));
}

// Only the code and reason are set; folioVenta keeps its default.
ProcessOutcome refuse(int code, const QString& reason)
{
    ProcessOutcome o;
    o.code = code;
    o.reason = reason;
    return o;
}

} // namespace

// Only the line keys, so sale lines can point back to the order lines they came from.
const RowColumns kCarros_MovColumns{"SaleProcessing/carros_mov", "carros_mov", {"NuCarro_Mov"}};

ProcessOutcome procesarCarro(Store& store, const SessionUser& user, int nuCarro, int proceso)
{
    // The order module itself is checked with the grants of the operation.
    const bool invoicing = proceso == VentaFactura || proceso == VentaTicket || proceso == VentaRemision;
    // Only the three sale kinds need the invoicing module; moving between steps does not.
    if (invoicing && !user.hasModule(ModuloFacturacion))
        return refuse(ProcesarSinAcceso, moduleRefusal(user.login, ModuloFacturacion));
    const std::optional<OrderHead> head = loadHead(store, user.company, nuCarro);
    if (!head)
        return refuse(ProcesarNoExiste, QStringLiteral("No existe el pedido %1").arg(nuCarro));
    // Checked after the lookup, so a missing order is reported as missing and not as a refusal of
    // access.
    if (!mayHandleOrder(user, head->nuUser))
        return refuse(ProcesarSinAcceso, foreignOrderRefusal(user, nuCarro, QStringLiteral("procesarlo")));

    // Moving the order between capture, process and quotation.
    if (proceso == 0 || proceso == 1 || proceso == 9) {
        // Only an order without a sale, in step 0, 1, 8 or 9, may change step; a denied (3) or
        // failed (4) order cannot.
        const bool movable =
            head->folioVenta == 0 && (head->paso == 0 || head->paso == 1 || head->paso == 8 || head->paso == 9);
        if (!movable)
            return refuse(ProcesarNoEnProceso,
                          QStringLiteral("El pedido %1 está %2 y no puede cambiar de paso")
                              .arg(nuCarro)
                              .arg(stepText(head->paso)));
        // Only entering the process step needs lines; capture and quotation accept an empty order.
        if (proceso == 1 && !loadDetalles(store, nuCarro).size())
            return refuse(ProcesarIncompleto, QStringLiteral("El pedido %1 no tiene productos").arg(nuCarro));
        store.transaction([&] {
            store.exec(QStringLiteral("UPDATE carros SET NuPaso = ?, Modificado = ? WHERE NuCarro = ?"),
                       {proceso, storeDateTime(QDateTime::currentDateTime()), nuCarro});
        });
        ProcessOutcome o;
        o.code = ProcesarExitoso;
        return o;
    }
    if (proceso != VentaFactura && proceso != VentaTicket && proceso != VentaRemision)
        return refuse(ProcesarIncompleto, QStringLiteral("Proceso desconocido: %1").arg(proceso));
    // A sale is made only from step 1 and only once, since success sets step 2 and FolioVenta.
    if (head->paso != 1 || head->folioVenta > 0)
        return refuse(ProcesarNoEnProceso,
                      QStringLiteral("El pedido %1 está %2").arg(nuCarro).arg(stepText(head->paso)));

    // A sale is a fiscal document: its amounts are in cents, each line rounded
    // and the totals the sums of the rounded lines, so the CFDI adds up.
    std::vector<TDetalle> lines = loadDetalles(store, nuCarro);
    for (TDetalle& d : lines) {
        d.SubTotal = roundToCents(d.SubTotal);
        d.IVA = roundToCents(d.IVA);
        d.IEPS = roundToCents(d.IEPS);
        d.Total_Tasa2 = roundToCents(d.Total_Tasa2);
        // Total is the sum of the rounded parts, not the stored total rounded: SubTotal 10.004 and
        // IVA 1.004 give 11.00, where 11.008 would round to 11.01.
        d.Total = roundToCents(d.SubTotal + d.IVA + d.IEPS + d.Total_Tasa2);
    }
    if (lines.empty())
        return refuse(ProcesarIncompleto, QStringLiteral("El pedido %1 no tiene productos").arg(nuCarro));
    for (const TDetalle& d : lines) {
        // Any line still marked 'R' blocks the sale until decidePrice resolves it.
        if (d.REQ_AUTH == u"R")
            return refuse(ProcesarIncompleto,
                          QStringLiteral("El pedido %1 tiene precios pendientes de autorización").arg(nuCarro));
    }
    const std::optional<TCliente> cliente = loadCliente(store, user.company, head->nuCliente, head->nuMoneda);
    if (!cliente)
        return refuse(ProcesarIncompleto, QStringLiteral("El cliente %1 del pedido no existe").arg(head->nuCliente));
    const CompanyInfo company = loadCompany(store, user.company);
    // An order without a warehouse uses the user's warehouse.
    const int almacen = head->nuAlmacen > 0 ? head->nuAlmacen : user.nuAlmacen;

    QMap<QString, double> needed;
    // Keyed by the uppercased product and summed in base units: 2 boxes of 12 plus 5 pieces of the
    // same product give 29.
    for (const TDetalle& d : lines)
        needed[d.NuProducto.toUpper()] += d.Cantidad * d.VUnidades;
    // The goods leave the warehouse with the sale (selling beyond the counted
    // stock is allowed: the inventory count corrects it); the sale goes on
    // the road to the client's delivery address, and without one it waits.
    const bool delivered = !cliente->DomicilioEntrega.trimmed().isEmpty() || !cliente->Calle.trimmed().isEmpty();
    const QString noAddress = QStringLiteral("El cliente %1 no tiene domicilio de entrega").arg(head->nuCliente);
    // A remission without an address is refused before anything is written; an invoice or ticket
    // goes ahead and ends as ProcesarGeneradoSinEntrega.
    if (!delivered && proceso == VentaRemision)
        return refuse(ProcesarNoEntregado, noAddress);

    ProcessOutcome outcome;
    // A SandboxFault raised while writing is returned as ProcesarIncompleto with its text.
    try {
        store.transaction([&] {
            const QDateTime now = QDateTime::currentDateTime();
            // The sums of already rounded lines are rounded again for the header.
            Totals totals = sumLines(lines);
            for (double* t : {&totals.subTotal, &totals.iva, &totals.ieps, &totals.tasa2, &totals.total})
                *t = roundToCents(*t);
            const QString documento = proceso == VentaFactura ? QStringLiteral("FACTURA")
                : proceso == VentaTicket                      ? QStringLiteral("TICKET")
                                                              : QStringLiteral("REMISION");
            const QString serieInicial = proceso == VentaFactura ? QStringLiteral("A")
                : proceso == VentaTicket                         ? QStringLiteral("T")
                                                                 : QStringLiteral("R");
            const Folio folio = nextFolio(store, user.company, documento, serieInicial);
            const QString rfcReceptor =
                cliente->RFC.trimmed().isEmpty() ? kRfcPublicoGeneral : cliente->RFC.trimmed().toUpper();
            const QString metodo = head->metodoPago.isEmpty() ? QStringLiteral("PUE") : head->metodoPago;
            // A PPD sale always gets form 99, as does any sale whose order has no form.
            const QString forma =
                metodo == u"PPD" || head->formaPago.isEmpty() ? QStringLiteral("99") : head->formaPago;
            // The order's use comes first, then the client's, with G03 passed to scalar as the
            // default.
            QString uso = head->usoCfdi;
            if (uso.isEmpty())
                uso = store
                          .scalar(QStringLiteral("SELECT UsoCFDI FROM clientes WHERE NuClienteKorvel = ?"),
                                  {head->nuCliente}, QStringLiteral("G03"))
                          .toString();
            const QString moneda = currencyCode(head->nuMoneda);
            // Pesos always use rate 1; another currency uses the order's rate, or 1 when that rate
            // is not positive.
            const double tipoCambio = head->nuMoneda == 1 ? 1.0 : (head->tipoCambio > 0 ? head->tipoCambio : 1.0);

            QVariant nuTimbre;
            // Only invoices get a stamp; for tickets and remissions nuTimbre stays an invalid
            // QVariant and no UUID is looked up.
            if (proceso == VentaFactura) {
                StampRequest in;
                in.serie = folio.serie;
                in.folio = QString::number(folio.folio);
                in.fecha = now;
                in.formaPago = forma;
                in.rfcEmisor = company.rfc;
                in.rfcReceptor = rfcReceptor;
                in.nuCertificado = company.nuCertificado;
                in.moneda = moneda;
                in.subTotal = totals.subTotal;
                in.total = totals.total;
                nuTimbre = insertStamp(store, in);
            }
            const QString domicilio = address(*cliente);
            // The client's delivery address if set, else the address built from the client's
            // fields.
            const QString entrega =
                cliente->DomicilioEntrega.trimmed().isEmpty() ? domicilio : cliente->DomicilioEntrega;
            QSqlQuery sale = store.exec(
                QStringLiteral(
                    "INSERT INTO ventas (NuEmpresa, NuAlmacen, NuCarro, NuCliente, NuUser, Tipo, Origen, Serie,"
                    " Folio, Fecha, NuMoneda, TipoCambio, SubTotal, Descuento, IVA, IEPS, Tasa2, Total, Credito,"
                    " MetodoPago, FormaPago, UsoCFDI, NuTimbre, Receptor, RFCReceptor, PedNotas, PedEntrega,"
                    " PedDomicilio, PedEntreCalles, PedReferencia, PedCorreo, PedTelefono, PedURLPago,"
                    " PedTokenPago, Latitud, Longitud, NuChofer, EstatusEntrega)"
                    " VALUES (?, ?, ?, ?, ?, ?, 'ADM', ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                    " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                notNull({user.company,
                         almacen,
                         nuCarro,
                         head->nuCliente,
                         user.nuUser,
                         proceso,
                         folio.serie,
                         folio.folio,
                         storeDateTime(now),
                         head->nuMoneda,
                         tipoCambio,
                         totals.subTotal,
                         totals.iva,
                         totals.ieps,
                         totals.tasa2,
                         totals.total,
                         metodo == u"PPD" ? 1 : 0,
                         metodo,
                         forma,
                         uso,
                         nuTimbre,
                         cliente->Nombre,
                         rfcReceptor,
                         head->notas,
                         entrega,
                         domicilio,
                         head->cteCalles,
                         head->cteReferencia,
                         head->cteCorreo.isEmpty() ? cliente->Email : head->cteCorreo,
                         head->cteTelefono.isEmpty() ? cliente->Telefono : head->cteTelefono,
                         head->urlPago,
                         head->tokenPago,
                         cliente->Latitud,
                         cliente->Longitud,
                         head->nuChofer,
                         delivered ? 1 : 0}));
            // The sale's row id, not its folio; it links ventas_mov, cliente_movs and the order.
            const int folioVenta = sale.lastInsertId().toInt();

            // Lines are paired with these keys by position, which holds only while loadDetalles
            // returns them in NuCarro_Mov order too.
            QSqlQuery lineKeys = store.exec(
                kCarros_MovColumns.select() + QStringLiteral(" WHERE NuCarro = ? ORDER BY NuCarro_Mov"), {nuCarro});
            const Row lineKeysRow(lineKeys, kCarros_MovColumns);
            for (const TDetalle& d : lines) {
                lineKeys.next();
                const std::optional<ProductInfo> product = loadProduct(store, d.NuProducto);
                const double costo =
                    product ? product->costo * d.VUnidades * (product->nuMoneda == 2 ? company.tcVenta : 1.0) : 0.0;
                store.exec(
                    QStringLiteral("INSERT INTO ventas_mov (FolioVenta, NuCarro_Mov, ID, ClaveProdServ, ClaveUnidad,"
                                   " Unidad, VUnidades, Descripcion, Cantidad, CantidadEnt, ValorUnitario, Importe,"
                                   " Descuento, TasaIVA, IVA, TasaIEPS, IEPS, Tasa2, Total_Tasa2, Total, Costo)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    notNull({folioVenta, lineKeysRow[u"NuCarro_Mov"].toInt(), d.NuProducto,
                             product ? product->claveProdServ : QString(), claveUnidad(store, d.VNuMedida), d.Unidad,
                             d.VUnidades, d.Producto, d.Cantidad, d.Precio, d.SubTotal, d.TasaIVA, d.IVA, d.TasaIEPS,
                             d.IEPS, d.TasaTasa2, d.Total_Tasa2, d.Total, costo}));
            }

            // Every sale of an order is a document of the client's account
            // until its payment is registered: a cash sale (PUE) is due at
            // once, a credit sale (PPD) after the client's credit days.
            const int dias = metodo == u"PPD"
                ? store
                      .scalar(QStringLiteral("SELECT DiasCredito FROM clientes WHERE NuClienteKorvel = ?"),
                              {head->nuCliente}, 0)
                      .toInt()
                : 0;
            const QString kindText = proceso == VentaFactura ? QStringLiteral("Factura")
                : proceso == VentaTicket                     ? QStringLiteral("Ticket")
                                                             : QStringLiteral("Remisión");
            // "A-15", or "15" when the series is empty.
            const QString folioText = folio.serie.isEmpty()
                ? QString::number(folio.folio)
                : folio.serie + QLatin1Char('-') + QString::number(folio.folio);
            const QString uuid = nuTimbre.isValid()
                ? store.scalar(QStringLiteral("SELECT UUID FROM timbres WHERE NuTimbre = ?"), {nuTimbre}).toString()
                : QString();
            // A document of type 1 dated today, due after the client's DiasCredito for PPD and
            // today for PUE. Only the series and folio columns of its own kind are filled, the
            // others get empty text and 0. Original and owed amounts both start at the sale total.
            store.exec(
                QStringLiteral("INSERT INTO cliente_movs (NuEmpresa, NuCliente, Tipo, FolioVenta, NuPedido, Fecha,"
                               " FechaVence, NuMoneda, TipoCambio, Descripcion, FolioUnico, SerieFactura, FolioFactura,"
                               " SerieTicket, FolioTicket, SerieRemision, FolioRemision, ImporteOriginal, ImporteDeuda,"
                               " UUID) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                notNull({user.company, head->nuCliente, folioVenta, nuCarro, storeDate(now.date()),
                         storeDate(now.date().addDays(dias)), head->nuMoneda, tipoCambio,
                         kindText + QLatin1Char(' ') + folioText + QStringLiteral(" del pedido ")
                             + QString::number(nuCarro),
                         folioText, proceso == VentaFactura ? folio.serie : QString(),
                         proceso == VentaFactura ? folio.folio : 0, proceso == VentaTicket ? folio.serie : QString(),
                         proceso == VentaTicket ? folio.folio : 0, proceso == VentaRemision ? folio.serie : QString(),
                         proceso == VentaRemision ? folio.folio : 0, totals.total, totals.total, uuid}));

            // Creates a stock row at 0 when missing, then subtracts, so stock may go negative.
            for (auto it = needed.cbegin(); it != needed.cend(); ++it) {
                store.exec(
                    QStringLiteral("INSERT OR IGNORE INTO existencias (NuAlmacen, ID, Existencia) VALUES (?, ?, 0)"),
                    {almacen, it.key()});
                store.exec(
                    QStringLiteral("UPDATE existencias SET Existencia = Existencia - ? WHERE NuAlmacen = ? AND ID = ?"),
                    {it.value(), almacen, it.key()});
            }
            // Step 2 and the sale id make any later processing of this order refuse at the step
            // check above.
            store.exec(QStringLiteral("UPDATE carros SET NuPaso = 2, FolioVenta = ?, Modificado = ? WHERE NuCarro = ?"),
                       {folioVenta, storeDateTime(now), nuCarro});
            // Set inside the transaction and read after it returns.
            outcome.folioVenta = folioVenta;
        });
    } catch (const SandboxFault& f) {
        return refuse(ProcesarIncompleto, f.text());
    }
    // Without a delivery address the sale still exists, and the reason explains why it is not
    // sent.
    outcome.code = delivered ? ProcesarExitoso : ProcesarGeneradoSinEntrega;
    if (!delivered)
        outcome.reason =
            QStringLiteral("La venta %1 se generó, pero no puede enviarse: ").arg(outcome.folioVenta) + noAddress;
    return outcome;
}

} // namespace korvel::sandbox
