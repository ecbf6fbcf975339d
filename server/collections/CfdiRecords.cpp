/*
 * Builds TCFDI documents from the store: an income document for a sale (FolioVenta) and a payment
 * document for a receipt (NuAbono). findSaleDocument and findReceiptDocument first turn the series
 * and folio a caller sends into those internal numbers. saleCfdi and receiptCfdi then read the
 * header row, add the issuer from loadCompany and the receiver from the client, lay the stamp from
 * timbres over the header, and append one TConcepto per line row. Columns are read by name through
 * Row over RowColumns constants. A missing header row returns a default TCFDI.
 */
#include "server/collections/CfdiRecords.h"

#include "server/RecordRows.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/collections/FiscalStamp.h"
#include "server/orders/Company.h"

#include <QSqlQuery>

namespace korvel::sandbox {
namespace {

// Receiver RFC used when neither the document nor the client record supplies one.
const QString kPublicoGeneralRfc = QStringLiteral("XAXX010101000");

// The issuer's part of a document: the company's fiscal data, CFDI 4.0.
void setIssuer(TCFDI& c, const CompanyInfo& e)
{
    // This is only a starting value: applyStamp later replaces Version with the stamp's own when a
    // stamp row exists, so setIssuer must run first.
    c.Version = QStringLiteral("4.0");
    c.LugarExpedicion = e.lugarExpedicion;
    c.NuCertificado = e.nuCertificado;
    c.EMISOR = e.nombre;
    c.RFCEMISOR = e.rfc;
    c.RegimenFiscal = e.regimenFiscal;
}

struct Receiver {
    QString nombre, rfc;
};

const RowColumns kClientesColumns{"CfdiRecords/clientes", "clientes", {"Nombre", "RFC"}};

// A missing client row leaves both fields empty, and the callers then fall back to the document's
// own receiver or to kPublicoGeneralRfc.
Receiver receiver(Store& store, int client)
{
    Receiver r;
    QSqlQuery q = store.exec(kClientesColumns.select() + QStringLiteral(" WHERE NuClienteKorvel = ?"), {client});
    const Row row(q, kClientesColumns);
    if (q.next()) {
        r.nombre = row[u"Nombre"].toString();
        r.rfc = row[u"RFC"].toString();
    }
    return r;
}

const RowColumns kTimbresColumns{"CfdiRecords/timbres",
                                 "timbres",
                                 {"UUID", "Version", "VersionTim", "Fecha", "FechaTimbrado", "TipoDeComprobante",
                                  "NuCertificado", "NuCertificadoSAT", "RFCPAC", "Sello", "SelloSAT", "SelloCFD",
                                  "Cadena", "CadenaTim", "QRCode", "QRCodeMin"}};

// Fills the stamp fields from `timbres`; false when the row is missing.
bool applyStamp(Store& store, const QVariant& nuTimbre, TCFDI& c)
{
    // A null NuTimbre means no stamp; the header values stay as they are. Both callers ignore the
    // returned flag.
    if (nuTimbre.isNull())
        return false;
    // Must run after the header is filled, because the QR fallback below reads RFCEMISOR,
    // RFCRECEPTOR and Total from `c`.
    QSqlQuery q = store.exec(kTimbresColumns.select() + QStringLiteral(" WHERE NuTimbre = ?"), {nuTimbre});
    const Row row(q, kTimbresColumns);
    if (!q.next())
        return false;
    c.UUID = row[u"UUID"].toString();
    c.Version = row[u"Version"].toString();
    c.VersionTim = row[u"VersionTim"].toString();
    // Fecha and NuCertificado are replaced only when the stamp row has them, so otherwise the sale
    // or receipt date and the company certificate remain.
    if (!row[u"Fecha"].toString().isEmpty())
        c.Fecha = row[u"Fecha"].toString();
    c.FechaTimbrado = row[u"FechaTimbrado"].toString();
    c.TipoDeComprobante = row[u"TipoDeComprobante"].toString();
    if (!row[u"NuCertificado"].toString().isEmpty())
        c.NuCertificado = row[u"NuCertificado"].toString();
    c.NuCertificadoSAT = row[u"NuCertificadoSAT"].toString();
    c.RFCPAC = row[u"RFCPAC"].toString();
    c.Sello = row[u"Sello"].toString();
    c.SelloSAT = row[u"SelloSAT"].toString();
    // SelloCFD falls back to the stamp's Sello when its own column is empty.
    c.SelloCFD = row[u"SelloCFD"].toString().isEmpty() ? c.Sello : row[u"SelloCFD"].toString();
    c.Cadena = row[u"Cadena"].toString();
    c.CadenaTim = row[u"CadenaTim"].toString();
    c.QRCode = row[u"QRCode"].toString();
    c.QRCodeMin = row[u"QRCodeMin"].toString();
    // Stamps loaded from elsewhere may come without their QR text.
    if (c.QRCode.isEmpty())
        c.QRCode = verificationAddress(c.UUID, c.RFCEMISOR, c.RFCRECEPTOR, c.Total, c.Sello);
    // The short QR text falls back to the full one, including one just built by
    // verificationAddress.
    if (c.QRCodeMin.isEmpty())
        c.QRCodeMin = c.QRCode;
    return true;
}

} // namespace

// Folios of zero or below never match. Series "NUPEDIDO" (trimmed, any case) marks the folio as an
// internal number rather than a printed folio.
std::optional<int> findSaleDocument(Store& store, int company, const QString& serie, int folio)
{
    if (folio <= 0)
        return std::nullopt;
    QVariant found;
    if (serie.trimmed().compare(u"NUPEDIDO", Qt::CaseInsensitive) == 0) {
        // The number is tried first as a FolioVenta, then as a cart number NuCarro. For a cart,
        // rows with the lower Cancelada value come first, then the highest FolioVenta.
        found = store.scalar(QStringLiteral("SELECT FolioVenta FROM ventas WHERE NuEmpresa = ? AND FolioVenta = ?"),
                             {company, folio});
        if (found.isNull())
            found = store.scalar(QStringLiteral("SELECT FolioVenta FROM ventas WHERE NuEmpresa = ? AND NuCarro = ?"
                                                " ORDER BY Cancelada, FolioVenta DESC LIMIT 1"),
                                 {company, folio});
    } else {
        // Series match ignores case and surrounding spaces, so " a" with folio 10 finds a sale of
        // series "A", folio 10. Among duplicates, Tipo 2 rows come first, then the lower Cancelada
        // value, then the newest FolioVenta.
        found =
            store.scalar(QStringLiteral("SELECT FolioVenta FROM ventas WHERE NuEmpresa = ? AND Serie = ? COLLATE NOCASE"
                                        " AND Folio = ? ORDER BY (Tipo = 2) DESC, Cancelada, FolioVenta DESC LIMIT 1"),
                         {company, serie.trimmed(), folio});
    }
    if (found.isNull())
        return std::nullopt;
    return found.toInt();
}

std::optional<int> findReceiptDocument(Store& store, int company, const QString& serie, int folio)
{
    if (folio <= 0)
        return std::nullopt;
    QVariant found;
    // Series "NUCLIENTE_MOV" makes the folio a NuAbono taken as it stands. Otherwise the
    // collection series and folio are matched, preferring the lower Cancelado value and then the
    // newest receipt.
    if (serie.trimmed().compare(u"NUCLIENTE_MOV", Qt::CaseInsensitive) == 0)
        found = store.scalar(QStringLiteral("SELECT NuAbono FROM abonos WHERE NuEmpresa = ? AND NuAbono = ?"),
                             {company, folio});
    else
        found = store.scalar(
            QStringLiteral("SELECT NuAbono FROM abonos WHERE NuEmpresa = ? AND SerieCobranza = ? COLLATE NOCASE"
                           " AND FolioAbono = ? ORDER BY Cancelado, NuAbono DESC LIMIT 1"),
            {company, serie.trimmed(), folio});
    if (found.isNull())
        return std::nullopt;
    return found.toInt();
}

const RowColumns kVentasColumns{
    "CfdiRecords/ventas",
    "ventas",
    {"NuEmpresa",    "NuCliente",    "Tipo",           "Serie",         "Folio",     "Fecha",         "NuMoneda",
     "TipoCambio",   "SubTotal",     "Descuento",      "IVA",           "IEPS",      "Tasa2",         "Total",
     "MetodoPago",   "FormaPago",    "UsoCFDI",        "NuTimbre",      "Receptor",  "RFCReceptor",   "PedNotas",
     "PedEntrega",   "PedDomicilio", "PedEntreCalles", "PedReferencia", "PedCorreo", "PedTelefono",   "PedURLPago",
     "PedTokenPago", "NuWeb",        "Latitud",        "Longitud",      "NuCarro",   "EstatusEntrega"}};

// Products are left-joined for their barcodes and their ClaveProdServ. IFNULL turns a line whose
// product row is gone into empty strings instead of nulls.
const RowColumns kVentas_MovColumns{
    "CfdiRecords/ventas_mov",
    "ventas_mov m LEFT JOIN productos p ON p.ID = m.ID",
    {"m.ClaveProdServ", "m.ID", "m.Cantidad", "m.CantidadEnt", "m.ClaveUnidad", "m.Unidad", "m.Descripcion",
     "m.ValorUnitario", "m.Importe", "m.Descuento", "m.NuCarro_Mov", "IFNULL(p.Barcode1, '') AS Barcode1",
     "IFNULL(p.Barcode2, '') AS Barcode2", "IFNULL(p.Barcode3, '') AS Barcode3", "IFNULL(p.Barcode4, '') AS Barcode4",
     "IFNULL(p.ClaveProdServ, '') AS ClaveProducto"}};

TCFDI saleCfdi(Store& store, int folioVenta)
{
    TCFDI c;
    QSqlQuery v = store.exec(kVentasColumns.select() + QStringLiteral(" WHERE FolioVenta = ?"), {folioVenta});
    const Row vRow(v, kVentasColumns);
    // An unknown FolioVenta returns an empty TCFDI with no lines.
    if (!v.next())
        return c;
    const int company = vRow[u"NuEmpresa"].toInt();
    const int client = vRow[u"NuCliente"].toInt();
    const int tipo = vRow[u"Tipo"].toInt();
    const CompanyInfo e = loadCompany(store, company);
    const Receiver r = receiver(store, client);

    setIssuer(c, e);
    c.Fecha = vRow[u"Fecha"].toString();
    c.Serie = vRow[u"Serie"].toString();
    c.Folio = QString::number(vRow[u"Folio"].toInt());
    c.FormaPago = vRow[u"FormaPago"].toString();
    c.MetodoPago = vRow[u"MetodoPago"].toString();
    c.NuMoneda = vRow[u"NuMoneda"].toInt();
    c.Moneda = currencyCode(c.NuMoneda);
    // Currency 1 always gets a rate of 1.0, whatever TipoCambio the sale stored.
    c.TipoCambio = c.NuMoneda == 1 ? 1.0 : vRow[u"TipoCambio"].toDouble();
    c.TipoDeComprobante = QStringLiteral("I");
    // The receiver's name and RFC come from the sale itself first, then from the client record. A
    // still-empty RFC becomes kPublicoGeneralRfc.
    c.RECEPTOR = vRow[u"Receptor"].toString().isEmpty() ? r.nombre : vRow[u"Receptor"].toString();
    c.RFCRECEPTOR = vRow[u"RFCReceptor"].toString().isEmpty() ? r.rfc : vRow[u"RFCReceptor"].toString();
    if (c.RFCRECEPTOR.isEmpty())
        c.RFCRECEPTOR = kPublicoGeneralRfc;
    c.USOCFDI = vRow[u"UsoCFDI"].toString();
    c.SubTotal = vRow[u"SubTotal"].toDouble();
    c.Descuento = vRow[u"Descuento"].toDouble();
    c.IVA = vRow[u"IVA"].toDouble();
    c.IEPS = vRow[u"IEPS"].toDouble();
    // The taxes total adds the Tasa2 column to IVA and IEPS; Tasa2 gets no field of its own.
    c.Impuestos = c.IVA + c.IEPS + vRow[u"Tasa2"].toDouble();
    c.Total = vRow[u"Total"].toDouble();
    // NuPedido carries the FolioVenta here, not the cart number, which goes into NuCarro.
    c.NuPedido = folioVenta;
    c.NuCliente = client;
    c.PedNotas = vRow[u"PedNotas"].toString();
    c.PedEntrega = vRow[u"PedEntrega"].toString();
    c.PedDomicilio = vRow[u"PedDomicilio"].toString();
    c.PedEntreCalles = vRow[u"PedEntreCalles"].toString();
    c.PedReferencia = vRow[u"PedReferencia"].toString();
    c.PedCorreo = vRow[u"PedCorreo"].toString();
    c.PedTelefono = vRow[u"PedTelefono"].toString();
    c.PedURLPago = vRow[u"PedURLPago"].toString();
    c.PedTokenPago = vRow[u"PedTokenPago"].toString();
    c.NuWeb = vRow[u"NuWeb"].toInt();
    c.Latitud = vRow[u"Latitud"].toDouble();
    c.Longitud = vRow[u"Longitud"].toDouble();
    c.NuCarro = vRow[u"NuCarro"].toInt();
    c.PedNuEstado = vRow[u"EstatusEntrega"].toInt();
    // Takes the lowest-numbered client movement for the sale; the scalar's default makes it 0 when
    // there is none.
    c.NuCliente_Mov = store
                          .scalar(QStringLiteral("SELECT NuCliente_Mov FROM cliente_movs WHERE FolioVenta = ?"
                                                 " ORDER BY NuCliente_Mov LIMIT 1"),
                                  {folioVenta}, 0)
                          .toInt();
    // Tipo 5 and 6 sales are never looked up in timbres. FechaTimbrado receives a marker word
    // instead, and every other type reads its stamp.
    if (tipo == 5)
        c.FechaTimbrado = QStringLiteral("TICKET");
    else if (tipo == 6)
        c.FechaTimbrado = QStringLiteral("REMISION");
    else
        applyStamp(store, vRow[u"NuTimbre"], c);

    // Lines keep the order they were entered in (NuVenta_Mov).
    QSqlQuery m = store.exec(
        kVentas_MovColumns.select() + QStringLiteral(" WHERE m.FolioVenta = ? ORDER BY m.NuVenta_Mov"), {folioVenta});
    const Row mRow(m, kVentas_MovColumns);
    while (m.next()) {
        TConcepto k;
        // The line's own SAT key is used first; when it is empty, the product's current key is
        // used.
        k.ClaveProdServ = mRow[u"ClaveProdServ"].toString().isEmpty() ? mRow[u"ClaveProducto"].toString()
                                                                      : mRow[u"ClaveProdServ"].toString();
        k.NoIdentificacion = mRow[u"ID"].toString();
        k.Cantidad = mRow[u"Cantidad"].toDouble();
        k.CantidadEnt = mRow[u"CantidadEnt"].toDouble();
        k.ClaveUnidad = mRow[u"ClaveUnidad"].toString();
        k.Unidad = mRow[u"Unidad"].toString();
        k.Descripcion = mRow[u"Descripcion"].toString();
        k.ValorUnitario = mRow[u"ValorUnitario"].toDouble();
        k.Importe = mRow[u"Importe"].toDouble();
        k.Descuento = mRow[u"Descuento"].toDouble();
        k.NuPedido_Mov = mRow[u"NuCarro_Mov"].toInt();
        k.Barcode1 = mRow[u"Barcode1"].toString();
        k.Barcode2 = mRow[u"Barcode2"].toString();
        k.Barcode3 = mRow[u"Barcode3"].toString();
        k.Barcode4 = mRow[u"Barcode4"].toString();
        c.ArrayConcepto.push_back(k);
    }
    // Count and PrimerConcepto are derived from the lines; with no lines, PrimerConcepto stays
    // empty.
    c.Count = qint32(c.ArrayConcepto.size());
    if (!c.ArrayConcepto.empty())
        c.PrimerConcepto = c.ArrayConcepto.front().Descripcion;
    return c;
}

const RowColumns kAbonosColumns{"CfdiRecords/abonos",
                                "abonos",
                                {"NuEmpresa", "NuCliente", "SerieCobranza", "FolioAbono", "Fecha", "FechaPago",
                                 "NuMoneda", "TipoCambio", "Importe", "FormaPago", "NumOperacion", "NuTimbre",
                                 "Descripcion"}};

// Each paid line joins the client document it pays. Sales are joined only for documents with
// FolioVenta > 0, so other documents report MetodoPago as 'PPD'.
const RowColumns kAbonos_MovColumns{"CfdiRecords/abonos_mov",
                                    "abonos_mov m JOIN cliente_movs d ON d.NuCliente_Mov = m.NuCliente_Mov LEFT JOIN "
                                    "ventas v ON v.FolioVenta = d.FolioVenta AND d.FolioVenta > 0",
                                    {"d.UUID", "d.SerieFactura", "d.FolioFactura", "d.SerieTicket", "d.FolioTicket",
                                     "d.SerieRemision", "d.FolioRemision", "d.FolioUnico", "d.NuMoneda",
                                     "m.NumParcialidad", "m.ImpSaldoAnt", "m.Importe", "m.ImpSaldoInsoluto",
                                     "IFNULL(v.MetodoPago, 'PPD') AS MetodoPago", "d.Descripcion", "m.ImporteAbono",
                                     "d.NuCliente_Mov"}};

TCFDI receiptCfdi(Store& store, int nuAbono)
{
    TCFDI c;
    QSqlQuery a = store.exec(kAbonosColumns.select() + QStringLiteral(" WHERE NuAbono = ?"), {nuAbono});
    const Row aRow(a, kAbonosColumns);
    if (!a.next())
        return c;
    const int company = aRow[u"NuEmpresa"].toInt();
    const int client = aRow[u"NuCliente"].toInt();
    const CompanyInfo e = loadCompany(store, company);
    const Receiver r = receiver(store, client);

    setIssuer(c, e);
    c.Fecha = aRow[u"Fecha"].toString();
    c.Serie = aRow[u"SerieCobranza"].toString();
    c.Folio = QString::number(aRow[u"FolioAbono"].toInt());
    c.FormaPago = aRow[u"FormaPago"].toString();
    c.NuMoneda = aRow[u"NuMoneda"].toInt();
    c.Moneda = currencyCode(c.NuMoneda);
    // Unlike a sale, the stored TipoCambio is kept even for currency 1, and the lines'
    // TipoCambioDR is built from it.
    c.TipoCambio = aRow[u"TipoCambio"].toDouble();
    c.TipoDeComprobante = QStringLiteral("P");
    c.RECEPTOR = r.nombre;
    // A receipt always names the client record as receiver, with kPublicoGeneralRfc when its RFC
    // is empty.
    c.RFCRECEPTOR = r.rfc.isEmpty() ? kPublicoGeneralRfc : r.rfc;
    c.USOCFDI = QStringLiteral("CP01");
    c.Total = aRow[u"Importe"].toDouble();
    // SubTotal and Monto both equal the receipt's Importe.
    c.SubTotal = c.Total;
    c.Monto = c.Total;
    // The stored payment date gets a fixed noon time appended, so a date d becomes "dT12:00:00".
    c.FechaPago = aRow[u"FechaPago"].toString() + QStringLiteral("T12:00:00");
    c.FormaDePagoP = c.FormaPago;
    c.MonedaP = c.Moneda;
    c.TipoCambioP = c.TipoCambio;
    c.NumOperacion = aRow[u"NumOperacion"].toString();
    // NuCliente_Mov carries the receipt number NuAbono on payment documents.
    c.NuCliente_Mov = nuAbono;
    c.NuCliente = client;
    applyStamp(store, aRow[u"NuTimbre"], c);

    QSqlQuery m = store.exec(
        kAbonos_MovColumns.select() + QStringLiteral(" WHERE m.NuAbono = ? ORDER BY m.NuAbono_Mov"), {nuAbono});
    const Row mRow(m, kAbonos_MovColumns);
    while (m.next()) {
        TConcepto k;
        k.ClaveProdServ = QStringLiteral("84111506");
        k.ClaveUnidad = QStringLiteral("ACT");
        k.Unidad = QStringLiteral("Actividad");
        k.Cantidad = 1;
        k.IdDocumento = mRow[u"UUID"].toString();
        // The printed reference prefers the invoice folio, then the ticket folio, then the
        // delivery-note folio. Failing all of them, it uses FolioUnico with no series.
        if (mRow[u"FolioFactura"].toInt() > 0) {
            k.Serie = mRow[u"SerieFactura"].toString();
            k.Folio = QString::number(mRow[u"FolioFactura"].toInt());
        } else if (mRow[u"FolioTicket"].toInt() > 0) {
            k.Serie = mRow[u"SerieTicket"].toString();
            k.Folio = QString::number(mRow[u"FolioTicket"].toInt());
        } else if (mRow[u"FolioRemision"].toInt() > 0) {
            k.Serie = mRow[u"SerieRemision"].toString();
            k.Folio = QString::number(mRow[u"FolioRemision"].toInt());
        } else {
            k.Folio = mRow[u"FolioUnico"].toString();
        }
        // Same currency side gives 1.0. A payment in currency 1 at TipoCambio 20 for a document in
        // another currency gives 1/20 = 0.05. A payment in another currency at 20 for a currency-1
        // document gives 20. The > 0 test avoids dividing by zero, so a zero rate passes through
        // as 0.
        const int docCurrency = mRow[u"NuMoneda"].toInt();
        k.MonedaDR = currencyCode(docCurrency);
        // Units of the document currency per unit of the payment currency.
        k.TipoCambioDR = (docCurrency == 1) == (c.NuMoneda == 1) ? 1.0
            : c.NuMoneda == 1 && c.TipoCambio > 0                ? 1.0 / c.TipoCambio
                                                                 : c.TipoCambio;
        // Covers a MetodoPago that is stored empty; a missing sale is already covered by the
        // IFNULL in the join.
        k.MetodoDePagoDR =
            mRow[u"MetodoPago"].toString().isEmpty() ? QStringLiteral("PPD") : mRow[u"MetodoPago"].toString();
        k.NumParcialidad = mRow[u"NumParcialidad"].toInt();
        k.ImpSaldoAnt = mRow[u"ImpSaldoAnt"].toDouble();
        // ImpPagado comes from m.Importe, while ValorUnitario and Importe below come from the
        // separate ImporteAbono column.
        k.ImpPagado = mRow[u"Importe"].toDouble();
        k.ImpSaldoInsoluto = mRow[u"ImpSaldoInsoluto"].toDouble();
        k.Descripcion =
            mRow[u"Descripcion"].toString().isEmpty() ? QStringLiteral("Pago") : mRow[u"Descripcion"].toString();
        k.ValorUnitario = mRow[u"ImporteAbono"].toDouble();
        k.Importe = mRow[u"ImporteAbono"].toDouble();
        k.NuPedido_Mov = mRow[u"NuCliente_Mov"].toInt();
        c.ArrayConcepto.push_back(k);
    }
    c.Count = qint32(c.ArrayConcepto.size());
    // Built from the first line's series and folio: series "F" with folio 12 gives "Pago de F12".
    if (!c.ArrayConcepto.empty())
        c.PrimerConcepto = QStringLiteral("Pago de ") + c.ArrayConcepto.front().Serie + c.ArrayConcepto.front().Folio;
    return c;
}

} // namespace korvel::sandbox
