/*
 * Presents a flat list of HistoryRow values to views as a one-column model with named roles.
 * setRows replaces all rows through a model reset, and appendRows adds a block at the end through
 * a row insert. clear is setRows with no rows. countChanged is emitted only when the row count can
 * have changed.
 */
#include "history/HistoryListModel.h"

namespace korvel::history {

HistoryListModel::HistoryListModel(QObject* parent) : QAbstractListModel(parent)
{}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    // Valid parent indexes have no children, which keeps the model flat.
    return parent.isValid() ? 0 : count();
}

const HistoryRow* HistoryListModel::rowAt(int row) const
{
    // Out-of-range rows give null, so callers need no separate bounds check.
    return row >= 0 && row < count() ? &m_rows[row] : nullptr;
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    const HistoryRow* row = index.isValid() && !index.parent().isValid() ? rowAt(index.row()) : nullptr;
    if (!row || index.column() != 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    // The display role and the text role both return the title, so plain views show it too.
    case TitleRole: return row->title;
    case KindRole: return int(row->kind);
    case DetailRole: return row->detail;
    case ButtonRole: return row->button;
    case HasButtonRole: return !row->button.isEmpty();
    case IconRole: return int(row->icon);
    case Value1Role: return row->values[0];
    case Value2Role: return row->values[1];
    case Value3Role: return row->values[2];
    default: return QVariant();
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {
        {KindRole, "kind"},     {TitleRole, "text"},          {DetailRole, "detail"},
        {ButtonRole, "button"}, {HasButtonRole, "hasButton"}, {IconRole, "icon"},
        {Value1Role, "value1"}, {Value2Role, "value2"},       {Value3Role, "value3"},
    };
}

void HistoryListModel::setRows(HistoryRows rows)
{
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // The count is compared across the reset, so replacing 5 rows with 5 others emits no
    // countChanged.
    if (before != count())
        emit countChanged();
}

void HistoryListModel::appendRows(const HistoryRows& rows)
{
    if (rows.isEmpty())
        return;
    // The last new index is count + size - 1. For example, 3 rows appended to 10 become rows 10 to
    // 12.
    beginInsertRows(QModelIndex(), count(), count() + int(rows.size()) - 1);
    m_rows.append(rows);
    endInsertRows();
    emit countChanged();
}

void HistoryListModel::clear()
{
    setRows({});
}

} // namespace korvel::history
