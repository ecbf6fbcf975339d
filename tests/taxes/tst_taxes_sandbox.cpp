// The sandbox's own tax arithmetic (order lines, prices taken back without
// taxes) against the worked examples the field client is tested against too.

#include "TaxExamples.h"

#include "server/orders/OrderMath.h"

using namespace korvel;
using korvel::testing::exampleLine;
using korvel::testing::lineMismatches;
using korvel::testing::sameAmount;
using korvel::testing::TaxExample;

class TestTaxesSandbox : public QObject {
    Q_OBJECT

private slots:
    void examples_data() { QVERIFY(korvel::testing::addTaxExamples()); }
    void examples()
    {
        QFETCH(TaxExample, example);
        TDetalle d = exampleLine(example);
        sandbox::TaxOptions options;
        options.iepsSobreIva = example.option;
        options.tasa2IncBaseIva = example.base;
        sandbox::calcularDetalle(d, options);
        const QString mismatches = lineMismatches(d, example);
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));

        const double sin = sandbox::precioSinImpuestos(example.con, example.iva, example.ieps, example.tasa2, options);
        QVERIFY2(sameAmount(sin, example.sin), qPrintable(QString::number(sin, 'f', 6)));
    }
};

QTEST_GUILESS_MAIN(TestTaxesSandbox)
#include "tst_taxes_sandbox.moc"
