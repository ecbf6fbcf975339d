#pragma once
// One row of the purchase and sales history lists: a header, an item or a
// footer. Title and detail may hold a second line after a line break.

#include <QList>
#include <QString>

namespace korvel::history {

enum class RowKind : quint8 { Header, Item, Footer };
// The row icons the history lists use.
enum class RowIcon : quint8 { None = 0, Pesos = 5, Dollars = 6 };

struct HistoryRow {
    RowKind kind = RowKind::Item;
    QString title;
    QString detail;
    QString button; // caption; empty: no button
    RowIcon icon = RowIcon::None;
    QString values[3];

    bool operator==(const HistoryRow&) const = default;
};

using HistoryRows = QList<HistoryRow>;

} // namespace korvel::history
