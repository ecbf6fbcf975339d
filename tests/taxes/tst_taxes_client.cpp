// The field client's tax arithmetic (order lines and prices with and without
// taxes) against the worked examples the sandbox is tested against too.

#include "TaxExamples.h"

#include "orders/OrderMath.h"
#include "products/Pricing.h"

using namespace korvel;
using korvel::testing::exampleLine;
using korvel::testing::lineMismatches;
using korvel::testing::sameAmount;
using korvel::testing::TaxExample;

class TestTaxesClient : public QObject {
    Q_OBJECT

private slots:
    void examples_data() { QVERIFY(korvel::testing::addTaxExamples()); }
    void examples()
    {
        QFETCH(TaxExample, example);
        TDetalle d = exampleLine(example);
        // The line is worked out in place from the price, quantity and rates that exampleLine set,
        // under the example's option and base flag; its five amounts must then match the table
        // within six decimals.
        CalcularDetalle(d, LineTaxOptions{example.option, example.base});
        const QString mismatches = lineMismatches(d, example);
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));

        const Rates rates{example.iva, example.ieps, example.tasa2};
        // Each direction is checked against the table on its own: Remove starts from the example's
        // with-taxes price, not from con, so an error in Add does not carry into the second check.
        const double con = CalcularImpuestos(TaxDirection::Add, example.precio, rates, example.base, example.option);
        QVERIFY2(sameAmount(con, example.con), qPrintable(QString::number(con, 'f', 6)));
        const double sin = CalcularImpuestos(TaxDirection::Remove, example.con, rates, example.base, example.option);
        QVERIFY2(sameAmount(sin, example.sin), qPrintable(QString::number(sin, 'f', 6)));
    }
};

QTEST_GUILESS_MAIN(TestTaxesClient)
#include "tst_taxes_client.moc"
