/*
 * Turns movement lines into the four statistics list types: per branch and warehouse for a day,
 * per category, and per category by week or by month of a year. Each view folds lines into Sum
 * accumulators in a QMap, so keys come out in ascending order, and cents become pesos only when
 * the output rows are filled. The numbered weekly and monthly fields are reached by name at run
 * time through the record's field table. Category lists are then ordered by total.
 */
#include "server/statistics/StatisticsViews.h"

#include "server/RecordRows.h"
#include "server/SandboxFault.h"
#include "server/Store.h"
#include "server/statistics/Periods.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace korvel::sandbox {
namespace {

// Keeps cash and credit apart in cents, so Total is always Contado + Credito exactly.
struct Sum {
    qint64 contado = 0;
    qint64 credito = 0;
    double units = 0;
    QSet<int> documents;
    QTime last;

    void add(const MovementLine& l, bool withTaxes)
    {
        (l.credit ? credito : contado) += l.amount(withTaxes);
        units += l.baseUnits;
        // A set, so a document with several lines counts once in the "documentos" note.
        documents.insert(l.document);
        // An invalid last means nothing has been added yet; after that it holds the latest time
        // seen.
        if (!last.isValid() || l.time > last)
            last = l.time;
    }
    qint64 total() const { return contado + credito; }
};

// Called only when filling output rows, so every sum stays in integer cents until then.
double money(qint64 cents)
{
    return double(cents) / 100.0;
}

// Builds the field name from prefix and period, e.g. "SemN" and 7 give "SemN7". A name missing
// from the row's field table, or a field that is not a double, throws SandboxFault instead of
// returning a reference to the wrong member.
template <class Row>
double& field(Row& row, const char* prefix, int period)
{
    const QByteArray name = QByteArray(prefix) + QByteArray::number(period);
    const RecordInfo& info = Row::info();
    const int index = info.fieldIndex(std::string_view(name.constData(), size_t(name.size())));
    if (index < 0 || info.fields[index].kind != FieldKind::Double)
        throw SandboxFault(QStringLiteral("Periodo fuera de rango: %1").arg(QString::fromLatin1(name)));
    return *static_cast<double*>(info.fields[index].member(&row));
}

// Categories in descending order of their total, then by name.
template <class Row>
void sortByTotal(std::vector<Row>& rows)
{
    // stable_sort keeps the incoming QMap order, by category number, for rows that tie on both
    // total and name.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.Total != b.Total)
            return a.Total > b.Total;
        return a.Categoria < b.Categoria;
    });
}

// Fills the fields that every category row shares with the scope, so rows of one view differ only
// in category and amounts.
template <class Row>
Row scopedRow(const ViewScope& scope, const QString& categoria)
{
    Row r;
    r.DB = scope.db;
    r.NuAlmacen = scope.almacen;
    r.Nombre = scope.almacenName;
    r.Sucursal = scope.branchName;
    r.Categoria = categoria;
    return r;
}

// One row per category, periods from `periodOf` (1..periods).
template <class Row, class PeriodOf>
std::vector<Row> periodRows(const QList<MovementLine>& lines, const QHash<int, QString>& categories,
                            const ViewScope& scope, bool withTaxes, int periods, PeriodOf periodOf)
{
    // Per category: one Sum per period plus the category's total over all periods.
    struct Acc {
        QList<Sum> byPeriod;
        qint64 total = 0;
    };
    QMap<int, Acc> acc;
    for (const MovementLine& l : lines) {
        Acc& a = acc[l.category];
        // Sized on the category's first line, so every category holds exactly `periods` sums.
        if (a.byPeriod.isEmpty())
            a.byPeriod.resize(periods);
        // A period below 1 is counted in period 1 and one above `periods` in the last, so no line
        // is lost.
        const int p = std::clamp(periodOf(l.date), 1, periods);
        a.byPeriod[p - 1].add(l, withTaxes);
        // Summed from the same lines as the periods, so Total equals the sum of Sem1..SemN to the
        // cent.
        a.total += l.amount(withTaxes);
    }
    std::vector<Row> rows;
    for (auto it = acc.cbegin(); it != acc.cend(); ++it) {
        Row r = scopedRow<Row>(scope, categoryName(categories, it.key()));
        r.Total = money(it.value().total);
        for (int p = 1; p <= periods; ++p) {
            const Sum& s = it.value().byPeriod[p - 1];
            field(r, "Sem", p) = money(s.total());
            field(r, "SemN", p) = money(s.contado);
            field(r, "SemR", p) = money(s.credito);
            // SemC is the quantity, so it is copied without the cents conversion.
            field(r, "SemC", p) = s.units;
        }
        rows.push_back(r);
    }
    sortByTotal(rows);
    return rows;
}

} // namespace

// Public wrappers that expose the period-field lookup for the two row types that have numbered
// fields.
double& periodField(TInfo3& row, const char* prefix, int period)
{
    return field(row, prefix, period);
}

double& periodField(TInfo4& row, const char* prefix, int period)
{
    return field(row, prefix, period);
}

const RowColumns kAlmacenesColumns{"StatisticsViews/almacenes", "almacenes", {"NuAlmacen", "Nombre"}};

QHash<int, QString> warehouseNames(Store& store)
{
    QHash<int, QString> names;
    QSqlQuery q = store.exec(kAlmacenesColumns.select());
    const Row row(q, kAlmacenesColumns);
    while (q.next())
        names.insert(row[u"NuAlmacen"].toInt(), row[u"Nombre"].toString());
    return names;
}

// Lines whose company belongs to no branch are skipped. Keys are (branch position, warehouse), so
// rows come out by branch position, then by warehouse number.
TListaInfo1 dayByBranch(const QList<MovementLine>& lines, const QList<Branch>& branches,
                        const QHash<int, QString>& warehouses, const QDate& day, bool withTaxes)
{
    // (branch position, warehouse) in order.
    QMap<QPair<int, int>, Sum> sums;
    for (const MovementLine& l : lines)
        if (const Branch* b = branchOfCompany(branches, l.company))
            sums[{b->position, l.almacen}].add(l, withTaxes);
    TListaInfo1 out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const Sum& s = it.value();
        TInfo1 r;
        r.DB = it.key().first;
        r.NuAlmacen = it.key().second;
        r.Nombre = warehouses.value(r.NuAlmacen);
        // branches is indexed by the stored position, so a branch's position must equal its index
        // in the list.
        r.Sucursal = branches[r.DB].nombre;
        r.Total = money(s.total());
        r.Contado = money(s.contado);
        r.Credito = money(s.credito);
        r.Cant = s.units;
        // Fecha is midnight of the day; Hora is the latest line's time, or midnight if no valid
        // time was seen.
        r.Fecha = XsDateTime{day, QTime(0, 0), XsZone::none()};
        r.Hora = XsDateTime{day, s.last.isValid() ? s.last : QTime(0, 0), XsZone::none()};
        r.Nota = QStringLiteral("%1 documentos").arg(s.documents.size());
        out.ArrayInfo1.push_back(r);
    }
    // Count mirrors the array size; list rows are read by Count in rowCount.
    out.Count = qint32(out.ArrayInfo1.size());
    return out;
}

TListaInfo2 byCategory(const QList<MovementLine>& lines, const QHash<int, QString>& categories, const ViewScope& scope,
                       bool withTaxes)
{
    QMap<int, Sum> sums;
    for (const MovementLine& l : lines)
        sums[l.category].add(l, withTaxes);
    TListaInfo2 out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        TInfo2 r = scopedRow<TInfo2>(scope, categoryName(categories, it.key()));
        r.Total = money(it.value().total());
        r.Contado = money(it.value().contado);
        r.Credito = money(it.value().credito);
        r.Cant = it.value().units;
        out.ArrayInfo2.push_back(r);
    }
    sortByTotal(out.ArrayInfo2);
    out.Count = qint32(out.ArrayInfo2.size());
    return out;
}

TListaInfo3 yearByWeek(const QList<MovementLine>& lines, const QHash<int, QString>& categories, const ViewScope& scope,
                       int year, bool withTaxes)
{
    TListaInfo3 out;
    // 53 periods: the weekly rows carry fields up to Sem53, and out-of-range weeks fold into week
    // 1 or 53.
    out.ArrayInfo3 = periodRows<TInfo3>(lines, categories, scope, withTaxes, 53,
                                        [year](const QDate& d) { return weekOfYear(d, year); });
    out.Count = qint32(out.ArrayInfo3.size());
    return out;
}

TListaInfo4 yearByMonth(const QList<MovementLine>& lines, const QHash<int, QString>& categories, const ViewScope& scope,
                        bool withTaxes)
{
    TListaInfo4 out;
    out.ArrayInfo4 =
        periodRows<TInfo4>(lines, categories, scope, withTaxes, 12, [](const QDate& d) { return d.month(); });
    out.Count = qint32(out.ArrayInfo4.size());
    return out;
}

} // namespace korvel::sandbox
