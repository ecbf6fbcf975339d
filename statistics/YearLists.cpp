/*
 * Builds the row lists of the year view from a YearTable. The first list has one row per week or
 * month with its total; the second has the categories of one period or of the whole year. Each
 * list can end with a "SUMA GLOBAL" row and the filter footer. The file also gives the labels
 * above those lists and the next or previous period when stepping. Amounts stay in cents as qint64
 * and are turned into text only per row.
 */
#include "statistics/YearLists.h"

#include "statistics/Amounts.h"
#include "statistics/DateTexts.h"

#include "util/Formatting.h"

#include <QDate>

namespace korvel {
namespace {

ListRow sumRow(const QString& secondLine, qint64 cents)
{
    ListRow row = itemRow(QStringLiteral("SUMA GLOBAL"), secondLine, centsText(cents), RowIcon::Sum);
    // Both position values are "-1" so that handlers reading them take this row as all; isSumRow
    // tells it apart by its Sum icon.
    row.values[0] = row.values[1] = QStringLiteral("-1");
    return row;
}

ListRow periodRow(int period, const QString& text, const QString& secondLine, qint64 cents)
{
    ListRow row = itemRow(text, secondLine, centsText(cents), RowIcon::Period);
    // The period number is kept both as the first value and as the button text, so the row and its
    // button each carry the period.
    row.values[0] = row.button = QString::number(period);
    return row;
}

} // namespace

QString chooserBranchName(const ListRow& branchRow)
{
    // The row is recognised by its kind and icon, not by its "-1" values, because answers for
    // every branch also carry -1.
    return isSumRow(branchRow) ? QStringLiteral("Todas las Sucursales") : branchRow.values[1];
}

ListRows periodRows(const YearTable& table, int branchCount, const ProductFilter& filter)
{
    const bool weekly = table.span == Span::Weekly;
    const int periods = table.periodCount();
    ListRows rows;
    // Room for the header, one row per period, the sum row and the footer.
    rows.reserve(periods + 3);
    rows.append(
        headerRow((weekly ? QStringLiteral("SEMANAS ") : QStringLiteral("MESES ")) + QString::number(table.year)));

    qint64 sum = 0;
    for (int p = 1; p <= periods; ++p) {
        const qint64 cents = table.periodSum(p);
        sum += cents;
        if (weekly) {
            // Week p runs from the Monday that mondayOfWeek gives through six days later.
            const QDate monday = mondayOfWeek(table.year, p);
            rows.append(periodRow(p, QStringLiteral("SEMANA ") + QString::number(p),
                                  QStringLiteral("Periodo del ") + dayAndMonth(monday) + QStringLiteral(" - ")
                                      + dayAndMonth(monday.addDays(6)),
                                  cents));
        } else {
            const QString month = monthName(p);
            // The month's length ends the range; month 2 of a leap year gives "Periodo del 1 al
            // 29".
            const int days = QDate(table.year, p, 1).daysInMonth();
            rows.append(periodRow(
                p, month, QStringLiteral("Periodo del 1 al ") + QString::number(days) + QStringLiteral(" de ") + month,
                cents));
        }
    }

    // The sum row, with its "Mas" button, is added only when there is more than one branch. With a
    // single branch the list ends at the last period and has no filter footer.
    if (branchCount > 1) {
        ListRow row =
            sumRow(weekly ? QStringLiteral("Suma Total de Semanas") : QStringLiteral("Suma Total de Meses"), sum);
        row.button = QStringLiteral("Mas");
        rows.append(row);
        appendFilterFooter(rows, filter);
    }
    return rows;
}

QString periodListLabel(int year)
{
    return QStringLiteral("Año de Consulta: ") + QString::number(year);
}

ListRows periodCategoryRows(const YearTable& table, int period, const ListRow& periodRow, const QString& branchName,
                            StatisticsKind kind, const ProductFilter& filter)
{
    const bool weekly = table.span == Span::Weekly;
    ListRows rows;
    rows.reserve(int(table.categories.size()) + 3);
    const QString prefix = branchName + QStringLiteral(" > ") + QString::number(table.year) + QStringLiteral(" > ");
    // Period -1 means the whole year. Any other period copies the text and second line of the
    // chosen period row into the header.
    if (period == -1)
        rows.append(
            headerRow(prefix + (weekly ? QStringLiteral("Todas las Semanas") : QStringLiteral("Todas los Meses"))));
    else
        rows.append(headerRow(prefix + periodRow.text, periodRow.secondLine));

    const QString secondLine = weekly ? QStringLiteral("Venta Semanal") : kindName(kind) + QStringLiteral(" Mensual");
    qint64 sum = 0;
    for (const YearCategory& c : table.categories) {
        const qint64 cents = table.amount(c, period);
        sum += cents;
        // While a filter is set, every category row shows the filtered product's name instead of
        // the category name.
        ListRow row =
            itemRow(!filter.isEmpty() ? filter.name : c.categoria, secondLine, centsText(cents), RowIcon::Category);
        row.values[0] = QString::number(c.db);
        row.values[1] = QString::number(c.almacen);
        rows.append(row);
    }

    // A single category gets neither a sum row nor a filter footer.
    if (table.categories.size() > 1) {
        rows.append(sumRow(QStringLiteral("Suma Total de Categorías \"") + branchName + QLatin1Char('"'), sum));
        appendFilterFooter(rows, filter);
    }
    return rows;
}

QString categoryListLabel(Span span, int period)
{
    if (period == -1)
        return QStringLiteral("Todo");
    return (span == Span::Weekly ? QStringLiteral("Semana: ") : QStringLiteral("Mes: ")) + QString::number(period);
}

std::optional<int> steppedPeriod(const YearTable& table, int period, int step)
{
    const int last = table.periodCount();
    // Only steps of exactly -1 or 1 from a valid period are allowed. With 12 periods, stepping 12
    // by 1 gives 13, which is out of range, so the result is nullopt. The whole year (-1) also
    // gives nullopt.
    if (period < 1 || period > last || (step != -1 && step != 1))
        return std::nullopt;
    const int next = period + step;
    if (next < 1 || next > last)
        return std::nullopt;
    return next;
}

} // namespace korvel
