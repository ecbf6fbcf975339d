// A product's recent purchases at one branch and its recent sales to one
// client, newest first, at most Max records.

#include "server/Access.h"
#include "server/Operations.h"
#include "server/RecordRows.h"
#include "server/Sandbox.h"
#include "server/SandboxFault.h"
#include "server/TextHelpers.h"
#include "server/collections/CobranzaRecords.h"
#include "server/statistics/Branches.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvel::sandbox {
namespace {

constexpr int kMaxRecords = 500;

// Zero or a negative Max is refused with a fault, and larger values are capped. For example 20
// stays 20 and 800 becomes 500.
int boundedMax(int max)
{
    if (max < 1)
        throw SandboxFault(QStringLiteral("El número de registros debe ser mayor a cero"));
    return std::min(max, kMaxRecords);
}

// An empty or unparseable stored date gives nullopt, so the record carries no Fecha. A valid one
// is returned without a zone.
std::optional<XsDateTime> when(const QString& stored)
{
    const QDateTime value = dateTimeFromStore(stored);
    if (!value.isValid())
        return std::nullopt;
    return XsDateTime{value.date(), value.time(), XsZone::none()};
}

// Count is always set from the array size and is called on every exit, including the empty answer
// for client 0.
void finish(TListaCompras& list)
{
    list.Count = qint32(list.ArrayCompras.size());
}

// Tipo 5 gives "T", tipo 6 gives "R" and any other tipo gives "F". The serie and folio are joined
// with no separator, so tipo 5, serie "A" and folio 12 give "T A12".
QString saleFolio(int tipo, const QString& serie, int folio)
{
    const QString letter = tipo == 5 ? QStringLiteral("T") : tipo == 6 ? QStringLiteral("R") : QStringLiteral("F");
    return letter + u' ' + serie + QString::number(folio);
}

} // namespace

// Rows are read by column name through Row. Each sale movement is joined to its sale and the
// sale's client, so a sale whose client row is missing yields no record.
const RowColumns kVentas_MovColumns{
    "HistoryOperations/ventas_mov",
    "ventas_mov m JOIN ventas v ON v.FolioVenta = m.FolioVenta JOIN clientes c ON c.NuClienteKorvel = v.NuCliente",
    {"v.FolioVenta", "v.NuMoneda", "v.Tipo", "v.Serie", "v.Folio", "v.Fecha", "c.Nombre", "m.Unidad", "m.ValorUnitario",
     "m.Importe", "m.Descuento", "m.Total", "m.Cantidad", "v.TipoCambio"}};

// The supplier join is a LEFT JOIN wrapped in IFNULL, so a purchase without a matching supplier is
// still listed, with an empty Proveedor.
const RowColumns kCompras_MovColumns{
    "HistoryOperations/compras_mov",
    "compras_mov m JOIN compras c ON c.NuCompra = m.NuCompra LEFT JOIN proveedores p ON p.NuProveedor = c.NuProveedor",
    {"c.NuCompra", "c.NuMoneda", "c.Folio", "c.Fecha", "IFNULL(p.Nombre, '') AS Proveedor", "m.Unidad", "m.Costo",
     "m.CostoImp", "m.SubTotal", "m.Cant", "c.TC"}};

void registerHistoryOperations(Sandbox& sandbox)
{
    Sandbox* sb = &sandbox;
    auto& registry = sandbox.operations();

    registry.on<ops::GM_HistorialComprasXSuc>(
        [sb](const ops::GM_HistorialComprasXSuc::Request& rq, ops::GM_HistorialComprasXSuc::Response& rs) {
            // The session user is only checked here; the company filter comes from the branch
            // chosen by Sucursal, not from the user.
            requireUser(*sb, rq.User, rq.Pass);
            const int max = boundedMax(rq.Max);
            const Branch& branch = branchAt(branches(*sb), rq.Sucursal);
            // Records are ordered newest first, and the movement number breaks ties within the
            // same date. The product ID is trimmed and the capped max is bound to LIMIT.
            QSqlQuery q = sb->store().exec(
                kCompras_MovColumns.select()
                    + QStringLiteral(
                        " WHERE c.NuEmpresa = ? AND m.ID = ? ORDER BY c.Fecha DESC, m.NuCompra_Mov DESC LIMIT ?"),
                {branch.company, rq.N123.trimmed(), max});
            const Row row(q, kCompras_MovColumns);
            while (q.next()) {
                TCompras c;
                c.NuCompra = row[u"NuCompra"].toInt();
                c.NuMoneda = row[u"NuMoneda"].toInt();
                c.Folio = row[u"Folio"].toString();
                c.Fecha = when(row[u"Fecha"].toString());
                c.Proveedor = row[u"Proveedor"].toString();
                c.Unidad = row[u"Unidad"].toString();
                c.Costo = row[u"Costo"].toDouble();
                c.CostoImp = row[u"CostoImp"].toDouble();
                c.SubTotal = row[u"SubTotal"].toDouble();
                c.Cant = row[u"Cant"].toDouble();
                // Pesos (NuMoneda 1) always report TC 1.0, whatever rate is stored.
                c.TC = c.NuMoneda == 1 ? 1.0 : row[u"TC"].toDouble();
                rs.result.ArrayCompras.push_back(c);
            }
            finish(rs.result);
        });

    // Sales records use the purchase record: the client in Proveedor, the
    // sale document in Folio, the unit price before taxes in Costo and with
    // taxes in CostoImp, the sale folio in NuCompra.
    registry.on<ops::GM_HistorialVentas>(
        [sb](const ops::GM_HistorialVentas::Request& rq, ops::GM_HistorialVentas::Response& rs) {
            const SessionUser user = requireUser(*sb, rq.User, rq.Pass);
            const int max = boundedMax(rq.Max);
            // Client 0 answers an empty list without checking the client, but only after Max has
            // passed validation.
            if (rq.NuCliente == 0) {
                finish(rs.result);
                return;
            }
            requireClient(sb->store(), user.company, rq.NuCliente);
            QSqlQuery q =
                sb->store().exec(kVentas_MovColumns.select()
                                     + QStringLiteral(" WHERE v.NuEmpresa = ? AND v.NuCliente = ? AND v.Cancelada = 0 "
                                                      "AND m.ID = ? ORDER BY v.Fecha DESC, m.NuVenta_Mov DESC LIMIT ?"),
                                 {user.company, rq.NuCliente, rq.N123.trimmed(), max});
            const Row row(q, kVentas_MovColumns);
            while (q.next()) {
                TCompras c;
                c.NuCompra = row[u"FolioVenta"].toInt();
                c.NuMoneda = row[u"NuMoneda"].toInt();
                c.Folio = saleFolio(row[u"Tipo"].toInt(), row[u"Serie"].toString(), row[u"Folio"].toInt());
                c.Fecha = when(row[u"Fecha"].toString());
                c.Proveedor = row[u"Nombre"].toString();
                c.Unidad = row[u"Unidad"].toString();
                const double cantidad = row[u"Cantidad"].toDouble();
                const double neto = row[u"Importe"].toDouble() - row[u"Descuento"].toDouble();
                // The unit price is (Importe − Descuento) / Cantidad. Importe 100, Descuento 10
                // and Cantidad 3 give Costo 30; Total 116 gives CostoImp 38.67. With zero or
                // negative quantity, Costo falls back to ValorUnitario and CostoImp equals Costo.
                c.Costo = cantidad > 0 ? neto / cantidad : row[u"ValorUnitario"].toDouble();
                c.CostoImp = cantidad > 0 ? row[u"Total"].toDouble() / cantidad : c.Costo;
                // SubTotal is the line's net amount after the discount and before taxes, not a
                // unit amount.
                c.SubTotal = neto;
                c.Cant = cantidad;
                c.TC = c.NuMoneda == 1 ? 1.0 : row[u"TipoCambio"].toDouble();
                rs.result.ArrayCompras.push_back(c);
            }
            finish(rs.result);
        });
}

} // namespace korvel::sandbox
