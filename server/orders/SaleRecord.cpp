/*
 * Turns typed or scanned text into an OperationFolio and looks up the sale it names.
 * readOperationFolio decides between a UUID and a numeric folio; findSale turns that kind into a
 * WHERE clause over ventas joined to timbres and copies the first matching row into a SaleHead.
 */
#include "server/orders/SaleRecord.h"

#include "server/RecordRows.h"
#include "server/Store.h"
#include "server/TextHelpers.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace korvel::sandbox {

OperationFolio readOperationFolio(const QString& text)
{
    OperationFolio out;
    const QString t = text.trimmed();
    // The UUID search is not anchored, so a UUID anywhere in the text is found and wins over the
    // numeric form; it is stored uppercased.
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    const QRegularExpressionMatch m = uuid.match(t);
    if (m.hasMatch()) {
        out.kind = OperationFolio::Uuid;
        out.uuid = m.captured(0).toUpper();
        return out;
    }
    // Leading zeros are dropped and anything from an ampersand on is ignored: "00123&x=1" gives
    // 123. Nine digits always fit an int, and "0" or "000" stays Invalid because v must be
    // positive.
    static const QRegularExpression number(QStringLiteral("^0*([0-9]{1,9})(&.*)?$"));
    const QRegularExpressionMatch n = number.match(t);
    if (n.hasMatch()) {
        bool ok = false;
        const int v = n.captured(1).toInt(&ok);
        if (ok && v > 0) {
            out.kind = OperationFolio::Number;
            out.folioVenta = v;
        }
    }
    return out;
}

// The LEFT JOIN keeps sales without a timbre; for them Timbrado is 0 and a UUID lookup cannot
// match them.
const RowColumns kVentasColumns{"SaleRecord/ventas",
                                "ventas v LEFT JOIN timbres t ON t.NuTimbre = v.NuTimbre",
                                {"v.FolioVenta", "v.NuEmpresa", "v.Tipo", "v.Origen", "v.EstatusEntrega", "v.Cancelada",
                                 "v.NuTimbre IS NOT NULL AS Timbrado", "v.NuCarro"}};

std::optional<SaleHead> findSale(Store& store, const OperationFolio& folio)
{
    QString where;
    QVariant key;
    if (folio.kind == OperationFolio::Number) {
        where = QStringLiteral("v.FolioVenta = ?");
        key = folio.folioVenta;
    } else if (folio.kind == OperationFolio::Uuid) {
        where = QStringLiteral("t.UUID = ?");
        key = folio.uuid;
    } else {
        // An Invalid folio never reaches the store.
        return std::nullopt;
    }
    QSqlQuery q = store.exec(kVentasColumns.select() + QStringLiteral(" WHERE ") + where, {key});
    const Row row(q, kVentasColumns);
    if (!q.next())
        return std::nullopt;
    SaleHead s;
    s.folioVenta = row[u"FolioVenta"].toInt();
    s.nuEmpresa = row[u"NuEmpresa"].toInt();
    s.tipo = row[u"Tipo"].toInt();
    s.origen = row[u"Origen"].toString();
    s.estatusEntrega = row[u"EstatusEntrega"].toInt();
    s.cancelada = row[u"Cancelada"].toInt() != 0;
    s.timbrada = row[u"Timbrado"].toInt() != 0;
    s.nuCarro = row[u"NuCarro"].toInt();
    return s;
}

} // namespace korvel::sandbox
