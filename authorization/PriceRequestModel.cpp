#include "authorization/PriceRequestModel.h"

#include "authorization/PriceRequests.h"

namespace korvel {

int PriceRequestModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PriceRequestModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return m_titles[index.row()];
    case DetailRole: return m_details[index.row()];
    default: return {};
    }
}

QHash<int, QByteArray> PriceRequestModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}};
}

void PriceRequestModel::setRequests(QList<TAutorizaPrecio> requests)
{
    const int before = count();
    beginResetModel();
    m_requests = std::move(requests);
    m_titles.clear();
    m_details.clear();
    for (const TAutorizaPrecio& r : m_requests) {
        m_titles.append(priceRequestTitle(r));
        m_details.append(priceRequestDetail(r));
    }
    endResetModel();
    if (before != count())
        emit countChanged();
}

void PriceRequestModel::removeAt(int row)
{
    if (!at(row))
        return;
    beginRemoveRows({}, row, row);
    m_requests.removeAt(row);
    m_titles.removeAt(row);
    m_details.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void PriceRequestModel::insertAt(int row, const TAutorizaPrecio& request)
{
    row = std::clamp(row, 0, count());
    beginInsertRows({}, row, row);
    m_requests.insert(row, request);
    m_titles.insert(row, priceRequestTitle(request));
    m_details.insert(row, priceRequestDetail(request));
    endInsertRows();
    emit countChanged();
}

} // namespace korvel
