// Order lines and totals: which picked products may become lines, the
// amounts of a line under each tax option, the totals and the authorization
// flag, the texts of the order screen, and the line made from a picked
// product.

#include "orders/LineAdmission.h"
#include "orders/OrderLine.h"
#include "orders/OrderMath.h"

#include <QTest>

#include <cmath>

using namespace korvel;

namespace {

// Uses an absolute tolerance of 1e-9. The amounts below pass through fractions such as 0.16, so
// exact binary equality would be too strict.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

// Builds a product with a piece unit and a third unit of 12 pieces (a box, measure 7). It is
// priced 40 at level 3, with IVA 16 and Tasa2 3. Each test changes only the fields it checks.
TProducto product()
{
    TProducto p;
    p.ID = QStringLiteral("DES-5");
    p.Descripcion = QStringLiteral("DESARMADOR PLANO");
    // Two spaces: the line description must treat a blank maker as absent, not add an empty word.
    p.Fabricante = QStringLiteral("  ");
    p.Modelo = QStringLiteral("DP-516");
    p.Detalle = QStringLiteral("5/16 X 6");
    p.Unidad = QStringLiteral("Pieza");
    p.Unidad3 = QStringLiteral("Caja");
    p.NuUnidadMedida = 1;
    p.NuUnidadMedida3 = 7;
    p.UXC3 = 12;
    p.Precio03 = 40;
    p.TasaIVA = 16;
    p.TasaIEPS = 0;
    p.Tasa2 = 3;
    p.Barcode3 = QStringLiteral("7501234500033");
    return p;
}

} // namespace

class OrderLinesTest : public QObject {
    Q_OBJECT

private slots:
    // The expected texts in lineTexts use comma grouping and a decimal point, which holds only
    // under this default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void lineAdmission_data()
    {
        // state goes into NuEstado and onlyUnit into OP_UNIDADDEVENTA, where 0 allows any unit.
        // requestedUnit is the unit of the button pressed, with 0 for the list's Agregar.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("onlyUnit");
        QTest::addColumn<int>("requestedUnit");
        QTest::addColumn<QString>("title"); // empty: admitted
        QTest::addColumn<QString>("text");
        const QString blocked = QStringLiteral("El Producto esta Bloqueado y no puede venderse");
        const QString fresh = QStringLiteral("El Producto es Nuevo y aún No esta en Venta");
        const QString unit = QStringLiteral("No esta permitido la Venta por la Unidad elegida");
        QTest::newRow("current, every unit") << 0 << 0 << 0 << ""
                                             << "";
        QTest::newRow("discontinued is still sold") << 1 << 0 << 3 << ""
                                                    << "";
        QTest::newRow("blocked") << 2 << 0 << 0 << "Error" << blocked;
        QTest::newRow("new") << 3 << 0 << 1 << "Error" << fresh;
        // The state is checked first: a blocked product gets the blocked text even when its unit
        // would also be refused.
        QTest::newRow("blocked before the unit") << 2 << 2 << 1 << "Error" << blocked;
        QTest::newRow("unknown state is sold") << 7 << 0 << 0 << ""
                                               << "";
        QTest::newRow("box only, list's Agregar") << 0 << 2 << 0 << "Unidad" << unit;
        QTest::newRow("box only, piece button") << 0 << 2 << 1 << "Unidad" << unit;
        QTest::newRow("box only, box button") << 0 << 2 << 2 << ""
                                              << "";
        QTest::newRow("box only, pack button") << 0 << 2 << 3 << "Unidad" << unit;
        // Request 0 passes where only unit 1 is allowed and fails where only unit 2 is, so the
        // list's Agregar counts as the piece.
        QTest::newRow("piece only, list's Agregar") << 0 << 1 << 0 << ""
                                                    << "";
        QTest::newRow("piece only, piece button") << 0 << 1 << 1 << ""
                                                  << "";
        QTest::newRow("piece only, box button") << 0 << 1 << 2 << "Unidad" << unit;
        QTest::newRow("fifth unit only, its button") << 0 << 5 << 5 << ""
                                                     << "";
    }

    void lineAdmission()
    {
        QFETCH(int, state);
        QFETCH(int, onlyUnit);
        QFETCH(int, requestedUnit);
        QFETCH(QString, title);
        QFETCH(QString, text);
        TProducto p = product();
        p.NuEstado = state;
        p.OP_UNIDADDEVENTA = onlyUnit;
        const std::optional<LineRefusal> refusal = lineRefusal(p, requestedUnit);
        // A refusal is expected exactly when the row names a title; then its title and text must
        // both match.
        QCOMPARE(refusal.has_value(), !title.isEmpty());
        if (refusal) {
            QCOMPARE(refusal->title, title);
            QCOMPARE(refusal->text, text);
        }
    }

    void calcularDetalle_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("tasa2Base");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("ieps");
        QTest::addColumn<double>("tasa2");
        QTest::addColumn<double>("iva");
        QTest::addColumn<double>("iepsAmount");
        // Every row works from Cantidad 2, so the subtotal is twice the price given.
        QTest::addColumn<double>("total");
        // 2 pieces at IVA 16 and IEPS 8.
        QTest::newRow("iva-on-price-and-ieps") << 2 << false << 100.0 << 8.0 << 0.0 << 34.56 << 16.0 << 250.56;
        // Option 1 takes IVA on the price, 16% of 200 = 32, then IEPS on price plus IVA, 8% of 232
        // = 18.56. The total is 250.56, the same as option 2, where IEPS 16 comes first and IVA is
        // 16% of 216 = 34.56.
        QTest::newRow("ieps-on-price-and-iva") << 1 << false << 100.0 << 8.0 << 0.0 << 32.0 << 18.56 << 250.56;
        // Option 0 takes both taxes on the 200 alone: 32 + 16, for a total of 248.
        QTest::newRow("both-on-price") << 0 << false << 100.0 << 8.0 << 0.0 << 32.0 << 16.0 << 248.0;
        // An option the rule does not know leaves IEPS as it was (0 on a new line).
        QTest::newRow("unknown-option") << 7 << false << 100.0 << 8.0 << 0.0 << 32.0 << 0.0 << 232.0;
        // A subtotal of 100 at IVA 16 and Tasa2 3.
        QTest::newRow("tasa2-in-iva-base") << 0 << true << 50.0 << 0.0 << 3.0 << 16.48 << 0.0 << 119.48;
        // With Tasa2 outside the IVA base, IVA is 16% of 100 = 16 and the 3 of Tasa2 is only
        // added, total 119. Inside the base, 16% of 103 gives 16.48.
        QTest::newRow("tasa2-apart") << 0 << false << 50.0 << 0.0 << 3.0 << 16.0 << 0.0 << 119.0;
        // Option 2 with Tasa2 in the base: IVA is 16% of 100 + 8 + 3 = 111, that is 17.76, for a
        // total of 128.76.
        QTest::newRow("all-three-option-2") << 2 << true << 50.0 << 8.0 << 3.0 << 17.76 << 8.0 << 128.76;
    }

    void calcularDetalle()
    {
        QFETCH(int, option);
        QFETCH(bool, tasa2Base);
        QFETCH(double, precio);
        QFETCH(double, ieps);
        QFETCH(double, tasa2);
        QFETCH(double, iva);
        QFETCH(double, iepsAmount);
        QFETCH(double, total);
        TDetalle d;
        d.Precio = precio;
        d.Cantidad = 2;
        d.TasaIVA = 16;
        d.TasaIEPS = ieps;
        d.TasaTasa2 = tasa2;
        d.Descuento = 99; // never enters
        CalcularDetalle(d, LineTaxOptions{option, tasa2Base});
        // Subtotal and Tasa2 amount are checked for every row against price × 2 and its Tasa2
        // percentage, whatever the tax option.
        QVERIFY(near(d.SubTotal, precio * 2));
        QVERIFY(near(d.Total_Tasa2, precio * 2 * tasa2 / 100));
        // On failure the actual amount is printed with 17 significant digits, so a rounding
        // difference shows.
        QVERIFY2(near(d.IVA, iva), qPrintable(QString::number(d.IVA, 'g', 17)));
        QVERIFY2(near(d.IEPS, iepsAmount), qPrintable(QString::number(d.IEPS, 'g', 17)));
        QVERIFY2(near(d.Total, total), qPrintable(QString::number(d.Total, 'g', 17)));
    }

    void totalsAndTheAuthorizationFlag_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<double>("pacto");
        QTest::addColumn<bool>("flag");
        QTest::newRow("plain") << QString() << 0.0 << false;
        QTest::newRow("lowered-price") << QStringLiteral("R") << 0.0 << true;
        QTest::newRow("agreed-price") << QString() << 12.5 << true;
        QTest::newRow("approved") << QStringLiteral("A") << 0.0 << false;
    }

    void totalsAndTheAuthorizationFlag()
    {
        QFETCH(QString, mark);
        QFETCH(double, pacto);
        QFETCH(bool, flag);
        // Subtotals are 10, 20 and 30, each with IVA 1 and IEPS 0.5. The sums are 60, 3, 1.5 and
        // 64.5 in every row; only the flag changes.
        TArrayDetalle lines(3);
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i].SubTotal = 10.0 * double(i + 1);
            lines[i].IVA = 1;
            lines[i].IEPS = 0.5;
            lines[i].Total = lines[i].SubTotal + 1.5;
        }
        // The second line carries the mark and the third the agreed price, so one line among
        // several decides the flag. An R mark or a nonzero agreed price raises it; an A mark does
        // not.
        lines[1].REQ_AUTH = mark;
        lines[2].PrecioPacto = pacto;
        const OrderTotals t = sumLines(lines);
        QVERIFY(near(t.subTotal, 60) && near(t.iva, 3) && near(t.ieps, 1.5) && near(t.total, 64.5));
        QCOMPARE(t.needsAuthorization, flag);
    }

    void lineTexts_data()
    {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("folioTruper");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        // Quantity prints without trailing zeros (2, 1.5). Price and line total keep two decimals
        // with grouping; the total is 2 × 1234.5 = 2,469.00.
        QTest::newRow("plain") << 2.0 << 1234.5 << QString() << 0 << QString()
                               << "MARTILLO\n2 Pieza  X  $ 1,234.50 + IVA - MAR-16"
                               << "2,469.00";
        // Any mark, whether R, A or D, is appended to the detail as " - mark*"; an empty mark adds
        // nothing.
        QTest::newRow("fraction-and-r") << 1.5 << 10.0 << QString() << 0 << "R"
                                        << "MARTILLO\n1.5 Pieza  X  $ 10.00 + IVA - MAR-16"
                                        << "15.00 - R*";
        QTest::newRow("approved") << 3.0 << 1.0 << QString() << 0 << "A"
                                  << "MARTILLO\n3 Pieza  X  $ 1.00 + IVA - MAR-16"
                                  << "3.00 - A*";
        QTest::newRow("denied") << 3.0 << 1.0 << QString() << 0 << "D"
                                << "MARTILLO\n3 Pieza  X  $ 1.00 + IVA - MAR-16"
                                << "3.00 - D*";
        // With folioTruper 1 the barcode follows the product key after a slash; with 0 it is left
        // out even when present.
        QTest::newRow("supplier-key") << 1.0 << 5.0 << "T-100" << 1 << QString()
                                      << "MARTILLO\n1 Pieza  X  $ 5.00 + IVA - MAR-16/T-100"
                                      << "5.00";
        QTest::newRow("supplier-key-off")
            << 1.0 << 5.0 << "T-100" << 0 << QString() << "MARTILLO\n1 Pieza  X  $ 5.00 + IVA - MAR-16"
            << "5.00";
        // Nine significant digits: a price of 12345678.91 shows as 12,345,678.90.
        QTest::newRow("nine-digits") << 1.0 << 12345678.91 << QString() << 0 << QString()
                                     << "MARTILLO\n1 Pieza  X  $ 12,345,678.90 + IVA - MAR-16"
                                     << "12,345,678.90";
    }

    void lineTexts()
    {
        QFETCH(double, cantidad);
        QFETCH(double, precio);
        QFETCH(QString, barcode);
        QFETCH(int, folioTruper);
        QFETCH(QString, mark);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        TDetalle d;
        d.NuProducto = QStringLiteral("MAR-16");
        d.Producto = QStringLiteral("MARTILLO");
        d.Unidad = QStringLiteral("Pieza");
        d.Cantidad = cantidad;
        d.Precio = precio;
        d.BarCode = barcode;
        d.REQ_AUTH = mark;
        // Default tax options: the call fills Total, which lineDetail shows.
        CalcularDetalle(d, {});
        QCOMPARE(lineText(d, folioTruper), text);
        QCOMPARE(lineDetail(d), detail);
    }

    void aLineInTheUnitOfItsBarcode()
    {
        // The product side resolved a scanned Barcode3 to unit 3 and priced it
        // at level 3 times UXC3; the line carries that unit.
        PickedProduct pick;
        pick.product = product();
        pick.unitLevel = 3;
        pick.quantity = 2;
        // 40 × 12 = 480 per box, the price the line is expected to keep.
        pick.price = pick.product.Precio03 * pick.product.UXC3;
        pick.uFiltro = pick.product.Barcode3;
        // Line number 4 and option 0 with Tasa2 in the IVA base. The expected total is 960 + 28.8
        // of Tasa2, plus 16% of 988.8, which is 1147.008.
        const TDetalle d = orderLineFor(pick, 4, LineTaxOptions{0, true});
        QCOMPARE(d.NuDetalle, 4);
        QCOMPARE(d.NuProducto, QStringLiteral("DES-5"));
        QCOMPARE(d.Producto, QStringLiteral("DESARMADOR PLANO DP-516 5/16 X 6")); // blank maker left out
        QVERIFY(d.UsarMultiUnidad);
        // Measure and units per box come from the third-unit fields, 7 and 12, and the unit name
        // from Unidad3.
        QCOMPARE(d.VNuMedida, 7);
        QCOMPARE(d.VUnidades, 12.0);
        QCOMPARE(d.Unidad, QStringLiteral("Caja"));
        QCOMPARE(d.Precio, 480.0);
        QCOMPARE(d.TasaTasa2, 3.0);
        QVERIFY(near(d.Total, 960 + 28.8 + 0.16 * (960 + 28.8)));
        QVERIFY(d.REQ_AUTH.isEmpty());
        QCOMPARE(d.Descuento, 0.0);
    }

    void aPieceLineAndAnUnknownLevel()
    {
        PickedProduct pick;
        pick.product = product();
        pick.unitLevel = 9; // not a unit: the piece
        pick.quantity = 1;
        pick.price = 40;
        pick.agreedPrice = 35;
        pick.reqAuth = QStringLiteral("R");
        // Default options and line number 1. The agreed price and the R mark are expected on the
        // line exactly as picked.
        const TDetalle d = orderLineFor(pick, 1, {});
        QVERIFY(!d.UsarMultiUnidad);
        // The unknown level falls back to the piece: one unit per line unit and the piece's name.
        QCOMPARE(d.VUnidades, 1.0);
        QCOMPARE(d.Unidad, QStringLiteral("Pieza"));
        QCOMPARE(d.PrecioPacto, 35.0);
        QCOMPARE(d.REQ_AUTH, QStringLiteral("R"));
    }

    void lineNumbersStayDistinctAfterARemoval()
    {
        TArrayDetalle lines(3);
        for (int i = 0; i < 3; ++i)
            lines[size_t(i)].NuDetalle = i + 1;
        QCOMPARE(nextLineNumber(lines), 4); // the count after adding
        lines.erase(lines.begin() + 1);     // 1 and 3 are left
        QCOMPARE(nextLineNumber(lines), 4); // not 3 again
        // An empty list starts numbering at 1.
        QCOMPARE(nextLineNumber({}), 1);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(OrderLinesTest)
#include "tst_orderlines.moc"
