/*
 * List model of a client's history rows, formatted by the collection rules in the mode the rows
 * were loaded with.
 */
#include "collections/HistoryListModel.h"

namespace korvel {

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.ArrayCobranza.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    const TCobranza* r = index.isValid() ? row(index.row()) : nullptr;
    if (!r)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return historyRowText(*r, m_mode);
    case DetailRole: return historyRowDetail(*r);
    // True only for CFDI rows, the only rows ListFacDeletingItem fetches a PDF for.
    case FiscalRole: return !r->UUID.isEmpty();
    default: return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}, {FiscalRole, "fiscal"}};
}

void HistoryListModel::setRows(const TListaCobranza& rows, HistoryMode mode)
{
    beginResetModel();
    m_rows = rows;
    // Rows and mode change within one reset, so no row is ever shown in the other mode's format.
    m_mode = mode;
    endResetModel();
}

const TCobranza* HistoryListModel::row(int index) const
{
    // Out-of-range indexes give null, which callers check.
    if (index < 0 || index >= int(m_rows.ArrayCobranza.size()))
        return nullptr;
    return &m_rows.ArrayCobranza[std::size_t(index)];
}

} // namespace korvel
