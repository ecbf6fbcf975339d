/*
 * Turns the branch list into chooser rows and looks up a branch name by its position. Every
 * position is checked against branchCount, which takes its number from rowCount of the record
 * helpers, so indexing ArrayDBS stays within what the list really carries.
 */
#include "statistics/BranchLists.h"

#include "service/RecordHelpers.h"

namespace korvel {

std::optional<QString> branchNameAt(const TListaDBS& branches, int position)
{
    // A negative position or one equal to the count gives nothing; with three branches, position 3
    // is already outside.
    if (position < 0 || position >= branchCount(branches))
        return std::nullopt;
    return branches.ArrayDBS[std::size_t(position)].Nombre;
}

int branchCount(const TListaDBS& branches)
{
    return rowCount(branches);
}

ListRows branchChooserRows(const TListaDBS& branches, BranchChooser chooser, const ProductFilter& filter)
{
    struct Texts {
        const char16_t* header;
        const char16_t* secondLine;
        const char16_t* detail;
    };
    static constexpr Texts kTexts[] = {
        {u"ESTATUS", u"Reporte de Estatus de sucursal", u"Estatus"},
        {u"SEMANAS", u"Resumen por semana de sucursal", u"Semanas"},
        {u"MESES", u"Resumen mensual de sucursal", u"Meses"},
    };
    // The texts are picked by the enum's numeric value (Status 0, Weekly 1, Monthly 2), so kTexts
    // must keep the same order as BranchChooser.
    const Texts& t = kTexts[int(chooser)];
    const QString detail = QString::fromUtf16(t.detail);

    ListRows rows;
    const int count = branchCount(branches);
    rows.reserve(count + 3);
    rows.append(headerRow(QString::fromUtf16(t.header)));
    for (int i = 0; i < count; ++i) {
        const TDBS& branch = branches.ArrayDBS[std::size_t(i)];
        ListRow row = itemRow(branch.Nombre.toUpper(), QString::fromUtf16(t.secondLine), detail, RowIcon::Branch);
        row.button = QStringLiteral("Mas");
        // The first value is the position in the list, which is what is sent to the service for
        // this branch; the third is the branch's Suc.
        row.values[0] = QString::number(i);
        row.values[1] = branch.Nombre;
        row.values[2] = QString::number(branch.Suc);
        rows.append(row);
    }
    // The status view never gets a sum row, and with a single branch the sum would only repeat
    // that branch; the filter footer only comes together with the sum row.
    if (chooser != BranchChooser::Status && count > 1) {
        ListRow sum =
            itemRow(QStringLiteral("SUMA GLOBAL"), QStringLiteral("Suma Total de Sucursales"), detail, RowIcon::Sum);
        sum.button = QStringLiteral("Mas");
        // "-1" as both position and name marks the sum of all branches rather than a branch.
        sum.values[0] = sum.values[1] = QStringLiteral("-1");
        rows.append(sum);
        appendFilterFooter(rows, filter);
    }
    return rows;
}

} // namespace korvel
