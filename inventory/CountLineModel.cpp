/*
 * Gives QML a list model over `CountRow` values. Role data is read through `rowAt`, so an
 * out-of-range row yields an empty value. `setRows` resets the whole model, while `append` and
 * `removeRow` send insert and remove notices for one row. `countChanged` is emitted only when the
 * number of rows can differ.
 */
#include "inventory/CountLineModel.h"

namespace korvel {

int CountLineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CountLineModel::data(const QModelIndex& index, int role) const
{
    const CountRow* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return row->text;
    case DetailRole: return row->detail;
    // A deleted row has no movement: its movement role is an invalid QVariant and its deleted role
    // is true.
    case MovementRole: return row->movement ? QVariant(*row->movement) : QVariant();
    case DeletedRole: return !row->movement.has_value();
    default: return {};
    }
}

QHash<int, QByteArray> CountLineModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}, {MovementRole, "movement"}, {DeletedRole, "deleted"}};
}

// A linear scan that returns the first match. A deleted row's nullopt never equals a number, so
// deleted rows are never found.
int CountLineModel::rowOfMovement(int movement) const
{
    for (int i = 0; i < count(); ++i)
        if (m_rows[i].movement == movement)
            return i;
    return -1;
}

void CountLineModel::setRows(QList<CountRow> rows)
{
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // For example, replacing 3 rows with 3 other rows only resets the model, with no
    // `countChanged`.
    if (before != count())
        emit countChanged();
}

void CountLineModel::append(const CountRow& row)
{
    beginInsertRows({}, count(), count());
    m_rows.append(row);
    endInsertRows();
    emit countChanged();
}

void CountLineModel::removeRow(int row)
{
    // A row outside the range is ignored.
    if (!rowAt(row))
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

} // namespace korvel
