/*
 * Reads and resolves the price authorization requests kept in autorizaciones_precio.
 * listAuthorizations joins each request to its order, client, product and requesting user and
 * turns the rows into the service's list type, filtered by state and, for decided requests, by the
 * day of resolution. decidePrice takes the newest pending request of one order line and records
 * the decision. On a denial it also recomputes the line at the list price under the company's tax
 * options. All its writes and the refresh of the order header share one store transaction.
 * dateFromMonthFirst turns month-first text into a QDate.
 */
#include "server/orders/PriceAuthorization.h"

#include "server/Access.h"
#include "server/RecordRows.h"
#include "server/SandboxFault.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/orders/Company.h"
#include "server/orders/OrderMath.h"
#include "server/orders/OrderRecords.h"
#include "server/orders/OrderWriter.h"

#include <QDateTime>
#include <QSqlQuery>

namespace korvel::sandbox {

// Splits on '/' and needs exactly three numeric parts, so single digits such as "3/5/2024" pass;
// out-of-range values such as "13/01/2024" reach QDate and give an invalid date.
QDate dateFromMonthFirst(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    bool okM = false, okD = false, okY = false;
    const int m = parts[0].toInt(&okM);
    const int d = parts[1].toInt(&okD);
    const int y = parts[2].toInt(&okY);
    // The four-digit rule rejects "03/05/24" instead of reading it as the year 24.
    if (!okM || !okD || !okY || parts[2].size() != 4)
        return {};
    return QDate(y, m, d);
}

// The LEFT JOINs keep requests whose client, product or requesting user has no row; IFNULL then
// gives empty text, or the raw product number in place of its description.
const RowColumns kAutorizaciones_Precio2Columns{
    "PriceAuthorization/autorizaciones_precio",
    "autorizaciones_precio a JOIN carros c ON c.NuCarro = a.NuCarro LEFT JOIN clientes cl ON cl.NuClienteKorvel = "
    "c.NuCliente LEFT JOIN productos p ON p.ID = a.NuProducto LEFT JOIN usuarios u ON u.NuUser = a.NuUserSolicita",
    {"a.Solicitud", "IFNULL(cl.Nombre, '') AS Cliente", "IFNULL(p.Descripcion, a.NuProducto) AS Producto",
     "a.NuProducto", "IFNULL(u.Nombre, '') AS Vendedor", "a.Precio", "a.Pacto", "a.NuMoneda", "a.Unidad",
     "IFNULL(p.Unidad, '') AS UnidadPpal", "a.Cantidad", "a.VUnidades", "a.NuCarro", "a.NuCarro_Mov"}};

// Tipo 1 gives pending ('R') requests on orders not in steps 5 to 7, which stepText in
// SaleProcessing.cpp calls cancelled; 2 gives denials of either letter resolved on `day`; any
// other value, 3 included, gives approvals resolved on `day`.
TListaAutorizaPrecio listAuthorizations(Store& store, int nuEmpresa, int tipo, const QDate& day)
{
    QString where;
    QVariantList values{nuEmpresa};
    if (tipo == 1) {
        where = QStringLiteral(" AND a.Estado = 'R' AND c.NuPaso NOT IN (5, 6, 7)");
    } else {
        where = tipo == 2 ? QStringLiteral(" AND a.Estado IN ('D', 'd')") : QStringLiteral(" AND a.Estado = 'A'");
        where += QStringLiteral(" AND substr(a.Resolucion, 1, 10) = ?");
        values.append(storeDate(day));
    }
    // NuAutorizacion breaks ties between requests with the same timestamp, so the order is stable.
    QSqlQuery q = store.exec(kAutorizaciones_Precio2Columns.select() + QStringLiteral(" WHERE a.NuEmpresa = ?") + where
                                 + QStringLiteral(" ORDER BY a.Solicitud, a.NuAutorizacion"),
                             values);
    // The Row is bound to the query once, before the loop, and reads each current record through
    // it.
    const Row row(q, kAutorizaciones_Precio2Columns);
    TListaAutorizaPrecio list;
    while (q.next()) {
        TAutorizaPrecio a;
        a.Solicitud = xsDateTimeFromStore(row[u"Solicitud"].toString());
        a.Cliente = row[u"Cliente"].toString();
        a.Producto = row[u"Producto"].toString();
        // N123 receives the raw product number, while Producto carries the description, or the
        // same number when the product has no catalogue row.
        a.N123 = row[u"NuProducto"].toString();
        a.Vendedor = row[u"Vendedor"].toString();
        a.Precio = row[u"Precio"].toDouble();
        a.Pacto = row[u"Pacto"].toDouble();
        a.Moneda = currencyCode(row[u"NuMoneda"].toInt());
        a.Unidad = row[u"Unidad"].toString();
        a.UnidadPpal = row[u"UnidadPpal"].toString();
        a.Cantidad = row[u"Cantidad"].toDouble();
        a.VUnidades = row[u"VUnidades"].toDouble();
        // Pieces in base units: 3 boxes of 12 give 36.
        a.Piezas = a.Cantidad * a.VUnidades;
        a.NuCarro = row[u"NuCarro"].toInt();
        a.NuCarro_Mov = row[u"NuCarro_Mov"].toInt();
        list.ArrayAutorizaPrecio.push_back(std::move(a));
    }
    list.Count = qint32(list.ArrayAutorizaPrecio.size());
    return list;
}

// The list price saved with the request, used if it is denied, and the order's step, which decides
// whether "D" reopens it.
const RowColumns kAutorizaciones_PrecioColumns{"PriceAuthorization/autorizaciones_precio",
                                               "autorizaciones_precio a JOIN carros c ON c.NuCarro = a.NuCarro",
                                               {"a.NuAutorizacion", "a.PrecioLista", "c.NuPaso"}};

const RowColumns kCarros_MovColumns{
    "PriceAuthorization/carros_mov", "carros_mov", {"Precio", "Cantidad", "TasaIVA", "TasaIEPS", "TasaTasa2", "IEPS"}};

// The decision text is checked before anything is read, and a refusal writes nothing. Approval
// keeps the line's price. Both denials restore the list price, and only "D" also sends an open
// order back to step 0.
bool decidePrice(Store& store, const SessionUser& user, int nuCarro, int nuCarroMov, const QString& auth,
                 QString* reason)
{
    if (auth != u"A" && auth != u"D" && auth != u"d") {
        *reason = QStringLiteral("Decisión inválida: \"%1\" (A autoriza, D o d deniega)").arg(auth);
        return false;
    }
    // With several pending requests on one line, DESC makes only the newest one decided; the
    // others stay pending.
    QSqlQuery q = store.exec(kAutorizaciones_PrecioColumns.select()
                                 + QStringLiteral(" WHERE a.NuCarro = ? AND a.NuCarro_Mov = ? AND a.NuEmpresa = ? AND "
                                                  "a.Estado = 'R' ORDER BY a.NuAutorizacion DESC"),
                             {nuCarro, nuCarroMov, user.company});
    const Row row(q, kAutorizaciones_PrecioColumns);
    if (!q.next()) {
        *reason = QStringLiteral("No hay una solicitud de precio pendiente del pedido %1, renglón %2")
                      .arg(nuCarro)
                      .arg(nuCarroMov);
        return false;
    }
    const int nuAutorizacion = row[u"NuAutorizacion"].toInt();
    const double precioLista = row[u"PrecioLista"].toDouble();
    const int paso = row[u"NuPaso"].toInt();
    // One timestamp serves the request and the line, so their resolution times match.
    const QString now = storeDateTime(QDateTime::currentDateTime());
    const CompanyInfo company = loadCompany(store, user.company);
    // The request's state, the line and the header totals change together inside this transaction.
    store.transaction([&] {
        store.exec(QStringLiteral("UPDATE autorizaciones_precio SET Estado = ?, Resolucion = ?, NuUserResuelve = ?"
                                  " WHERE NuAutorizacion = ?"),
                   {auth, now, user.nuUser, nuAutorizacion});
        if (auth == u"A") {
            store.exec(QStringLiteral("UPDATE carros_mov SET REQ_AUTH = 'A', FECHA_AUTH = ?, NUUSER_AUTH = ?"
                                      " WHERE NuCarro_Mov = ?"),
                       {now, user.nuUser, nuCarroMov});
        } else {
            // The line goes back to the list price, its amounts with it.
            QSqlQuery l =
                store.exec(kCarros_MovColumns.select() + QStringLiteral(" WHERE NuCarro_Mov = ?"), {nuCarroMov});
            const Row lRow(l, kCarros_MovColumns);
            // With no line row left, only the request is marked and the totals are refreshed.
            if (l.next()) {
                TDetalle d;
                // Without a recorded list price the line keeps its price, but its amounts are
                // still recomputed and PrecioPacto is cleared.
                d.Precio = precioLista > 0 ? precioLista : lRow[u"Precio"].toDouble();
                d.Cantidad = lRow[u"Cantidad"].toDouble();
                d.TasaIVA = lRow[u"TasaIVA"].toDouble();
                d.TasaIEPS = lRow[u"TasaIEPS"].toDouble();
                d.TasaTasa2 = lRow[u"TasaTasa2"].toDouble();
                d.IEPS = lRow[u"IEPS"].toDouble();
                // calcularDetalle sets the SubTotal, IVA, IEPS, Total_Tasa2 and Total written
                // next, from the price, the quantity and the line's rates.
                calcularDetalle(d, company.taxes);
                store.exec(
                    QStringLiteral("UPDATE carros_mov SET REQ_AUTH = 'D', FECHA_AUTH = ?, NUUSER_AUTH = ?,"
                                   " Precio = ?, PrecioPacto = 0, SubTotal = ?, IVA = ?, IEPS = ?, Total_Tasa2 = ?,"
                                   " Total = ? WHERE NuCarro_Mov = ?"),
                    {now, user.nuUser, d.Precio, d.SubTotal, d.IVA, d.IEPS, d.Total_Tasa2, d.Total, nuCarroMov});
            }
            // Steps 1, 3, 4, 8 and 9 (in process, denied, error, local capture, quotation) count
            // as open; steps 0, 2 and 5 to 7 are left unchanged.
            const bool open = paso == 1 || paso == 3 || paso == 4 || paso == 8 || paso == 9;
            if (auth == u"D" && open)
                store.exec(QStringLiteral("UPDATE carros SET NuPaso = 0 WHERE NuCarro = ?"), {nuCarro});
        }
        // Runs after both approval and denial, so the header's totals and authorization mark
        // follow the lines just written.
        refreshOrderTotals(store, nuCarro);
    });
    return true;
}

} // namespace korvel::sandbox
