#pragma once
// The shared table of worked tax examples (data/tax-examples.csv) as rows of a
// Qt Test data table, for the client's and the sandbox's tests alike, and the
// comparison of an order line worked out by either with its example.

#include "IkorvelRecords.h"

#include <QFile>
#include <QTest>

#include <cmath>

namespace korvel::testing {

struct TaxExample {
    int option = 0;
    bool base = false;
    double iva = 0, ieps = 0, tasa2 = 0, precio = 0, cantidad = 0;
    double subTotal = 0, totalTasa2 = 0, ivaAmount = 0, iepsAmount = 0, total = 0;
    double con = 0, sin = 0;
};

// Adds the column "example" and one row per line of the table; false when
// the file cannot be read or a line is malformed.
inline bool addTaxExamples()
{
    QTest::addColumn<TaxExample>("example");
    QFile file(QStringLiteral(KORVEL_TEST_DATA "/tax-examples.csv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    int rows = 0;
    bool header = true;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList f = line.split(u';');
        if (f.size() != 15)
            return false;
        double v[14] = {};
        for (int i = 1; i < 15; ++i) {
            bool ok = false;
            v[i - 1] = f[i].toDouble(&ok);
            if (!ok)
                return false;
        }
        TaxExample e{int(v[0]), v[1] != 0, v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]};
        QTest::newRow(qPrintable(f[0])) << e;
        ++rows;
    }
    return rows > 0;
}

// Equal within the table's six decimals.
inline bool sameAmount(double a, double b)
{
    return std::fabs(a - b) < 5e-6 * std::max(1.0, std::fabs(b));
}

// The order line an example starts from: price, quantity and rates.
inline TDetalle exampleLine(const TaxExample& example)
{
    TDetalle d;
    d.Precio = example.precio;
    d.Cantidad = example.cantidad;
    d.TasaIVA = example.iva;
    d.TasaIEPS = example.ieps;
    d.TasaTasa2 = example.tasa2;
    return d;
}

// The amounts of a worked line that differ from the example's ("IVA 1.230000,
// expected 1.240000"); empty when every one agrees.
inline QString lineMismatches(const TDetalle& d, const TaxExample& example)
{
    QStringList wrong;
    auto check = [&](const char* name, double actual, double expected) {
        if (!sameAmount(actual, expected))
            wrong << QStringLiteral("%1 %2, expected %3")
                         .arg(QLatin1String(name), QString::number(actual, 'f', 6), QString::number(expected, 'f', 6));
    };
    check("SubTotal", d.SubTotal, example.subTotal);
    check("Total_Tasa2", d.Total_Tasa2, example.totalTasa2);
    check("IVA", d.IVA, example.ivaAmount);
    check("IEPS", d.IEPS, example.iepsAmount);
    check("Total", d.Total, example.total);
    return wrong.join(QStringLiteral("; "));
}

} // namespace korvel::testing

Q_DECLARE_METATYPE(korvel::testing::TaxExample)
