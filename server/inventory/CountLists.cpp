/*
 * Keeps inventory count lists in the listas_inv and listas_inv_mov tables. Every list lookup is
 * limited to the user's company. Each change first rereads the list inside the store transaction
 * and stops with a Spanish reason unless the list exists and is open. A count line must name one
 * of the product's five units together with that unit's factor. Listing the lines uses the same
 * unit-and-factor match to pick the unit's name and barcode.
 */
#include "server/inventory/CountLists.h"

#include "server/Access.h"
#include "server/Amounts.h"
#include "server/RecordRows.h"
#include "server/Store.h"
#include "server/TextHelpers.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace korvel::sandbox {
namespace {

constexpr int kMaxDescripcion = 50;
constexpr double kMaxQuantity = 1e9;

// A refusal has ok false, number 0 and no description.
CountAnswer refused(const QString& reason)
{
    CountAnswer a;
    a.reason = reason;
    return a;
}

struct ListRow {
    bool exists = false;
    bool open = false;
    QString descripcion;
};

const RowColumns kListas_InvColumns{"CountLists/listas_inv", "listas_inv", {"Descripcion", "Abierta"}};

// Another company's folio reads as absent. With no row, exists and open stay false, and only
// Abierta 1 counts as open.
ListRow listRow(Store& store, int company, int folio)
{
    ListRow r;
    QSqlQuery q = store.exec(kListas_InvColumns.select() + QStringLiteral(" WHERE NuListaInv = ? AND NuEmpresa = ?"),
                             {folio, company});
    const Row row(q, kListas_InvColumns);
    if (q.next()) {
        r.exists = true;
        r.descripcion = row[u"Descripcion"].toString();
        r.open = row[u"Abierta"].toInt() == 1;
    }
    return r;
}

// The list is there and takes changes, or the reason why not.
QString changeRefusal(const ListRow& list, int folio)
{
    if (!list.exists)
        return QStringLiteral("No existe la lista de inventario %1").arg(folio);
    if (!list.open)
        return QStringLiteral("La lista de inventario %1 está cerrada y no acepta cambios").arg(folio);
    return {};
}

} // namespace

CountAnswer newCountList(Store& store, const SessionUser& user, const QString& descripcion)
{
    // simplified() trims the text and collapses inner whitespace before the length check, so "
    // Pasillo   3 " is stored as "Pasillo 3" and counts 9 characters.
    const QString text = descripcion.simplified();
    if (text.isEmpty())
        return refused(QStringLiteral("Debe indicar la descripción de la lista"));
    if (text.size() > kMaxDescripcion)
        return refused(QStringLiteral("La descripción no puede pasar de %1 caracteres").arg(kMaxDescripcion));
    CountAnswer a;
    store.transaction([&] {
        store.exec(QStringLiteral("INSERT INTO listas_inv (NuEmpresa, NuAlmacen, Descripcion, Fecha, NuUser, Abierta)"
                                  " VALUES (?, ?, ?, ?, ?, 1)"),
                   {user.company, user.nuAlmacen, text, storeDateTime(QDateTime::currentDateTime()), user.nuUser});
        // Read in the same transaction right after the insert, last_insert_rowid is the new list's
        // folio.
        a.number = store.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    });
    a.ok = true;
    a.nombre = text;
    return a;
}

CountAnswer countListStatus(Store& store, const SessionUser& user, int folio)
{
    const ListRow list = listRow(store, user.company, folio);
    CountAnswer a;
    a.nombre = list.descripcion;
    a.reason = changeRefusal(list, folio);
    // number is the asked folio even when the list does not exist.
    a.ok = a.reason.isEmpty();
    a.number = folio;
    return a;
}

const RowColumns kProductosColumns{"CountLists/productos",
                                   "productos",
                                   {"ID", "NuUnidadMedida", "NuUnidadMedida2", "NuUnidadMedida3", "NuUnidadMedida4",
                                    "NuUnidadMedida5", "UXC2", "UXC3", "UXC4", "UXC5"}};

CountAnswer addCount(Store& store, const SessionUser& user, int folio, const QString& product, double quantity,
                     double factor, int unit)
{
    // Both amounts are checked before the store is read. A count of 0 is allowed, while the factor
    // must be positive and at least kMinQuantity; both stop at 1e9.
    const QString problem = amountProblem(quantity, QStringLiteral("La cantidad contada"),
                                          {AmountRule::Sign::NotNegative, 0, kMaxQuantity});
    if (!problem.isEmpty())
        return refused(problem);
    const QString factorProblem = amountProblem(factor, QStringLiteral("El factor de la unidad"),
                                                {AmountRule::Sign::Positive, kMinQuantity, kMaxQuantity});
    if (!factorProblem.isEmpty())
        return refused(factorProblem);
    const QString id = product.trimmed();
    CountAnswer a;
    store.transaction([&] {
        // The list is read inside the transaction, so the open state that is checked is the one
        // the insert runs under.
        const ListRow list = listRow(store, user.company, folio);
        a.reason = changeRefusal(list, folio);
        if (!a.reason.isEmpty())
            return;
        QSqlQuery p = store.exec(kProductosColumns.select() + QStringLiteral(" WHERE ID = ?"), {id});
        const Row pRow(p, kProductosColumns);
        // The product is found by its trimmed ID alone; an empty ID is refused as an unknown
        // product with an empty name.
        if (id.isEmpty() || !p.next()) {
            a.reason = QStringLiteral("No existe el producto %1").arg(id.left(40));
            return;
        }
        // The unit counted must be one of the product's, with its factor
        // (the base unit counts one by one).
        bool unitMatches = false;
        // The k-th unit pairs its unit number with factor 1 for k = 1 and with its UXC value
        // otherwise, and both must match. Take base unit 3 and second unit 7 with UXC2 12: unit 3
        // with factor 1 and unit 7 with factor 12 pass, and unit 7 with factor 10 is refused.
        for (int k = 1; k <= 5 && !unitMatches; ++k) {
            const double unitFactor = k == 1 ? 1.0 : pRow[numbered(u"UXC", k)].toDouble();
            unitMatches = pRow[numbered(u"NuUnidadMedida", k)].toInt() == unit && std::fabs(unitFactor - factor) < 1e-6;
        }
        if (!unitMatches) {
            a.reason = QStringLiteral("La unidad %1 con factor %2 no es una unidad del producto %3")
                           .arg(unit)
                           .arg(factor)
                           .arg(pRow[u"ID"].toString());
            return;
        }
        // The product's stored ID is written, and the quantity is kept as counted in its unit,
        // with the factor beside it rather than converted.
        store.exec(QStringLiteral("INSERT INTO listas_inv_mov (NuListaInv, ID, Cantidad, UXC, NuUnidad, Fecha, NuUser)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {folio, pRow[u"ID"].toString(), quantity, factor, unit, storeDateTime(QDateTime::currentDateTime()),
                    user.nuUser});
        a.number = store.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        a.ok = true;
        a.nombre = list.descripcion;
    });
    return a;
}

const RowColumns kListas_Inv_MovColumns{"CountLists/listas_inv_mov", "listas_inv_mov", {"Eliminado"}};

CountAnswer deleteCount(Store& store, const SessionUser& user, int folio, int movement)
{
    CountAnswer a;
    store.transaction([&] {
        const ListRow list = listRow(store, user.company, folio);
        a.reason = changeRefusal(list, folio);
        if (!a.reason.isEmpty())
            return;
        // Requiring NuListaInv to match means a movement of another list is refused, even if that
        // list is open.
        QSqlQuery q =
            store.exec(kListas_Inv_MovColumns.select() + QStringLiteral(" WHERE NuListaInv_Mov = ? AND NuListaInv = ?"),
                       {movement, folio});
        const Row row(q, kListas_Inv_MovColumns);
        if (!q.next()) {
            a.reason = QStringLiteral("El movimiento %1 no es de la lista %2").arg(movement).arg(folio);
            return;
        }
        if (row[u"Eliminado"].toInt() != 0) {
            a.reason = QStringLiteral("El movimiento %1 ya fue eliminado").arg(movement);
            return;
        }
        // Deletion only sets Eliminado, so countLines still returns the line.
        store.exec(QStringLiteral("UPDATE listas_inv_mov SET Eliminado = 1 WHERE NuListaInv_Mov = ?"), {movement});
        a.ok = true;
        a.number = movement;
        a.nombre = list.descripcion;
    });
    return a;
}

// The LEFT JOINs keep a line whose product or unit row is gone. Its names then come out as empty
// strings through IFNULL, and its unit columns come out null.
const RowColumns kListas_Inv_Mov2Columns{
    "CountLists/listas_inv_mov",
    "listas_inv_mov m LEFT JOIN productos p ON p.ID = m.ID LEFT JOIN unidades u ON u.NuUnidadMedida = m.NuUnidad",
    {"m.NuListaInv_Mov",
     "m.ID",
     "m.Cantidad",
     "m.UXC",
     "m.NuUnidad",
     "m.Eliminado",
     "IFNULL(p.Descripcion, '') AS Descripcion",
     "IFNULL(p.Modelo, '') AS Modelo",
     "IFNULL(p.Fabricante, '') AS Fabricante",
     "IFNULL(p.Detalle, '') AS Detalle",
     "p.NuUnidadMedida",
     "p.NuUnidadMedida2",
     "p.NuUnidadMedida3",
     "p.NuUnidadMedida4",
     "p.NuUnidadMedida5",
     "p.Unidad",
     "p.Unidad2",
     "p.Unidad3",
     "p.Unidad4",
     "p.Unidad5",
     "p.Barcode1",
     "p.Barcode2",
     "p.Barcode3",
     "p.Barcode4",
     "p.Barcode5",
     "p.UXC2",
     "p.UXC3",
     "p.UXC4",
     "p.UXC5",
     "IFNULL(u.Nombre, '') AS NombreUnidad"}};

TListaTomaInv countLines(Store& store, const SessionUser& user, int folio)
{
    TListaTomaInv out;
    // An unknown folio, or one of another company, returns before NuListaInv is set and with no
    // lines.
    if (!listRow(store, user.company, folio).exists)
        return out;
    out.NuListaInv = folio;
    QSqlQuery q = store.exec(kListas_Inv_Mov2Columns.select()
                                 + QStringLiteral(" WHERE m.NuListaInv = ? ORDER BY m.NuListaInv_Mov"),
                             {folio});
    const Row row(q, kListas_Inv_Mov2Columns);
    while (q.next()) {
        TTomaInv t;
        const int movement = row[u"NuListaInv_Mov"].toInt();
        t.NuListaInv_Mov = row[u"Eliminado"].toInt() != 0 ? -movement : movement;
        t.N123 = row[u"ID"].toString();
        t.Cantidad = row[u"Cantidad"].toDouble();
        t.UXC = row[u"UXC"].toDouble();
        t.NuUnidad = row[u"NuUnidad"].toInt();
        // A line whose product has no description shows its product ID instead.
        t.Descripcion = row[u"Descripcion"].toString().isEmpty() ? t.N123 : row[u"Descripcion"].toString();
        t.Modelo = row[u"Modelo"].toString();
        t.Fabricante = row[u"Fabricante"].toString();
        t.Detalle = row[u"Detalle"].toString();
        // The product's own name and barcode of the unit counted (same number and factor).
        for (int k = 1; k <= 5; ++k) {
            const double unitFactor = k == 1 ? 1.0 : row[numbered(u"UXC", k)].toDouble();
            // The first unit whose number and factor both match the line gives the unit name and
            // barcode. A unit number that matches with another factor does not count.
            if (row[numbered(u"NuUnidadMedida", k)].toInt() == t.NuUnidad && std::fabs(unitFactor - t.UXC) < 1e-6) {
                t.Unidad = row[numbered(u"Unidad", k)].toString();
                t.BarCode = row[QStringLiteral("Barcode%1").arg(k)].toString();
                break;
            }
        }
        // With no matching unit on the product, the name comes from the unidades table, or is
        // empty if that row is missing too.
        if (t.Unidad.isEmpty())
            t.Unidad = row[u"NombreUnidad"].toString();
        out.ArrayTomaInv.push_back(t);
    }
    out.Count = qint32(out.ArrayTomaInv.size());
    return out;
}

} // namespace korvel::sandbox
