#pragma once
// The rows of the product list: one per product of the last search, in the
// order received, filled in one reset.

#include "IkorvelRecords.h"
#include "products/ProductEntry.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace korvel {

class ProductListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the product search")

public:
    enum Role { TextRole = Qt::UserRole + 1, DetailRole, IconRole, KeyRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // One row per product of the list (never more than its array holds).
    void fill(const TListaProducto& products, ProductSearchKind kind, const QString& uFiltro,
              const PricingContext& context);
    void clear();

private:
    struct Row {
        QString text;
        QString detail;
        QString icon;
        QString key;
    };
    std::vector<Row> m_rows;
};

} // namespace korvel
