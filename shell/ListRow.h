#pragma once
// One row of a list screen: a header, an item or a footer. An item has a
// text with an optional second line, a detail shown at the right, an
// optional button, a mark, an icon and three values that say what the row
// stands for (the feature that fills the list decides what each value holds).

#include <QList>
#include <QString>

namespace korvel {

enum class RowKind : quint8 { Header, Item, Footer };
// The icons the list delegates draw at the left of an item.
enum class RowIcon : quint8 {
    None = 0,
    Branch = 1,
    Sum = 2,
    Category = 3,
    Period = 4,
    Amount = 5,
    Pesos = 6,
    Dollars = 7
};

struct ListRow {
    RowKind kind = RowKind::Item;
    QString text;
    QString secondLine;
    QString detail;
    QString button; // caption; empty: the row has no button
    QString mark;   // e.g. the authorization mark of an order line
    RowIcon icon = RowIcon::None;
    QString values[3];

    // Text and second line as one text, one line each.
    QString fullText() const;
    // Value "1", "2" or "3" as a number; 0 when it is not one.
    int intValue(int slot) const;

    bool operator==(const ListRow&) const = default;
};

using ListRows = QList<ListRow>;

ListRow headerRow(const QString& text, const QString& secondLine = QString());
ListRow footerRow(const QString& text, const QString& secondLine = QString());
ListRow itemRow(const QString& text, const QString& secondLine, const QString& detail, RowIcon icon);

} // namespace korvel
