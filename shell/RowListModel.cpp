/*
 * Holds a list screen's rows as a flat Qt list model for QML. setRows replaces everything in one
 * model reset, and appendRows inserts a block after the last row. Both keep the count property in
 * step through countChanged.
 */
#include "shell/RowListModel.h"

namespace korvel {

int RowListModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: any valid parent has no children.
    return parent.isValid() ? 0 : count();
}

const ListRow* RowListModel::rowAt(int row) const
{
    // Out-of-range rows, negative ones included, give nullptr instead of reading past m_rows.
    return row >= 0 && row < count() ? &m_rows[row] : nullptr;
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid indexes, rows out of range and indexes with a valid parent before m_rows is
    // touched.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ListRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return row.text;
    case KindRole: return int(row.kind);
    case SecondLineRole: return row.secondLine;
    case DetailRole: return row.detail;
    case ButtonRole: return row.button;
    // Derived role: a row has a button exactly when its button text is non-empty.
    case HasButtonRole: return !row.button.isEmpty();
    case MarkRole: return row.mark;
    case IconRole: return int(row.icon);
    case Value1Role: return row.values[0];
    case Value2Role: return row.values[1];
    case Value3Role: return row.values[2];
    default: return {};
    }
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    // Qt::DisplayRole gets no name here, so QML delegates read the text as "text" and not as
    // "display".
    return {
        {KindRole, "kind"},     {TextRole, "text"},     {SecondLineRole, "secondLine"},
        {DetailRole, "detail"}, {ButtonRole, "button"}, {HasButtonRole, "hasButton"},
        {MarkRole, "mark"},     {IconRole, "icon"},     {Value1Role, "value1"},
        {Value2Role, "value2"}, {Value3Role, "value3"},
    };
}

void RowListModel::setRows(ListRows rows)
{
    // Measured before the move, because `rows` is moved from below.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // A same-size replacement still resets the views, but count does not change, so no
    // countChanged is sent.
    if (countChanges)
        emit countChanged();
}

void RowListModel::appendRows(const ListRows& rows)
{
    // An empty block is skipped, because beginInsertRows needs last >= first.
    if (rows.isEmpty())
        return;
    // With 5 rows shown and 3 appended, rows 5 to 7 are announced as inserted.
    beginInsertRows({}, count(), count() + int(rows.size()) - 1);
    m_rows.append(rows);
    endInsertRows();
    emit countChanged();
}

} // namespace korvel
