/*
 * Serves the rows of one statistics list to views under the role names below. Rows are replaced
 * only as a whole in setRows, which resets the model and emits countChanged only when the number
 * of rows differs.
 */
#include "statistics/StatListModel.h"

namespace korvel::statistics {

StatListModel::StatListModel(QObject* parent) : QAbstractListModel(parent)
{}

int StatListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent has no children, so a view asking for a child level gets 0
    // rows.
    return parent.isValid() ? 0 : count();
}

const StatRow* StatListModel::rowAt(int row) const
{
    return row >= 0 && row < count() ? &m_rows[row] : nullptr;
}

QVariant StatListModel::data(const QModelIndex& index, int role) const
{
    // A row under a parent or out of range gives no row, and only column 0 has data; both cases
    // return an empty QVariant.
    const StatRow* row = index.isValid() && !index.parent().isValid() ? rowAt(index.row()) : nullptr;
    if (!row || index.column() != 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return row->text;
    case KindRole: return int(row->kind);
    case SecondLineRole: return row->secondLine;
    case DetailRole: return row->detail;
    case ButtonRole: return row->button;
    // This comes from the button text, so a row with an empty button text reports no button.
    case HasButtonRole: return !row->button.isEmpty();
    case IconRole: return int(row->icon);
    case Value1Role: return row->values[0];
    case Value2Role: return row->values[1];
    case Value3Role: return row->values[2];
    default: return QVariant();
    }
}

QHash<int, QByteArray> StatListModel::roleNames() const
{
    return {
        {KindRole, "kind"},     {TextRole, "text"},     {SecondLineRole, "secondLine"},
        {DetailRole, "detail"}, {ButtonRole, "button"}, {HasButtonRole, "hasButton"},
        {IconRole, "icon"},     {Value1Role, "value1"}, {Value2Role, "value2"},
        {Value3Role, "value3"},
    };
}

void StatListModel::setRows(StatRows rows)
{
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // The count is only notified when it moved; replacing 5 rows with 5 other rows resets views
    // without countChanged.
    if (before != count())
        emit countChanged();
}

void StatListModel::clear()
{
    setRows({});
}

} // namespace korvel::statistics
