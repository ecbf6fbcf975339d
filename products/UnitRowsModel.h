#pragma once
// The five unit rows of the product file's prices panel: the price field,
// the unit label and the add button of each unit of sale.

#include "products/ProductFileView.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class UnitRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the product file")

public:
    enum Role { PriceRole = Qt::UserRole + 1, LabelRole, AddTextRole, EnabledRole, ShownRole, UnitRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const std::array<UnitRow, 5>& rows);
    const std::array<UnitRow, 5>& rows() const { return m_rows; }
    // The user typed a price into a unit's field.
    void setPrice(int row, const QString& text);

private:
    std::array<UnitRow, 5> m_rows;
};

} // namespace korvel
