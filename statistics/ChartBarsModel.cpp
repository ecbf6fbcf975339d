/*
 * Flattens a chart into one list row per bar, series by series and point by point within each
 * series, and exposes series, category and value to QML through roleNames. setChart replaces
 * everything with a model reset.
 */
#include "statistics/ChartBarsModel.h"

#include <cmath>

namespace korvel {

ChartBarsModel::ChartBarsModel(QObject* parent) : QAbstractListModel(parent)
{}

int ChartBarsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_bars.size());
}

QVariant ChartBarsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= m_bars.size())
        return QVariant();
    const Bar& bar = m_bars[index.row()];
    switch (role) {
    case SeriesRole: return bar.series;
    case CategoryRole: return bar.category;
    case ValueRole: return bar.value;
    default: return QVariant();
    }
}

QHash<int, QByteArray> ChartBarsModel::roleNames() const
{
    return {{SeriesRole, "series"}, {CategoryRole, "category"}, {ValueRole, "value"}};
}

void ChartBarsModel::setChart(const ChartContent& chart)
{
    const int before = rowCount();
    beginResetModel();
    m_bars.clear();
    for (const ChartSeries& s : chart.series)
        for (const ChartPoint& p : s.points)
            m_bars.append({s.title, p.label, std::isfinite(p.value) ? p.value : 0.0});
    endResetModel();
    // count only signals when the number of bars changes; new values at an unchanged count reach
    // the view through the reset alone.
    if (before != rowCount())
        emit countChanged();
}

} // namespace korvel
