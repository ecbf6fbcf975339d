/*
 * Reads orders from carros, their lines from carros_mov and their clients from clientes into
 * TPedido, TDetalle and TCliente records. loadPedido reads one order: the head row, the client
 * with its balance in the order's currency, and the lines if asked. listPedidos reads the heads in
 * a date range and looks each client and currency pair up once. Text dates and times from the
 * store become XsDate, XsTime and XsDateTime values along the way. Head and client queries filter
 * by company; the line query takes only the order number.
 */
#include "server/orders/OrderRecords.h"

#include "server/RecordRows.h"
#include "server/Store.h"
#include "server/StoreColumns.h"
#include "server/TextHelpers.h"

#include <QHash>
#include <QSqlRecord>

namespace korvel::sandbox {
namespace {

// Columns of an order head, read by name in pedidoFrom.
const RowColumns kPedidoColumns{"OrderRecords/carros (TPedido)",
                                "carros",
                                {"NuCarro",       "NuCliente",      "NuEstado",    "ReferenciaPago", "NuImpreso",
                                 "Fecha",         "Fecha_Entrega",  "Hora",        "SubTotal",       "IVA",
                                 "IEPS",          "TASA2",          "Total",       "Notas",          "TipoFolioCliente",
                                 "NuUser",        "NuMoneda",       "NuPaso",      "NuChofer",       "Horario",
                                 "FolioVenta",    "UsoCFDI",        "MetodoPago",  "FormaPago",      "Facilidad271",
                                 "NuTipoOpera",   "NuEmpresaPago",  "Envio",       "TokenPago",      "URLPago",
                                 "CteNombre",     "CteTelefono",    "CteCorreo",   "CteCalle",       "CteNumero",
                                 "CteNumeroint",  "CteCP",          "CteColonia",  "CteCiudad",      "CteEstado",
                                 "CteCalles",     "CteReferencia",  "CteRFC",      "CtePais",        "REQ_AUTH",
                                 "AHORRO",        "TOTAL_SINENVIO", "RET_IVA",     "RET_ISR",        "IVA_RET",
                                 "ISR_RET",       "CteLatitud",     "CteLongitud", "Distancia",      "Duracion",
                                 "DistanciaText", "DuracionText"}};

// Only the date part is filled; the rest of XsDate keeps its defaults.
XsDate xsDate(const QString& text)
{
    XsDate d;
    d.date = dateFromStore(text);
    return d;
}

XsTime xsTime(const QString& text)
{
    XsTime t;
    // Only the first eight characters are parsed, so "14:30:05.123" reads as 14:30:05, while a
    // short text such as "14:30" gives an invalid time.
    t.time = QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
    return t;
}

TPedido pedidoFrom(const QSqlQuery& q)
{
    const Row row(q, kPedidoColumns);
    // Readers by column name for text, integer and double values of the current row.
    auto s = [&](const char* name) { return row.text(QString::fromLatin1(name)); };
    auto i = [&](const char* name) { return row.toInt(QString::fromLatin1(name)); };
    auto d = [&](const char* name) { return row.toDouble(QString::fromLatin1(name)); };
    TPedido p;
    // The order number is the carros key NuCarro.
    p.NuPedido = i("NuCarro");
    p.NuCliente = i("NuCliente");
    p.NuEstado = i("NuEstado");
    p.ReferenciaPago = s("ReferenciaPago");
    p.NuImpreso = i("NuImpreso");
    p.Fecha = xsDate(s("Fecha"));
    p.Fecha_Entrega = xsDate(s("Fecha_Entrega"));
    p.Hora = xsTime(s("Hora"));
    p.SubTotal = d("SubTotal");
    p.IVA = d("IVA");
    p.IEPS = d("IEPS");
    p.TASA2 = d("TASA2");
    p.Total = d("Total");
    p.Notas = s("Notas");
    p.TipoFolioCliente = i("TipoFolioCliente");
    p.NuUser = i("NuUser");
    p.NuMoneda = i("NuMoneda");
    p.NuPaso = i("NuPaso");
    p.NuChofer = i("NuChofer");
    p.Horario = s("Horario");
    p.FolioVenta = i("FolioVenta");
    p.UsoCFDI = s("UsoCFDI");
    p.MetodoPago = s("MetodoPago");
    p.FormaPago = s("FormaPago");
    p.Facilidad271 = s("Facilidad271");
    p.NuTipoOpera = i("NuTipoOpera");
    p.NuEmpresaPago = i("NuEmpresaPago");
    p.Envio = d("Envio");
    p.TokenPago = s("TokenPago");
    p.URLPago = s("URLPago");
    p.CteNombre = s("CteNombre");
    p.CteTelefono = s("CteTelefono");
    p.CteCorreo = s("CteCorreo");
    p.CteCalle = s("CteCalle");
    p.CteNumero = s("CteNumero");
    p.CteNumeroint = s("CteNumeroint");
    p.CteCP = s("CteCP");
    p.CteColonia = s("CteColonia");
    p.CteCiudad = s("CteCiudad");
    p.CteEstado = s("CteEstado");
    p.CteCalles = s("CteCalles");
    p.CteReferencia = s("CteReferencia");
    p.CteRFC = s("CteRFC");
    p.CtePais = s("CtePais");
    p.REQ_AUTH = s("REQ_AUTH");
    p.AHORRO = d("AHORRO");
    p.TOTAL_SINENVIO = d("TOTAL_SINENVIO");
    p.RET_IVA = d("RET_IVA");
    p.RET_ISR = d("RET_ISR");
    p.IVA_RET = d("IVA_RET");
    p.ISR_RET = d("ISR_RET");
    p.CteLatitud = d("CteLatitud");
    p.CteLongitud = d("CteLongitud");
    p.Distancia = d("Distancia");
    p.Duracion = d("Duracion");
    p.DistanciaText = s("DistanciaText");
    p.DuracionText = s("DuracionText");
    return p;
}

} // namespace

XsDateTime xsDateTimeFromStore(const QString& text)
{
    XsDateTime v;
    // An empty text keeps the default value instead of going through dateTimeFromStore.
    if (text.isEmpty())
        return v;
    const QDateTime dt = dateTimeFromStore(text);
    v.date = dt.date();
    v.time = dt.time();
    return v;
}

// The client of an order as TCliente, with its balance in the order's currency.
const RowColumns kClienteColumns{"OrderRecords/clientes (TCliente)", "clientes c",
                                 clienteRecordColumns()
                                     << QStringLiteral("IFNULL((SELECT SUM(ImporteDeuda) FROM cliente_movs m"
                                                       " WHERE m.NuCliente = c.NuClienteKorvel AND m.NuMoneda = ?"
                                                       " AND m.ImporteDeuda > 0.005), 0) AS Saldo")};

// The subquery's currency placeholder comes first among the values because it sits in the SELECT,
// ahead of the WHERE. Currency 1 stays 1 and any other becomes 2. Only debts above half a cent add
// to Saldo, and a client with none gets 0.
std::optional<TCliente> loadCliente(Store& store, int nuEmpresa, int nuClienteKorvel, int nuMoneda)
{
    QSqlQuery q =
        store.exec(kClienteColumns.select() + QStringLiteral(" WHERE c.NuClienteKorvel = ? AND c.NuEmpresa = ?"),
                   {nuMoneda == 1 ? 1 : 2, nuClienteKorvel, nuEmpresa});
    if (!q.next())
        return std::nullopt;
    return recordFromRow<TCliente>(q);
}

const RowColumns kCarros_MovColumns{
    "OrderRecords/carros_mov",
    "carros_mov",
    {"NuCarro_Mov", "NuDetalle", "NuProducto",      "Producto",    "Observacion", "Cantidad", "Precio",
     "Descuento",   "TasaIVA",   "TasaIEPS",        "TasaTasa2",   "SubTotal",    "IVA",      "IEPS",
     "Total_Tasa2", "Total",     "PreOri",          "Esp1",        "Esp2",        "Esp3",     "Esp4",
     "Esp5",        "Esp6",      "UsarMultiUnidad", "VNuMedida",   "VUnidades",   "Unidad",   "RFECHA_AUTH",
     "FECHA_AUTH",  "REQ_AUTH",  "NUUSER_AUTH",     "PrecioPacto", "BarCode"}};

std::vector<TDetalle> loadDetalles(Store& store, int nuCarro)
{
    QSqlQuery q =
        store.exec(kCarros_MovColumns.select() + QStringLiteral(" WHERE NuCarro = ? ORDER BY NuCarro_Mov"), {nuCarro});
    const Row row(q, kCarros_MovColumns);
    std::vector<TDetalle> lines;
    while (q.next()) {
        TDetalle d;
        d.NuDetalle = row[u"NuDetalle"].toInt();
        d.NuProducto = row[u"NuProducto"].toString();
        d.Producto = row[u"Producto"].toString();
        d.Observacion = row[u"Observacion"].toString();
        d.Cantidad = row[u"Cantidad"].toDouble();
        d.Precio = row[u"Precio"].toDouble();
        d.Descuento = row[u"Descuento"].toDouble();
        d.TasaIVA = row[u"TasaIVA"].toDouble();
        d.TasaIEPS = row[u"TasaIEPS"].toDouble();
        d.TasaTasa2 = row[u"TasaTasa2"].toDouble();
        d.SubTotal = row[u"SubTotal"].toDouble();
        d.IVA = row[u"IVA"].toDouble();
        d.IEPS = row[u"IEPS"].toDouble();
        d.Total_Tasa2 = row[u"Total_Tasa2"].toDouble();
        d.Total = row[u"Total"].toDouble();
        d.PreOri = row[u"PreOri"].toDouble();
        d.Esp1 = row[u"Esp1"].toString();
        d.Esp2 = row[u"Esp2"].toString();
        d.Esp3 = row[u"Esp3"].toString();
        d.Esp4 = row[u"Esp4"].toString();
        d.Esp5 = row[u"Esp5"].toString();
        d.Esp6 = row[u"Esp6"].toString();
        // Only a stored 1 counts as true.
        d.UsarMultiUnidad = row[u"UsarMultiUnidad"].toInt() == 1;
        d.VNuMedida = row[u"VNuMedida"].toInt();
        d.VUnidades = row[u"VUnidades"].toDouble();
        d.Unidad = row[u"Unidad"].toString();
        // An empty authorization date stays a default XsDateTime.
        d.RFECHA_AUTH = xsDateTimeFromStore(row[u"RFECHA_AUTH"].toString());
        d.FECHA_AUTH = xsDateTimeFromStore(row[u"FECHA_AUTH"].toString());
        d.REQ_AUTH = row[u"REQ_AUTH"].toString();
        d.NUUSER_AUTH = row[u"NUUSER_AUTH"].toInt();
        d.PrecioPacto = row[u"PrecioPacto"].toDouble();
        d.BarCode = row[u"BarCode"].toString();
        lines.push_back(std::move(d));
    }
    return lines;
}

std::optional<TPedido> loadPedido(Store& store, int nuEmpresa, int nuCarro, bool withLines)
{
    QSqlQuery q = store.exec(kPedidoColumns.select() + QStringLiteral(" WHERE NuCarro = ? AND NuEmpresa = ?"),
                             {nuCarro, nuEmpresa});
    if (!q.next())
        return std::nullopt;
    TPedido p = pedidoFrom(q);
    // A missing client leaves p.Cliente default instead of failing the whole order.
    if (std::optional<TCliente> c = loadCliente(store, nuEmpresa, p.NuCliente, p.NuMoneda))
        p.Cliente = *c;
    // Without lines, ArrayDetalle and Count keep their defaults.
    if (withLines) {
        p.ArrayDetalle = loadDetalles(store, nuCarro);
        p.Count = qint32(p.ArrayDetalle.size());
    }
    return p;
}

TListaPedido listPedidos(Store& store, int nuEmpresa, const QDate& from, const QDate& to, int nuPaso)
{
    // Both dates are inclusive, a negative nuPaso means any step, and orders come back by date,
    // time and then number.
    QString sql = kPedidoColumns.select() + QStringLiteral(" WHERE NuEmpresa = ? AND Fecha >= ? AND Fecha <= ?");
    QVariantList values{nuEmpresa, storeDate(from), storeDate(to)};
    if (nuPaso >= 0) {
        sql += QStringLiteral(" AND NuPaso = ?");
        values.append(nuPaso);
    }
    sql += QStringLiteral(" ORDER BY Fecha, Hora, NuCarro");
    QSqlQuery q = store.exec(sql, values);
    TListaPedido list;
    // The cache key is the client and its normalized currency, because Saldo depends on the
    // currency: an order of client 7 in currency 3 shares the entry of client 7 in currency 2.
    QHash<QPair<int, int>, TCliente> clients;
    while (q.next()) {
        TPedido p = pedidoFrom(q);
        const QPair<int, int> key(p.NuCliente, p.NuMoneda == 1 ? 1 : 2);
        auto it = clients.find(key);
        if (it == clients.end()) {
            // A missing client is cached as an empty TCliente, so it is not looked up again.
            it = clients.insert(key, loadCliente(store, nuEmpresa, p.NuCliente, p.NuMoneda).value_or(TCliente{}));
        }
        p.Cliente = it.value();
        list.ArrayPedido.push_back(std::move(p));
    }
    // Count is the number of orders in the list.
    list.Count = qint32(list.ArrayPedido.size());
    return list;
}

} // namespace korvel::sandbox
