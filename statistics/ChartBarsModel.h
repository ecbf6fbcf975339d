#pragma once
// A chart's bars for the 3-D view: one row per bar with its series, its
// category and its value, in the order the series and categories come.

#include "statistics/ChartRules.h"

#include <QAbstractListModel>

namespace korvel {

class ChartBarsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { SeriesRole = Qt::UserRole + 1, CategoryRole, ValueRole };
    Q_ENUM(Role)

    explicit ChartBarsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setChart(const ChartContent& chart);

signals:
    void countChanged();

private:
    struct Bar {
        QString series;
        QString category;
        double value = 0;
    };
    QList<Bar> m_bars;
};

} // namespace korvel
