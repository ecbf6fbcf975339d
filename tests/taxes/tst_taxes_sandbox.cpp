// The sandbox's own tax arithmetic (order lines, prices taken back without
// taxes) against the worked examples the field client is tested against too.

#include "TaxExamples.h"

#include "server/orders/OrderMath.h"

using namespace korvel;
using korvel::testing::sameAmount;
using korvel::testing::TaxExample;

class TestTaxesSandbox : public QObject {
    Q_OBJECT

private slots:
    void examples_data() { QVERIFY(korvel::testing::addTaxExamples()); }
    void examples()
    {
        QFETCH(TaxExample, example);
        TDetalle d;
        d.Precio = example.precio;
        d.Cantidad = example.cantidad;
        d.TasaIVA = example.iva;
        d.TasaIEPS = example.ieps;
        d.TasaTasa2 = example.tasa2;
        sandbox::TaxOptions options;
        options.iepsSobreIva = example.option;
        options.tasa2IncBaseIva = example.base;
        sandbox::calcularDetalle(d, options);
        QVERIFY2(sameAmount(d.SubTotal, example.subTotal), qPrintable(QString::number(d.SubTotal, 'f', 6)));
        QVERIFY2(sameAmount(d.Total_Tasa2, example.totalTasa2), qPrintable(QString::number(d.Total_Tasa2, 'f', 6)));
        QVERIFY2(sameAmount(d.IVA, example.ivaAmount), qPrintable(QString::number(d.IVA, 'f', 6)));
        QVERIFY2(sameAmount(d.IEPS, example.iepsAmount), qPrintable(QString::number(d.IEPS, 'f', 6)));
        QVERIFY2(sameAmount(d.Total, example.total), qPrintable(QString::number(d.Total, 'f', 6)));

        const double sin = sandbox::precioSinImpuestos(example.con, example.iva, example.ieps, example.tasa2, options);
        QVERIFY2(sameAmount(sin, example.sin), qPrintable(QString::number(sin, 'f', 6)));
    }
};

QTEST_GUILESS_MAIN(TestTaxesSandbox)
#include "tst_taxes_sandbox.moc"
