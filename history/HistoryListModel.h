#pragma once
// A history list as a model. The purchase list stacks the block of each
// query below the earlier ones, so rows can be appended as well as replaced.

#include "history/HistoryRow.h"

#include <QAbstractListModel>

namespace korvel::history {

class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // 0 header, 1 item, 2 footer
        TitleRole,
        DetailRole,
        ButtonRole,
        HasButtonRole,
        IconRole,
        Value1Role,
        Value2Role,
        Value3Role,
    };
    Q_ENUM(Role)

    explicit HistoryListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const HistoryRows& rows() const { return m_rows; }
    const HistoryRow* rowAt(int row) const;

    void setRows(HistoryRows rows);
    void appendRows(const HistoryRows& rows);
    void clear();

signals:
    void countChanged();

private:
    HistoryRows m_rows;
};

} // namespace korvel::history
