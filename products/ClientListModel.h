#pragma once
// The rows of the client list: one per client of the last search.

#include "IkorvelRecords.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace korvel {

// Trimmed RFC, " - ", the client number, a line break, "Saldo: $" and the
// balance, " - Lim: $" and the credit limit.
QString clientEntryDetail(const TCliente& client);

// The trade name (`Comercial`) when it says something the legal name does
// not: a search by name also matches it, so the row must show why it was
// found. Empty when blank or the same as `Nombre` (ignoring case and spacing).
QString clientTradeName(const TCliente& client);

class ClientListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the client search")

public:
    // TextRole: the name and, on a line of its own, the trade name.
    enum Role { TextRole = Qt::UserRole + 1, DetailRole, NameRole, TradeRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void fill(const TListaCliente& clients);
    void clear();

private:
    struct Row {
        QString name;
        QString trade;
        QString detail;
    };
    std::vector<Row> m_rows;
};

} // namespace korvel
