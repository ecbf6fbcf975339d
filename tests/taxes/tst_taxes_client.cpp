// The field client's tax arithmetic (order lines and prices with and without
// taxes) against the worked examples the sandbox is tested against too.

#include "TaxExamples.h"

#include "orders/OrderMath.h"
#include "products/Pricing.h"

using namespace korvel;
using korvel::testing::sameAmount;
using korvel::testing::TaxExample;

class TestTaxesClient : public QObject {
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
        CalcularDetalle(d, LineTaxOptions{example.option, example.base});
        QVERIFY2(sameAmount(d.SubTotal, example.subTotal), qPrintable(QString::number(d.SubTotal, 'f', 6)));
        QVERIFY2(sameAmount(d.Total_Tasa2, example.totalTasa2), qPrintable(QString::number(d.Total_Tasa2, 'f', 6)));
        QVERIFY2(sameAmount(d.IVA, example.ivaAmount), qPrintable(QString::number(d.IVA, 'f', 6)));
        QVERIFY2(sameAmount(d.IEPS, example.iepsAmount), qPrintable(QString::number(d.IEPS, 'f', 6)));
        QVERIFY2(sameAmount(d.Total, example.total), qPrintable(QString::number(d.Total, 'f', 6)));

        const Rates rates{example.iva, example.ieps, example.tasa2};
        const double con = CalcularImpuestos(TaxDirection::Add, example.precio, rates, example.base, example.option);
        QVERIFY2(sameAmount(con, example.con), qPrintable(QString::number(con, 'f', 6)));
        const double sin = CalcularImpuestos(TaxDirection::Remove, example.con, rates, example.base, example.option);
        QVERIFY2(sameAmount(sin, example.sin), qPrintable(QString::number(sin, 'f', 6)));
    }
};

QTEST_GUILESS_MAIN(TestTaxesClient)
#include "tst_taxes_client.moc"
