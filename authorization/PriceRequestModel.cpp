/*
 * Presents price authorization requests to QML as a flat list model. Four lists stay aligned row
 * by row: the requests, their list prices, and the title and detail texts built from them.
 * setRequests replaces everything inside a model reset, while removeAt and insertAt change a
 * single row between the matching begin and end calls. The texts are built once per change through
 * priceRequestTitle and priceRequestDetail, so data only reads cached strings. countChanged
 * follows any change in the number of rows.
 */
#include "authorization/PriceRequestModel.h"

#include "authorization/PriceRequests.h"

namespace korvel {

int PriceRequestModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: only the invisible root has rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : count();
}

QVariant PriceRequestModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    // DisplayRole and TextRole both give the cached title.
    case TextRole: return m_titles[index.row()];
    case DetailRole: return m_details[index.row()];
    default: return {};
    }
}

QHash<int, QByteArray> PriceRequestModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}};
}

int PriceRequestModel::rowOf(int nuCarro, int nuCarroMov) const
{
    // Linear scan where the order and line numbers must both match; with duplicate pairs the
    // earliest row wins.
    for (int i = 0; i < count(); ++i)
        if (m_requests[i].NuCarro == nuCarro && m_requests[i].NuCarro_Mov == nuCarroMov)
            return i;
    return -1;
}

void PriceRequestModel::setRequests(QList<TAutorizaPrecio> requests, QList<double> listPrices)
{
    const int before = count();
    beginResetModel();
    m_requests = std::move(requests);
    m_listPrices = std::move(listPrices);
    // With 3 requests and 1 price, the prices become {p, 0, 0}, and the detail text leaves the
    // padded rows without a list line.
    m_listPrices.resize(m_requests.size()); // value-initialized: not known
    m_titles.clear();
    m_details.clear();
    for (int i = 0; i < m_requests.size(); ++i) {
        m_titles.append(priceRequestTitle(m_requests[i]));
        m_details.append(priceRequestDetail(m_requests[i], m_listPrices[i]));
    }
    endResetModel();
    // A reset that keeps the same number of rows emits no countChanged.
    if (before != count())
        emit countChanged();
}

void PriceRequestModel::removeAt(int row)
{
    // at() is null for any row outside 0..count-1, so such a row is ignored without notice.
    if (!at(row))
        return;
    beginRemoveRows({}, row, row);
    m_requests.removeAt(row);
    m_listPrices.removeAt(row);
    m_titles.removeAt(row);
    m_details.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void PriceRequestModel::insertAt(int row, const TAutorizaPrecio& request, double listPrice)
{
    // Out-of-range rows are clamped: -3 inserts at the front, and 99 in a 5-row model appends at
    // row 5.
    row = std::clamp(row, 0, count());
    beginInsertRows({}, row, row);
    m_requests.insert(row, request);
    m_listPrices.insert(row, listPrice);
    m_titles.insert(row, priceRequestTitle(request));
    m_details.insert(row, priceRequestDetail(request, listPrice));
    endInsertRows();
    emit countChanged();
}

} // namespace korvel
