#include "products/ClientListModel.h"

#include "util/Formatting.h"

namespace korvel {

QString clientEntryDetail(const TCliente& c)
{
    return c.RFC.trimmed() + QStringLiteral(" - ") + QString::number(c.NuClienteKorvel) + QStringLiteral("\nSaldo: $")
        + moneyText(c.Saldo) + QStringLiteral(" - Lim: $") + moneyText(c.Limite);
}

int ClientListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ClientListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& r = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return r.text;
    case DetailRole: return r.detail;
    default: return {};
    }
}

QHash<int, QByteArray> ClientListModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}};
}

void ClientListModel::fill(const TListaCliente& clients)
{
    std::vector<Row> rows;
    rows.reserve(clients.ArrayCliente.size());
    for (const TCliente& c : clients.ArrayCliente)
        rows.push_back({c.Nombre, clientEntryDetail(c)});
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ClientListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace korvel
