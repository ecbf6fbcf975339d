#pragma once
// The rows of a list screen as a model: a whole list replaced in one reset,
// or a block appended below the rows shown. The scripted driver's `dump`
// reads the roles "text" and "detail".

#include "shell/ListRow.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("filled by its controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // 0 header, 1 item, 2 footer
        TextRole,
        SecondLineRole,
        DetailRole,
        ButtonRole,
        HasButtonRole,
        MarkRole,
        IconRole,
        Value1Role,
        Value2Role,
        Value3Role,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const ListRows& rows() const { return m_rows; }
    // The row at `row`, or nullptr.
    const ListRow* rowAt(int row) const;
    bool isLastRow(int row) const { return row >= 0 && row == count() - 1; }

    void setRows(ListRows rows);
    void appendRows(const ListRows& rows);
    void clear() { setRows({}); }

signals:
    void countChanged();

private:
    ListRows m_rows;
};

} // namespace korvel
