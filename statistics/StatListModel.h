#pragma once
// A statistics list as a model: the rows of one list, replaced in one reset.

#include "statistics/StatRow.h"

#include <QAbstractListModel>

namespace korvel::statistics {

class StatListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // 0 header, 1 item, 2 footer
        TextRole,
        SecondLineRole,
        DetailRole,
        ButtonRole,
        HasButtonRole,
        IconRole,
        Value1Role,
        Value2Role,
        Value3Role,
    };
    Q_ENUM(Role)

    explicit StatListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const StatRows& rows() const { return m_rows; }
    // The row at `row`, or nullptr.
    const StatRow* rowAt(int row) const;
    bool isLastRow(int row) const { return row >= 0 && row == count() - 1; }

    void setRows(StatRows rows);
    void clear();

signals:
    void countChanged();

private:
    StatRows m_rows;
};

} // namespace korvel::statistics
