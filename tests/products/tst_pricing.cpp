// Prices of a product: letters, unit levels, currencies, and both tax tables
// row by row, with the worked examples of the company's price rules.

#include "products/Pricing.h"
#include "shell/Session.h"

#include <QTest>

#include <cmath>

using namespace korvel;

namespace {

// Fixture product with prices at letters A (Precio01 = 100), B (90), C (80), E (Precio05 = 60) and
// T (Precio20 = 5), so each letter reads the price column at its position in the alphabet. The
// factors 6, 12, 144 and 1728 multiply the level prices of units 2 to 5.
TProducto product()
{
    TProducto p;
    p.ID = QStringLiteral("10268");
    p.Precio01 = 100;
    p.Precio02 = 90;
    p.Precio03 = 80;
    p.Precio05 = 60;
    p.Precio20 = 5;
    p.UXC2 = 6;
    p.UXC3 = 12;
    p.UXC4 = 144;
    p.UXC5 = 1728;
    // With NuMoneda 1 the prices stay as they are at the rate of 18.5; displayPriceCurrencies sets
    // 2 to get a price multiplied by that rate.
    p.NuMoneda = 1;
    return p;
}

// Splits the string into the context's four letters, one character each; a shorter string leaves
// the later slots empty because mid past the end returns an empty string. Besides the letters,
// only the selling exchange rate of 18.5 is set.
PricingContext context(const QString& letters = QStringLiteral("ABCD"))
{
    PricingContext c;
    for (int i = 0; i < 4; ++i)
        c.letters[std::size_t(i)] = letters.mid(i, 1);
    c.tax.tcVenta = 18.5;
    return c;
}

// Tax results such as 125.28 are not exact in binary floating point, so the tax rows compare
// within 1e-6 instead of using QCOMPARE.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

} // namespace

class PricingTest : public QObject {
    Q_OBJECT

private slots:
    // Only a single upper-case letter from A to T names a price column; any other text, lower case
    // included, gives 0 rather than an error.
    void priceByLetter_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<double>("price");
        QTest::newRow("A") << "A" << 100.0;
        QTest::newRow("C") << "C" << 80.0;
        QTest::newRow("T") << "T" << 5.0;
        QTest::newRow("lower case") << "c" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("two letters") << "AB" << 0.0;
        QTest::newRow("past T") << "U" << 0.0;
    }

    void priceByLetter()
    {
        QFETCH(QString, letter);
        QFETCH(double, price);
        QCOMPARE(GetPrecioXLetra(product(), letter), price);
    }

    void levelsFollowTheEffectiveLetters()
    {
        // The order client's letter replaces the user's four; a blank one does not.
        Session s;
        UserGrant grant;
        grant.np = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("F")};
        s.setGrant(grant);
        OrderPricing order;
        order.clientLetter = QStringLiteral("B");
        // pricingContext merges the session's grant with the order: with client letter B every
        // level reads Precio02 = 90.
        PricingContext c = pricingContext(s, order);
        for (int level = 1; level <= 4; ++level)
            QCOMPARE(GetPrecioCte(product(), level, c), 90.0);
        // A letter made only of spaces counts as blank, so the grant's A, B, E, F apply again:
        // level 1 reads A = 100 and level 3 reads E = Precio05 = 60.
        order.clientLetter = QStringLiteral("  ");
        c = pricingContext(s, order);
        QCOMPARE(GetPrecioCte(product(), 1, c), 100.0);
        QCOMPARE(GetPrecioCte(product(), 3, c), 60.0);
        QCOMPARE(GetPrecioCte(product(), 5, c), 0.0); // level 5 has no letter: typed or chosen by hand
    }

    // The expected totals show how the option combines the rates: option 0 adds each rate on the
    // base (100 + 8 + 16 = 124), options 1 and 2 put IVA on the price plus IEPS (100 × 1.08 × 1.16
    // = 125.28), and an option outside 0 to 2 leaves IEPS out (116).
    void taxesAdded_data()
    {
        QTest::addColumn<double>("ieps");
        QTest::addColumn<double>("tasa2");
        QTest::addColumn<bool>("tasa2Inc");
        QTest::addColumn<int>("option");
        QTest::addColumn<double>("withTaxes");
        // IVA 16 on a price of 100 in every row.
        QTest::newRow("no ieps, no tasa2") << 0.0 << 0.0 << false << 0 << 116.0;
        QTest::newRow("ieps, option 0") << 8.0 << 0.0 << false << 0 << 124.0;
        QTest::newRow("ieps, option 1") << 8.0 << 0.0 << false << 1 << 125.28;
        QTest::newRow("ieps, option 2") << 8.0 << 0.0 << false << 2 << 125.28;
        QTest::newRow("ieps, other option") << 8.0 << 0.0 << false << 5 << 116.0;
        // Without IEPS, tasa2 is simply added on the base: 100 + 16 + 3 = 119.
        QTest::newRow("tasa2 only") << 0.0 << 3.0 << false << 1 << 119.0;
        QTest::newRow("ieps and tasa2, option 0") << 8.0 << 3.0 << false << 0 << 127.0;
        QTest::newRow("ieps and tasa2, option 1") << 8.0 << 3.0 << false << 1 << 128.28;
        // With tasa2Inc, IVA is taken on 103 instead of 100, adding 0.48: 100 + 3 + 8 + 16.48 =
        // 127.48; the last row gives the same 119.48 without IEPS.
        QTest::newRow("base includes tasa2, option 0") << 8.0 << 3.0 << true << 0 << 127.48;
        QTest::newRow("base includes tasa2, option 1") << 8.0 << 3.0 << true << 1 << 128.7984;
        // Option 2 here equals 111 plus IVA on 111 (17.76), giving 128.76; option 1's 128.7984
        // equals 111 plus IVA on 100 + 8 + 3 × 1.08 = 111.24 (17.7984).
        QTest::newRow("base includes tasa2, option 2") << 8.0 << 3.0 << true << 2 << 128.76;
        // An option outside 0 to 2 drops both IEPS and tasa2 even with tasa2Inc: 116 is IVA alone.
        QTest::newRow("base includes tasa2, other option") << 8.0 << 3.0 << true << 7 << 116.0;
        QTest::newRow("worked example 119.48") << 0.0 << 3.0 << true << 0 << 119.48;
    }

    void taxesAdded()
    {
        QFETCH(double, ieps);
        QFETCH(double, tasa2);
        QFETCH(bool, tasa2Inc);
        QFETCH(int, option);
        QFETCH(double, withTaxes);
        // The braces give the IVA, IEPS and tasa2 rates in that order; TaxDirection::Add returns
        // the price with taxes.
        const double g = CalcularImpuestos(TaxDirection::Add, 100, {16, ieps, tasa2}, tasa2Inc, option);
        // The message prints the result to 12 significant digits so a failing row shows the
        // computed value.
        QVERIFY2(near(g, withTaxes), qPrintable(QString::number(g, 'g', 12)));
    }

    // Each row feeds a taxed price back in and expects the untaxed one; most rows invert a
    // taxesAdded row and give back 100.
    void taxesRemoved_data()
    {
        QTest::addColumn<double>("ieps");
        QTest::addColumn<double>("tasa2");
        QTest::addColumn<bool>("tasa2Inc");
        QTest::addColumn<int>("option");
        QTest::addColumn<double>("withTaxes");
        QTest::addColumn<double>("without");
        QTest::newRow("no ieps, no tasa2") << 0.0 << 0.0 << false << 0 << 116.0 << 100.0;
        QTest::newRow("ieps, option 0") << 8.0 << 0.0 << false << 0 << 124.0 << 100.0;
        // tasa2Inc changes nothing in this row because tasa2 is 0.
        QTest::newRow("ieps, option 1") << 8.0 << 0.0 << true << 1 << 125.28 << 100.0;
        QTest::newRow("ieps, option 2 (worked example)") << 8.0 << 0.0 << false << 2 << 125.28 << 100.0;
        QTest::newRow("ieps, other option") << 8.0 << 0.0 << false << 4 << 116.0 << 100.0;
        QTest::newRow("tasa2 only") << 0.0 << 3.0 << false << 2 << 119.0 << 100.0;
        QTest::newRow("tasa2 only, in the base") << 0.0 << 3.0 << true << 0 << 119.48 << 100.0;
        QTest::newRow("both, option 0") << 8.0 << 3.0 << false << 0 << 127.0 << 100.0;
        // Not the exact inverse: options 1 and 2 ignore tasa2 when IEPS is present.
        QTest::newRow("both, option 1") << 8.0 << 3.0 << false << 1 << 128.28 << 102.394636015;
        QTest::newRow("both, option 2") << 8.0 << 3.0 << false << 2 << 128.28 << 102.394636015;
        QTest::newRow("both, other option") << 8.0 << 3.0 << false << 9 << 116.0 << 100.0;
        // 100.377952756 is 127.48 / 1.27, one plus the sum of the three rates, so the 0.48 of IVA
        // on tasa2 is not taken out.
        QTest::newRow("both in the base, option 0") << 8.0 << 3.0 << true << 0 << 127.48 << 100.377952756;
        // 100.029818 is 128.7984 / 1.2876, that is 1.11 × 1.16; the same divisor gives exactly 100
        // for option 2's 128.76 on the next row.
        QTest::newRow("both in the base, option 1") << 8.0 << 3.0 << true << 1 << 128.7984 << 100.029818;
        QTest::newRow("both in the base, option 2") << 8.0 << 3.0 << true << 2 << 128.76 << 100.0;
        QTest::newRow("both in the base, other option") << 8.0 << 3.0 << true << 3 << 116.0 << 100.0;
    }

    void taxesRemoved()
    {
        QFETCH(double, ieps);
        QFETCH(double, tasa2);
        QFETCH(bool, tasa2Inc);
        QFETCH(int, option);
        QFETCH(double, withTaxes);
        QFETCH(double, without);
        const double p = CalcularImpuestos(TaxDirection::Remove, withTaxes, {16, ieps, tasa2}, tasa2Inc, option);
        // The tolerance is 1e-5 rather than near's 1e-6 because expected values such as 100.029818
        // are written with fewer digits than the computed quotient (100.0298229...).
        QVERIFY2(std::abs(p - without) < 1e-5, qPrintable(QString::number(p, 'g', 12)));
    }

    void displayPriceCurrencies()
    {
        TProducto dollar = product();
        dollar.NuMoneda = 2;
        // A dollar product priced 10 shows 10 × 18.5 = 185 in pesos.
        dollar.Precio01 = 10;
        PricingContext c = context();
        c.tax.ivaIncluido = true; // the column already holds the taxes: only the currency changes
        QCOMPARE(CalcPrecio(dollar, 10, c), 185.0);
        // The info line names the shown currency and the rate with two decimals.
        QCOMPARE(priceInfoLine(c), QStringLiteral("Precios en MXN con Impuestos 1x18.50"));
        // An order in dollars: a peso product is divided, a price of 0 stays 0.
        c.order.active = true;
        c.order.currency = Currency::Dollars;
        // A peso product of 37 becomes 37 / 18.5 = 2 in a dollar order.
        QVERIFY(near(CalcPrecio(product(), 37, c), 2.0));
        QCOMPARE(CalcPrecio(product(), 0, c), 0.0);
        QCOMPARE(priceInfoLine(c), QStringLiteral("Precios en USD con Impuestos 1x18.50"));
        // Without an exchange rate nothing is converted (never an infinite price).
        c.tax.tcVenta = 0;
        QCOMPARE(CalcPrecio(product(), 37, c), 37.0);
        // Taxes are added when the columns do not hold them.
        PricingContext t = context();
        TProducto taxed = product();
        taxed.TasaIVA = 16;
        taxed.TasaIEPS = 8;
        // iepsSobreIva 2 gives option 2's result from the tax table: letter A's 100 becomes 100 ×
        // 1.08 × 1.16 = 125.28.
        t.tax.iepsSobreIva = 2;
        QVERIFY(near(GetPrecioCteImp(taxed, 1, t), 125.28));
    }

    // Expected prices come from product(): level 3 is letter C (80) times UXC3 12 = 960, and a
    // hand-chosen E on unit 5 is 60 × 1728 = 103680.
    void newLinePrice_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("agreed");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("pacto");
        QTest::addColumn<QString>("auth");
        QTest::newRow("unit 1 at its letter") << 1 << "Default"
                                              << ""
                                              << "" << 100.0 << 0.0 << "";
        QTest::newRow("unit 3 is level 3 times UXC3") << 3 << "Default"
                                                      << ""
                                                      << "" << 80.0 * 12 << 0.0 << "";
        QTest::newRow("unit 5 without letter is 0") << 5 << "Default"
                                                    << ""
                                                    << "" << 0.0 << 0.0 << "";
        QTest::newRow("a letter chosen by hand applies to unit 5") << 5 << "E"
                                                                   << ""
                                                                   << "" << 60.0 * 1728 << 0.0 << "";
        // A typed price below the letter's price is taken in both rows; only the larger gap, 0.02
        // under 100, sets reqAuth to "R", while 0.005 under does not.
        QTest::newRow("typed 0.005 below: no mark") << 1 << "Default"
                                                    << "99.995"
                                                    << "" << 99.995 << 0.0 << "";
        QTest::newRow("typed 0.02 below: needs authorization") << 1 << "Default"
                                                               << "99.98"
                                                               << "" << 99.98 << 0.0 << "R";
        // Typed text with a group separator and decimals parses to 1250, and a higher price needs
        // no authorization.
        QTest::newRow("typed above replaces the price") << 1 << "Default"
                                                        << "1,250.00"
                                                        << "" << 1250.0 << 0.0 << "";
        QTest::newRow("emptied price field keeps the price") << 1 << "Default"
                                                             << ""
                                                             << "" << 100.0 << 0.0 << "";
        // An agreed price goes to precioPacto and leaves precio at the letter's 100.
        QTest::newRow("agreed price") << 1 << "Default"
                                      << ""
                                      << "95.5" << 100.0 << 95.5 << "";
    }

    void newLinePrice()
    {
        QFETCH(int, unit);
        QFETCH(QString, letter);
        QFETCH(QString, typed);
        QFETCH(QString, agreed);
        QFETCH(double, precio);
        QFETCH(double, pacto);
        QFETCH(QString, auth);
        PricingContext c = context(QStringLiteral("ABCD"));
        // Editable prices are turned on here; with the braces' second field true the typed and
        // letter columns are used, while the last case of newLinePriceCurrencyAndTaxes passes
        // false and gets letter A's price.
        c.tax.editablePrices = true;
        // The braces give unit level, the product-file flag, letter, typed price and agreed price.
        const LinePrice line = korvel::newLinePrice(product(), {unit, true, letter, typed, agreed}, c);
        QVERIFY2(near(line.precio, precio), qPrintable(QString::number(line.precio, 'g', 12)));
        QVERIFY(near(line.precioPacto, pacto));
        QCOMPARE(line.reqAuth, auth);
    }

    void newLinePriceCurrencyAndTaxes()
    {
        TProducto dollar = product();
        dollar.NuMoneda = 2;
        dollar.Precio01 = 10;
        dollar.TasaIVA = 16;
        PricingContext c = context();
        // Without taxes in the columns the line holds 10 × 18.5 = 185: the product's IVA 16 is not
        // added to a line price.
        QCOMPARE(korvel::newLinePrice(dollar, {1, false, {}, {}, {}}, c).precio, 185.0);
        // Columns with taxes: the line keeps the price without them.
        c.tax.ivaIncluido = true;
        // With ivaIncluido the 185 is taken as including IVA 16, so the line keeps 185 / 1.16,
        // about 159.48.
        QVERIFY(near(korvel::newLinePrice(dollar, {1, false, {}, {}, {}}, c).precio, 185.0 / 1.16));
        // Outside the product file the typed price and the letter are not used.
        c.tax.editablePrices = true;
        // Letter C and the typed 1 are ignored here, so level 1 reads letter A's 100.
        QCOMPARE(
            korvel::newLinePrice(product(), {1, false, QStringLiteral("C"), QStringLiteral("1"), {}}, context()).precio,
            100.0);
    }
};

QTEST_GUILESS_MAIN(PricingTest)
#include "tst_pricing.moc"
