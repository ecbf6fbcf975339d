/*
 * Holds the count lines for the list view, with roles for the text, the detail, the movement
 * number and whether the line is deleted.
 */
#pragma once
// The lines of the open count list (`ListTI`).

#include "inventory/CountLines.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class CountLineModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the inventory count")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Roles start after `Qt::UserRole`; `roleNames` gives the names QML uses for them.
    enum Role { TextRole = Qt::UserRole + 1, DetailRole, MovementRole, DeletedRole };
    Q_ENUM(Role)

    explicit CountLineModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // The pointer points into `m_rows` and is valid only until the next `setRows`, `append` or
    // `removeRow`.
    const CountRow* rowAt(int row) const { return row >= 0 && row < count() ? &m_rows[row] : nullptr; }
    // The row holding this movement number, or -1.
    int rowOfMovement(int movement) const;

    void setRows(QList<CountRow> rows);
    void append(const CountRow& row);
    void removeRow(int row);
    // Clearing goes through `setRows`, so it resets the model and emits `countChanged` only if
    // rows were present.
    void clear() { setRows({}); }

signals:
    void countChanged();

private:
    QList<CountRow> m_rows;
};

} // namespace korvel
