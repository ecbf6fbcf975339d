/*
 * List model of the open documents: it holds a copy of the debt list and a parallel check flag per
 * row, and formats each row through the collection rules. Both lists are rebuilt together, so they
 * always have the same length.
 */
#include "collections/DebtListModel.h"

#include "collections/CollectionRules.h"

namespace korvel {

int DebtListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : int(m_debts.ArrayCobranza.size());
}

QVariant DebtListModel::data(const QModelIndex& index, int role) const
{
    const TCobranza* d = index.isValid() ? debt(index.row()) : nullptr;
    if (!d)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return debtRowText(*d);
    case DetailRole: return debtRowDetail(*d);
    case CheckedRole: return m_checked[index.row()];
    case MovementRole: return d->NuCliente_Mov;
    default: return {};
    }
}

QHash<int, QByteArray> DebtListModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}, {CheckedRole, "checked"}, {MovementRole, "movement"}};
}

void DebtListModel::setDebts(const TListaCobranza& debts)
{
    beginResetModel();
    m_debts = debts;
    // Every reload starts with nothing checked.
    m_checked = QList<bool>(qsizetype(m_debts.ArrayCobranza.size()), false);
    endResetModel();
}

const TCobranza* DebtListModel::debt(int row) const
{
    if (row < 0 || row >= int(m_debts.ArrayCobranza.size()))
        return nullptr;
    return &m_debts.ArrayCobranza[std::size_t(row)];
}

bool DebtListModel::setChecked(int row, bool checked)
{
    if (!debt(row))
        return false;
    // dataChanged is sent only on a real change; an existing row returns true either way.
    if (m_checked[row] != checked) {
        m_checked[row] = checked;
        const QModelIndex i = index(row);
        emit dataChanged(i, i, {CheckedRole});
    }
    return true;
}

} // namespace korvel
