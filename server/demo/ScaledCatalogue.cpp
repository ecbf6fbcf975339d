/*
 * Grows the product table to a requested size by copying the existing demo products in turn. The
 * whole table is read into memory first, and its column names are used to find fields by name.
 * Each new row is then written in one transaction together with one stock row per warehouse.
 * Prices, cost and stock come from a generator with a fixed seed.
 */
#include "server/demo/ScaledCatalogue.h"

#include "server/SandboxFault.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/demo/DemoWriter.h"
#include "util/SearchText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace korvel::sandbox {

namespace {

// Appends the EAN-13 check digit. Digits are weighted 1,3,1,3… from the left. For example,
// "210000000150" gives sum 2+3+3+5 = 13, so the check digit is (10-3)%10 = 7, giving
// "2100000001507". Expects at least twelve digit characters.
QString ean13(const QString& twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve.at(i).digitValue() * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// Words that tell the copies of one demo product apart.
const char* const kSeries[] = {"ECONOMICO", "REFORZADO", "INDUSTRIAL", "COMPACTO", "PLUS",    "MAX",
                               "LIGERO",    "PREMIUM",   "BASICO",     "PRO",      "CLASICO", "ESPECIAL"};

} // namespace

void growCatalogue(Store& store, int count)
{
    const int existing = store.scalar(QStringLiteral("SELECT COUNT(*) FROM productos")).toInt();
    // An empty table has nothing to copy, and the modulo by `rows.size()` below needs at least one
    // row. A table already at or past `count` is left as it is.
    if (existing <= 0 || existing >= count)
        return;
    QSqlQuery demo = store.exec(QStringLiteral("SELECT * FROM productos ORDER BY rowid"));
    const QSqlRecord columns = demo.record();
    QList<QVariantList> rows;
    while (demo.next()) {
        QVariantList row;
        for (int c = 0; c < columns.count(); ++c)
            row.append(demo.value(c));
        rows.append(row);
    }
    QStringList names;
    for (int c = 0; c < columns.count(); ++c)
        names.append(columns.fieldName(c));
    auto at = [&](const char* name) { return int(names.indexOf(QLatin1String(name))); };
    const int id = at("ID"), idRem = at("IDRem"), desc = at("Descripcion"), busca = at("BuscaDescripcion"),
              modelo = at("Modelo"), buscaModelo = at("BuscaModelo"), costo = at("Costo");
    QList<int> warehouses;
    for (QSqlQuery w = store.exec(QStringLiteral("SELECT NuAlmacen FROM almacenes")); w.next();)
        warehouses.append(w.value(QStringLiteral("NuAlmacen")).toInt());

    // Draws are taken in the same order on every run, so the same existing table and the same
    // `count` give the same rows.
    demo::Random rnd(0x436174616c6f6721ULL);
    // All inserts go into one transaction.
    store.transaction([&] {
        demo::Inserter productos(store, QStringLiteral("productos"), names);
        demo::Inserter existencias(store, QStringLiteral("existencias"),
                                   {"NuAlmacen", "ID", "Existencia", "Minimo", "Maximo", "Ubicacion"});
        // `rows.size()` equals `existing`, so for 150 demo products, n = 150 copies `rows[0]` as
        // copy 1. Its key is "K000150" and its description ends in "REFORZADO 1".
        for (int n = existing; n < count; ++n) {
            const QVariantList& source = rows[n % rows.size()];
            const int copy = n / int(rows.size());
            QVariantList row = source;
            const QString key = QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
            const QString series =
                QString::fromLatin1(kSeries[copy % int(std::size(kSeries))]) + QStringLiteral(" %1").arg(copy);
            row[id] = key;
            // The copy keeps no IDRem value from its source.
            row[idRem] = QString();
            row[desc] = source[desc].toString() + u' ' + series;
            row[busca] = normalizeSearchText(row[desc].toString());
            row[modelo] = source[modelo].toString() + QStringLiteral("-S%1").arg(copy);
            // The search field is a list of the normalized model names, each followed by '|'. The
            // numbered model columns are added only when the source has them.
            QString models = normalizeSearchText(row[modelo].toString()) + u'|';
            for (int k = 2; k <= 5; ++k) {
                const QString more = source[at(qPrintable(QStringLiteral("Modelo%1").arg(k)))].toString();
                if (!more.isEmpty())
                    models += normalizeSearchText(more) + u'|';
            }
            row[buscaModelo] = models;
            // A copy gets a barcode only where its source has one. The barcode is "2", the column
            // number and n padded to ten digits, which makes twelve digits before the check digit.
            for (int k = 1; k <= 5; ++k) {
                const int b = at(qPrintable(QStringLiteral("Barcode%1").arg(k)));
                if (!source[b].toString().isEmpty())
                    row[b] = ean13(QStringLiteral("2%1%2").arg(k).arg(n, 10, 10, QLatin1Char('0')));
            }
            // One factor per product scales all twenty prices and the cost, so each copy keeps the
            // source's price-to-cost ratios.
            const double factor = rnd.real(0.85, 1.25);
            for (int l = 1; l <= 20; ++l) {
                const int p = at(qPrintable(QStringLiteral("Precio%1").arg(l, 2, 10, QLatin1Char('0'))));
                row[p] = demo::round2(source[p].toDouble() * factor);
            }
            row[costo] = demo::round2(source[costo].toDouble() * factor);
            productos.insert(row);
            // About one warehouse in ten gets zero stock. Minimum and maximum are fixed at 10 and
            // 500.
            for (const int w : warehouses)
                existencias.insert({w, key, rnd.chance(0.1) ? 0 : rnd.range(1, 420), 10, 500,
                                    QStringLiteral("G%1").arg(rnd.range(1, 40))});
        }
    });
}

} // namespace korvel::sandbox
