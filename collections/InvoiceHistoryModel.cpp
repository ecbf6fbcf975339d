/*
 * Serves a client's history list to QML: setRows replaces the whole history and its mode inside a
 * model reset, and each row's text, detail and fiscal flag are worked out on demand from the
 * stored record.
 */
#include "collections/InvoiceHistoryModel.h"

namespace korvel {

int InvoiceHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.ArrayCobranza.size());
}

QVariant InvoiceHistoryModel::data(const QModelIndex& index, int role) const
{
    const TCobranza* r = index.isValid() ? row(index.row()) : nullptr;
    if (!r)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return historyRowText(*r, m_mode);
    case DetailRole: return historyRowDetail(*r);
    // A row counts as fiscal when its record carries a UUID.
    case FiscalRole: return !r->UUID.isEmpty();
    default: return {};
    }
}

QHash<int, QByteArray> InvoiceHistoryModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}, {FiscalRole, "fiscal"}};
}

void InvoiceHistoryModel::setRows(const TListaCobranza& rows, HistoryMode mode)
{
    beginResetModel();
    m_rows = rows;
    m_mode = mode;
    endResetModel();
}

const TCobranza* InvoiceHistoryModel::row(int index) const
{
    // An index out of range gives null, which data() turns into an empty value.
    if (index < 0 || index >= int(m_rows.ArrayCobranza.size()))
        return nullptr;
    return &m_rows.ArrayCobranza[std::size_t(index)];
}

} // namespace korvel
