/*
 * Exposes ListRowText rows to QML under the roles "text", "detail" and "mark"; the display role
 * gives the same text. setRows() replaces every row in one reset.
 */
#include "orders/RowListModel.h"

namespace korvel {

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes that are invalid or out of range, and any index with a parent, since the
    // list is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ListRowText& r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return r.text;
    case DetailRole: return r.detail;
    case MarkRole: return r.mark;
    default: return {};
    }
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}, {MarkRole, "mark"}};
}

void RowListModel::setRows(QList<ListRowText> rows)
{
    // The sizes are compared before the move empties `rows`, and countChanged is emitted only when
    // the count differs.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace korvel
