/*
 * Builds the display rows of a count list from the server's records. It also picks, by level, the
 * unit fields a product line is counted in. `countDetail` formats the quantity and unit shown
 * under each counted row.
 */
#include "inventory/CountLines.h"

#include "util/Formatting.h"

#include <algorithm>

namespace korvel {

CountUnit countUnit(const TProducto& p, int level)
{
    switch (level) {
    case 2: return {p.NuUnidadMedida2, p.UXC2, p.Unidad2};
    case 3: return {p.NuUnidadMedida3, p.UXC3, p.Unidad3};
    case 4: return {p.NuUnidadMedida4, p.UXC4, p.Unidad4};
    case 5: return {p.NuUnidadMedida5, p.UXC5, p.Unidad5};
    // Any level other than 2 to 5 uses the base unit with a factor of 1.
    default: return {p.NuUnidadMedida, 1.0, p.Unidad};
    }
}

QString countDetail(double quantity, const QString& unidad)
{
    return moneyText(quantity) + QLatin1Char(' ') + unidad;
}

QList<CountRow> countRows(const TListaTomaInv& list)
{
    // A negative `Count` reads no lines, and a `Count` larger than the array is cut to the array's
    // size. For example, a `Count` of 5 with 3 lines gives 3 rows.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(list.Count, 0)), list.ArrayTomaInv.size());
    QList<CountRow> rows;
    rows.reserve(qsizetype(n));
    for (std::size_t i = 0; i < n; ++i) {
        const TTomaInv& line = list.ArrayTomaInv[i];
        if (line.NuListaInv_Mov < 0)
            rows.append({QStringLiteral("Eliminado"), {}, std::nullopt});
        else
            rows.append({line.Descripcion, countDetail(line.Cantidad, line.Unidad), line.NuListaInv_Mov});
    }
    return rows;
}

} // namespace korvel
