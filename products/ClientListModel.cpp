/*
 * Turns a client search result into list rows. fill works out each client's name, trade name and
 * detail line once, then swaps the whole list in under a model reset. data only hands back those
 * stored strings by role.
 */
#include "products/ClientListModel.h"

#include "util/Formatting.h"

namespace korvel {

QString clientEntryDetail(const TCliente& c)
{
    return c.RFC.trimmed() + QStringLiteral(" - ") + QString::number(c.NuClienteKorvel) + QStringLiteral("\nSaldo: $")
        + moneyText(c.Saldo) + QStringLiteral(" - Lim: $") + moneyText(c.Limite);
}

QString clientTradeName(const TCliente& c)
{
    const QString trade = c.Comercial.simplified();
    // Both names are compared after collapsing spaces and ignoring case. For example, "ACME  S.A."
    // against "acme s.a." gives an empty trade name.
    if (trade.isEmpty() || trade.compare(c.Nombre.simplified(), Qt::CaseInsensitive) == 0)
        return {};
    return trade;
}

int ClientListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ClientListModel::data(const QModelIndex& index, int role) const
{
    // Invalid or out-of-range indexes give an empty QVariant instead of reading past the vector.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& r = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return r.trade.isEmpty() ? r.name : r.name + QLatin1Char('\n') + r.trade;
    case DetailRole: return r.detail;
    case NameRole: return r.name;
    case TradeRole: return r.trade;
    default: return {};
    }
}

QHash<int, QByteArray> ClientListModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}, {NameRole, "name"}, {TradeRole, "trade"}};
}

void ClientListModel::fill(const TListaCliente& clients)
{
    // The rows are built apart before beginResetModel, so the reset window covers only the move
    // and views never see a half-filled list.
    std::vector<Row> rows;
    rows.reserve(clients.ArrayCliente.size());
    for (const TCliente& c : clients.ArrayCliente)
        rows.push_back({c.Nombre, clientTradeName(c), clientEntryDetail(c)});
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ClientListModel::clear()
{
    // An already empty model is not reset, which spares views a needless reset signal.
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace korvel
