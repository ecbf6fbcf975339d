/*
 * Helpers for ListRow: joining its two lines, reading a value slot as a number, and building rows.
 * footerRow is headerRow with only the kind changed.
 */
#include "shell/ListRow.h"

namespace korvel {

QString ListRow::fullText() const
{
    return secondLine.isEmpty() ? text : text + QLatin1Char('\n') + secondLine;
}

int ListRow::intValue(int slot) const
{
    // Slots count from 1, so slot 1 reads values[0]. A slot outside 1..3 gives 0, and so does text
    // that toInt cannot read.
    if (slot < 1 || slot > 3)
        return 0;
    return values[slot - 1].toInt();
}

ListRow headerRow(const QString& text, const QString& secondLine)
{
    ListRow row;
    row.kind = RowKind::Header;
    row.text = text;
    row.secondLine = secondLine;
    return row;
}

ListRow footerRow(const QString& text, const QString& secondLine)
{
    ListRow row = headerRow(text, secondLine);
    row.kind = RowKind::Footer;
    return row;
}

ListRow itemRow(const QString& text, const QString& secondLine, const QString& detail, RowIcon icon)
{
    ListRow row;
    row.text = text;
    row.secondLine = secondLine;
    row.detail = detail;
    row.icon = icon;
    return row;
}

} // namespace korvel
