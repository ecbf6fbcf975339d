#include "statistics/StatRow.h"

namespace korvel::statistics {

QString StatRow::fullText() const
{
    return secondLine.isEmpty() ? text : text + QLatin1Char('\n') + secondLine;
}

int StatRow::intValue(int slot) const
{
    if (slot < 1 || slot > 3)
        return 0;
    return values[slot - 1].toInt();
}

StatRow headerRow(const QString& text, const QString& secondLine)
{
    StatRow row;
    row.kind = RowKind::Header;
    row.text = text;
    row.secondLine = secondLine;
    return row;
}

StatRow footerRow(const QString& text, const QString& secondLine)
{
    StatRow row = headerRow(text, secondLine);
    row.kind = RowKind::Footer;
    return row;
}

StatRow itemRow(const QString& text, const QString& secondLine, const QString& detail, RowIcon icon)
{
    StatRow row;
    row.text = text;
    row.secondLine = secondLine;
    row.detail = detail;
    row.icon = icon;
    return row;
}

QString kindName(StatisticsKind kind)
{
    return kind == StatisticsKind::Ventas ? QStringLiteral("Ventas") : QStringLiteral("Compras");
}

StatRow filterFooter(const ProductFilter& filter)
{
    return footerRow(filter.name, QStringLiteral("Filtro Aplicado por Producto"));
}

void appendFilterFooter(StatRows& rows, const ProductFilter& filter)
{
    if (!filter.isEmpty())
        rows.append(filterFooter(filter));
}

} // namespace korvel::statistics
