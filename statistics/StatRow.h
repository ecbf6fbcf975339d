#pragma once
// One row of a statistics list: a header, an item or a footer. An item has a
// main text with an optional second line, a detail shown at the right in
// blue, an optional button, an icon and three values that say what the row
// stands for ("1" the branch position or period, "2" and "3" what each list
// says; sum rows carry -1).

#include "shell/Handoffs.h"

#include <QList>
#include <QString>

namespace korvel::statistics {

enum class RowKind : quint8 { Header, Item, Footer };
enum class RowIcon : quint8 { None, Branch, Sum, Category, Period, Amount };

struct StatRow {
    RowKind kind = RowKind::Item;
    QString text;
    QString secondLine;
    QString detail;
    QString button; // caption; empty: the row has no button
    RowIcon icon = RowIcon::None;
    QString values[3];

    // Main text and second line as one text, one line each.
    QString fullText() const;
    // Value "1", "2" or "3" as a number; 0 when it is not one.
    int intValue(int slot) const;
    // A sum row (its values say -1 too, but so do the rows of an answer for
    // every branch).
    bool isSum() const { return kind == RowKind::Item && icon == RowIcon::Sum; }

    bool operator==(const StatRow&) const = default;
};

using StatRows = QList<StatRow>;

StatRow headerRow(const QString& text, const QString& secondLine = QString());
StatRow footerRow(const QString& text, const QString& secondLine = QString());
StatRow itemRow(const QString& text, const QString& secondLine, const QString& detail, RowIcon icon);

// Sales or purchases, as the type picker of the statistics menu says.
enum class StatisticsKind : quint8 { Ventas, Compras };
QString kindName(StatisticsKind kind); // "Ventas" or "Compras"

// The footer that ends a list with a sum row while a filter is set.
StatRow filterFooter(const ProductFilter& filter);
// Appends the filter footer when a filter is set.
void appendFilterFooter(StatRows& rows, const ProductFilter& filter);

} // namespace korvel::statistics
