/*
 * A list model over the review lines with a parallel list of checked flags. `setLines` replaces
 * both together inside a model reset, and `setChecked` only turns flags on, one row at a time.
 */
#include "deliveries/SaleReviewModel.h"

namespace korvel {

int SaleReviewModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant SaleReviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const SaleReviewLine& line = m_lines[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return line.description;
    case DetailRole: return saleReviewDetail(line);
    // `setLines` keeps `m_checked` the same size as `m_lines`, so the row checked above is in
    // range here too.
    case CheckedRole: return m_checked[index.row()];
    default: return {};
    }
}

QHash<int, QByteArray> SaleReviewModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}, {CheckedRole, "checked"}};
}

void SaleReviewModel::setLines(QList<SaleReviewLine> lines)
{
    const int before = count();
    beginResetModel();
    m_lines = std::move(lines);
    // Every new set of lines starts with all rows unchecked.
    m_checked = QList<bool>(m_lines.size(), false);
    endResetModel();
    if (before != count())
        emit countChanged();
}

void SaleReviewModel::setChecked(int row)
{
    // A row already checked emits nothing.
    if (row < 0 || row >= count() || m_checked[row])
        return;
    m_checked[row] = true;
    emit dataChanged(index(row), index(row), {CheckedRole});
}

} // namespace korvel
