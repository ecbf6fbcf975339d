/*
 * Builds the client account lists that the collections code returns as TListaCobranza: a client's
 * open documents in one currency, its sales merged with its account movements, and its payments
 * received. Each query is a RowColumns select plus a WHERE clause. It is read through a Row bound
 * to the same column set and turned into TCobranza records one row at a time. finish then sets
 * Count from the array size, so each list function calls it last. Dates arrive from the store as
 * text and pass through dateTimeValue, so blank or unreadable dates stay empty.
 */
#include "server/collections/CobranzaRecords.h"

#include "server/RecordRows.h"
#include "server/SandboxFault.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/collections/PaymentForms.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvel::sandbox {
namespace {

// Returns no value for blank text or for text that dateTimeFromStore cannot turn into a valid
// QDateTime, so a missing date stays absent instead of becoming an invalid one; a parsed value is
// given no zone.
std::optional<XsDateTime> dateTimeValue(const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return std::nullopt;
    const QDateTime value = dateTimeFromStore(stored);
    if (!value.isValid())
        return std::nullopt;
    return XsDateTime{value.date(), value.time(), XsZone::none()};
}

// Count must equal the array length; calling this before the last push_back would leave it short.
void finish(TListaCobranza& list)
{
    list.Count = qint32(list.ArrayCobranza.size());
}

// The account documents of a client as TCobranza records.
const RowColumns kMovementColumns{"CobranzaRecords/cliente_movs",
                                  "cliente_movs m",
                                  {"m.NuCliente_Mov", "m.Tipo", "m.NuPedido", "m.Fecha", "m.FechaVence",
                                   "m.Descripcion", "m.FolioUnico", "m.SerieFactura", "m.FolioFactura", "m.SerieTicket",
                                   "m.FolioTicket", "m.SerieRemision", "m.FolioRemision", "m.ImporteOriginal",
                                   "m.ImporteDeuda", "m.UUID", "m.Facilidad271", "m.PagoFacilidad271"}};

// Reads columns by the aliases of kMovementColumns, so the row must come from a query selected
// with that column set. Fecha, FechaVence and PagoFacilidad271 go through dateTimeValue, and any
// of them may be empty.
TCobranza movementRecord(const Row& row)
{
    TCobranza c;
    c.NuCliente_Mov = row.toInt(u"NuCliente_Mov");
    c.Tipo = row.toInt(u"Tipo");
    c.NuPedido = row.toInt(u"NuPedido");
    c.Fecha = dateTimeValue(row.text(u"Fecha"));
    c.FechaVence = dateTimeValue(row.text(u"FechaVence"));
    c.Descripcion = row.text(u"Descripcion");
    c.FolioUnico = row.text(u"FolioUnico");
    c.SerieFactura = row.text(u"SerieFactura");
    c.FolioFactura = row.toInt(u"FolioFactura");
    c.SerieTicket = row.text(u"SerieTicket");
    c.FolioTicket = row.toInt(u"FolioTicket");
    c.SerieRemision = row.text(u"SerieRemision");
    c.FolioRemision = row.toInt(u"FolioRemision");
    c.ImporteOriginal = row.toDouble(u"ImporteOriginal");
    c.ImporteDeuda = row.toDouble(u"ImporteDeuda");
    c.UUID = row.text(u"UUID");
    c.Facilidad271 = row.text(u"Facilidad271");
    c.PagoFacilidad271 = dateTimeValue(row.text(u"PagoFacilidad271"));
    return c;
}

// Tipo 5 is a ticket, 6 a remisión and any other value a factura. saleDocuments uses the same
// split to choose which series and folio fields a sale fills.
QString saleKindText(int tipo)
{
    switch (tipo) {
    case 5: return QStringLiteral("Ticket");
    case 6: return QStringLiteral("Remisión");
    default: return QStringLiteral("Factura");
    }
}

} // namespace

void requireClient(Store& store, int company, int client)
{
    // Counts the clients that match both the number and the company, so a client that exists only
    // in another company is refused too.
    const int found =
        store
            .scalar(QStringLiteral("SELECT COUNT(*) FROM clientes WHERE NuClienteKorvel = ? AND NuEmpresa = ?"),
                    {client, company})
            .toInt();
    if (found == 0)
        throw SandboxFault(QStringLiteral("El cliente %1 no existe").arg(client));
}

// The first positive folio wins, in the order factura, ticket, remisión. For example, SerieFactura
// "A" with FolioFactura 12 gives "F A12" even when a ticket folio is also set. With no folio the
// text is FolioUnico, and when that is empty it is "Mov " followed by the movement number.
QString documentFolioText(const TCobranza& d)
{
    if (d.FolioFactura > 0)
        return QStringLiteral("F %1%2").arg(d.SerieFactura).arg(d.FolioFactura);
    if (d.FolioTicket > 0)
        return QStringLiteral("T %1%2").arg(d.SerieTicket).arg(d.FolioTicket);
    if (d.FolioRemision > 0)
        return QStringLiteral("R %1%2").arg(d.SerieRemision).arg(d.FolioRemision);
    return d.FolioUnico.isEmpty() ? QStringLiteral("Mov %1").arg(d.NuCliente_Mov) : d.FolioUnico;
}

TListaCobranza openDocuments(Store& store, int company, int client, int currency)
{
    TListaCobranza list;
    // Half a cent (0.005) is the threshold for still owing, so balances left at rounding
    // remainders are not listed. The oldest due date comes first, then the oldest date, then the
    // lowest movement number.
    QSqlQuery q = store.exec(kMovementColumns.select()
                                 + QStringLiteral(" WHERE m.NuEmpresa = ? AND m.NuCliente = ? AND m.NuMoneda = ?"
                                                  " AND m.ImporteDeuda >= 0.005"
                                                  " ORDER BY m.FechaVence, m.Fecha, m.NuCliente_Mov"),
                             {company, client, currency});
    const Row row(q, kMovementColumns);
    while (q.next())
        list.ArrayCobranza.push_back(movementRecord(row));
    finish(list);
    return list;
}

const RowColumns kVentasColumns{"CobranzaRecords/ventas",
                                "ventas v LEFT JOIN timbres t ON t.NuTimbre = v.NuTimbre LEFT JOIN cliente_movs m ON "
                                "m.FolioVenta = v.FolioVenta AND m.NuEmpresa = v.NuEmpresa",
                                {"v.FolioVenta", "v.Tipo", "v.Serie", "v.Folio", "v.Fecha", "v.Total", "v.Credito",
                                 "IFNULL(t.UUID, '') AS UUID", "IFNULL(m.NuCliente_Mov, 0) AS NuCliente_Mov",
                                 "IFNULL(m.FechaVence, '') AS FechaVence", "IFNULL(m.ImporteDeuda, 0) AS ImporteDeuda",
                                 "IFNULL(m.Descripcion, '') AS Descripcion", "IFNULL(m.FolioUnico, '') AS FolioUnico",
                                 "IFNULL(m.Facilidad271, '') AS Facilidad271",
                                 "IFNULL(m.PagoFacilidad271, '') AS PagoFacilidad271"}};

// Merges two sources into one list, newest first. The first is each non-cancelled sale, with its
// account movement joined in when there is one. The second is the movements whose FolioVenta is 0
// or names no sale in ventas.
TListaCobranza saleDocuments(Store& store, int company, int client)
{
    TListaCobranza list;
    // Sales, with their account document when they were sold on account.
    QSqlQuery q = store.exec(kVentasColumns.select()
                                 + QStringLiteral(" WHERE v.NuEmpresa = ? AND v.NuCliente = ? AND v.Cancelada = 0"),
                             {company, client});
    const Row row(q, kVentasColumns);
    // Keeps the raw stored Fecha text beside each record, so the sort below compares that text
    // rather than the parsed date.
    struct Dated {
        QString fecha;
        TCobranza record;
    };
    QList<Dated> rows;
    while (q.next()) {
        TCobranza c;
        const int tipo = row[u"Tipo"].toInt();
        const QString serie = row[u"Serie"].toString();
        const int folio = row[u"Folio"].toInt();
        // The sale kind decides which folio pair is filled, mirroring saleKindText;
        // documentFolioText later prefixes it with F, T or R.
        if (tipo == 5) {
            c.SerieTicket = serie;
            c.FolioTicket = folio;
        } else if (tipo == 6) {
            c.SerieRemision = serie;
            c.FolioRemision = folio;
        } else {
            c.SerieFactura = serie;
            c.FolioFactura = folio;
        }
        c.NuPedido = row[u"FolioVenta"].toInt();
        // Every sale is reported as Tipo 1, whatever its kind; the kind survives only in which
        // folio fields are set.
        c.Tipo = 1;
        const QString fecha = row[u"Fecha"].toString();
        c.Fecha = dateTimeValue(fecha);
        const QString vence = row[u"FechaVence"].toString();
        // A sale with no movement gets '' from the IFNULL, so its due date falls back to the sale
        // date.
        c.FechaVence = dateTimeValue(vence.isEmpty() ? fecha : vence);
        c.ImporteOriginal = row[u"Total"].toDouble();
        c.UUID = row[u"UUID"].toString();
        // The IFNULL defaults give a sale without a movement movement number 0 and a debt of 0.
        c.NuCliente_Mov = row[u"NuCliente_Mov"].toInt();
        c.ImporteDeuda = row[u"ImporteDeuda"].toDouble();
        const QString descripcion = row[u"Descripcion"].toString();
        // A movement description is used when there is one. Otherwise the text is built from the
        // kind and Credito: tipo 5 with Credito 0 gives "Ticket de contado", and tipo 1 with
        // Credito 1 gives "Factura a crédito".
        c.Descripcion = descripcion.isEmpty() ? saleKindText(tipo)
                + (row[u"Credito"].toInt() ? QStringLiteral(" a crédito") : QStringLiteral(" de contado"))
                                              : descripcion;
        c.FolioUnico = row[u"FolioUnico"].toString();
        c.Facilidad271 = row[u"Facilidad271"].toString();
        c.PagoFacilidad271 = dateTimeValue(row[u"PagoFacilidad271"].toString());
        rows.append({fecha, c});
    }
    // Opening balances and account documents whose sale is not on file.
    QSqlQuery o =
        store.exec(kMovementColumns.select()
                       + QStringLiteral(" WHERE m.NuEmpresa = ? AND m.NuCliente = ? AND (m.FolioVenta = 0 OR NOT EXISTS"
                                        " (SELECT 1 FROM ventas v WHERE v.FolioVenta = m.FolioVenta))"),
                   {company, client});
    const Row oRow(o, kMovementColumns);
    while (o.next()) {
        TCobranza c = movementRecord(oRow);
        // NuPedido 0 marks these records as linked to no sale, and it also sorts them after sales
        // with the same date.
        c.NuPedido = 0;
        rows.append({oRow.text(u"Fecha"), c});
    }
    // Newest Fecha first, then the higher NuPedido first. stable_sort keeps the read order for
    // full ties, such as two movements with the same date and NuPedido 0, which keep their query
    // order after the sales.
    std::stable_sort(rows.begin(), rows.end(), [](const Dated& a, const Dated& b) {
        if (a.fecha != b.fecha)
            return a.fecha > b.fecha;
        return a.record.NuPedido > b.record.NuPedido;
    });
    for (const Dated& d : rows)
        list.ArrayCobranza.push_back(d.record);
    finish(list);
    return list;
}

const RowColumns kAbonosColumns{"CobranzaRecords/abonos",
                                "abonos a LEFT JOIN timbres t ON t.NuTimbre = a.NuTimbre",
                                {"a.NuAbono", "a.SerieCobranza", "a.FolioAbono", "a.FolioInterno", "a.FechaPago",
                                 "a.Importe", "a.MetodoPagoCob", "a.Descripcion", "a.NumOperacion", "a.Cancelado",
                                 "IFNULL(t.UUID, '') AS UUID", "a.NuMoneda"}};

// Lists every abono of the client, cancelled ones included, newest payment date first, as Tipo 3
// records. Cancelled abonos are marked only in their description.
TListaCobranza payments(Store& store, int company, int client)
{
    TListaCobranza list;
    QSqlQuery q = store.exec(
        kAbonosColumns.select()
            + QStringLiteral(" WHERE a.NuEmpresa = ? AND a.NuCliente = ? ORDER BY a.FechaPago DESC, a.NuAbono DESC"),
        {company, client});
    const Row row(q, kAbonosColumns);
    while (q.next()) {
        TCobranza c;
        // The abono number is placed in NuCliente_Mov, and the collection series and folio fill
        // both the factura and the cobranza fields.
        c.NuCliente_Mov = row[u"NuAbono"].toInt();
        c.SerieFactura = row[u"SerieCobranza"].toString();
        c.FolioFactura = row[u"FolioAbono"].toInt();
        c.SerieCobranza = c.SerieFactura;
        c.FolioCobranza = c.FolioFactura;
        c.FolioUnico = QString::number(row[u"FolioInterno"].toInt());
        c.Fecha = dateTimeValue(row[u"FechaPago"].toString());
        // A payment has no due date, so FechaVence repeats the payment date.
        c.FechaVence = c.Fecha;
        c.ImporteOriginal = row[u"Importe"].toDouble();
        c.Tipo = 3;
        c.UUID = row[u"UUID"].toString();
        // The description grows in a fixed order: stored text, method name (only for a known
        // method code), " USD" for any currency other than 1, the operation number, then the
        // cancel mark. Trimming removes the leading space when the stored text is empty; for
        // example, an empty description, an unknown method, currency 2 and operation "77" give
        // "USD Op. 77".
        const auto method = collectionMethod(row[u"MetodoPagoCob"].toString());
        QString text = row[u"Descripcion"].toString();
        if (method)
            text += QStringLiteral(" ") + collectionMethodName(*method);
        if (row[u"NuMoneda"].toInt() != 1)
            text += QStringLiteral(" USD");
        const QString operacion = row[u"NumOperacion"].toString();
        if (!operacion.isEmpty())
            text += QStringLiteral(" Op. ") + operacion;
        if (row[u"Cancelado"].toInt() != 0)
            text += QStringLiteral(" (CANCELADO)");
        c.Descripcion = text.trimmed();
        list.ArrayCobranza.push_back(c);
    }
    finish(list);
    return list;
}

} // namespace korvel::sandbox
