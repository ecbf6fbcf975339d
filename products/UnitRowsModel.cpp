/*
 * Holds the fixed five unit rows of a price panel and serves them to QML by role. setRows copies a
 * whole set but signals only the rows that differ. setPrice stores one typed price and signals
 * only that row's price role.
 */
#include "products/UnitRowsModel.h"

namespace korvel {

QVariant UnitRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= 5)
        return {};
    const UnitRow& r = m_rows[std::size_t(index.row())];
    switch (role) {
    case PriceRole: return r.price;
    case LabelRole: return r.label;
    case AddTextRole: return r.addText;
    case EnabledRole: return r.enabled;
    case ShownRole: return r.shown;
    // The unit number comes from the row, so row 0 is unit 1 and row 4 is unit 5.
    case UnitRole: return index.row() + 1;
    default: return {};
    }
}

QHash<int, QByteArray> UnitRowsModel::roleNames() const
{
    return {{PriceRole, "price"},         {LabelRole, "label"}, {AddTextRole, "addText"},
            {EnabledRole, "unitEnabled"}, {ShownRole, "shown"}, {UnitRole, "unit"}};
}

void UnitRowsModel::setRows(const std::array<UnitRow, 5>& rows)
{
    for (int i = 0; i < 5; ++i) {
        // Unchanged rows emit nothing, so views do not redraw them.
        if (m_rows[std::size_t(i)] == rows[std::size_t(i)])
            continue;
        m_rows[std::size_t(i)] = rows[std::size_t(i)];
        emit dataChanged(index(i), index(i));
    }
}

void UnitRowsModel::setPrice(int row, const QString& text)
{
    if (row < 0 || row >= 5 || m_rows[std::size_t(row)].price == text)
        return;
    m_rows[std::size_t(row)].price = text;
    emit dataChanged(index(row), index(row), {PriceRole});
}

} // namespace korvel
