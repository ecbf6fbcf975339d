#pragma once
// The requests of the authorization queue (`ListAuth`): row i is request i.

#include "IkorvelRecords.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class PriceRequestModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the price authorization")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, DetailRole };
    Q_ENUM(Role)

    explicit PriceRequestModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_requests.size()); }
    const TAutorizaPrecio* at(int row) const { return row >= 0 && row < count() ? &m_requests[row] : nullptr; }
    // The request's list price, 0 when not known.
    double listPriceAt(int row) const { return row >= 0 && row < m_listPrices.size() ? m_listPrices[row] : 0.0; }
    // The row of a request (its order and line), -1 when it is not listed.
    int rowOf(int nuCarro, int nuCarroMov) const;

    // `listPrices`: one per request (missing ones are not known).
    void setRequests(QList<TAutorizaPrecio> requests, QList<double> listPrices = {});
    void removeAt(int row);
    void insertAt(int row, const TAutorizaPrecio& request, double listPrice = 0);

signals:
    void countChanged();

private:
    QList<TAutorizaPrecio> m_requests;
    QList<double> m_listPrices;
    QList<QString> m_titles;
    QList<QString> m_details;
};

} // namespace korvel
