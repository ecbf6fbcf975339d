// What the product and client screens show, as pure rules: list entries by
// search kind, the product file's units, letters and prices, the supplier
// sheet code, the client's detail line; the list models under the model
// tester.

#include "products/ClientFileController.h"
#include "products/ClientListModel.h"
#include "products/ProductEntry.h"
#include "products/ProductFileView.h"
#include "products/ProductListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace korvel;

namespace {

// Fixture whose numbers feed the expected texts: Precio01 42 with IVA 16 shows as 48.72, stock
// 1440 is 120 boxes of 12, and Barcode3 is the barcode a key search maps to unit 3. Detalle is
// blank and appears in none of the texts.
TProducto screwdriver()
{
    TProducto p;
    p.ID = QStringLiteral("10268");
    p.Descripcion = QStringLiteral("DESARMADOR PLANO");
    p.Fabricante = QStringLiteral("Truper");
    p.Modelo = QStringLiteral("DES-18X3");
    p.Modelo3 = QStringLiteral("12 PZAS");
    p.Detalle = QStringLiteral("  ");
    p.Categoria = QStringLiteral("HERRAMIENTA MANUAL");
    p.Unidad = QStringLiteral("Pieza");
    p.Unidad2 = QStringLiteral("Paquete");
    p.Unidad3 = QStringLiteral("Caja");
    p.Unidad4 = QStringLiteral("Caja Master");
    p.Unidad5 = QStringLiteral("Tarima");
    p.UXC2 = 6;
    p.UXC3 = 12;
    p.UXC4 = 144;
    p.UXC5 = 1728;
    p.Barcode1 = QStringLiteral("7501200000114");
    p.Barcode3 = QStringLiteral("7631200000114");
    p.Existencia = 1440;
    p.Precio01 = 42;
    p.Precio02 = 40;
    p.Precio03 = 38;
    p.Precio05 = 30;
    p.TasaIVA = 16;
    p.NuMoneda = 1;
    return p;
}

// Letters A to D and rate 18.5, with no grant and no order.
PricingContext lettersAbcd()
{
    PricingContext c;
    c.letters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    c.tax.tcVenta = 18.5;
    return c;
}

} // namespace

class ProductRulesTest : public QObject {
    Q_OBJECT

private slots:
    // The expected strings use comma grouping and a dot for decimals, so the default locale is
    // fixed to US English before anything is formatted.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The entry text joins Descripcion, Modelo and Fabricante in that order; Modelo3 and Categoria
    // are left out.
    void entryText() { QCOMPARE(productEntryText(screwdriver()), QStringLiteral("DESARMADOR PLANO DES-18X3 Truper")); }

    // Description and model searches give a bracketed key, unit 1's price with IVA and the
    // category on a second line; key searches give the raw price marked "+ IVA" and the category
    // after a dash.
    void entryDetail_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("folioTruper");
        QTest::addColumn<bool>("ivaIncluido");
        QTest::addColumn<QString>("detail");
        QTest::newRow("description: unit 1 with taxes")
            << int(ProductSearchKind::Descripcion) << "" << 0 << false
            << "[10268]  1,440.00 Pieza  $ 48.72 con impuestos\nHERRAMIENTA MANUAL";
        // folioTruperLinea 1 adds Barcode1 after a slash inside the brackets.
        QTest::newRow("description with the supplier's line")
            << int(ProductSearchKind::Modelo) << "" << 1 << false
            << "[10268/7501200000114]  1,440.00 Pieza  $ 48.72 con impuestos\nHERRAMIENTA MANUAL";
        // The box barcode selects unit 3: 1440 / 12 = 120.00 Caja at 38 × 12 = 456.00.
        QTest::newRow("key by the box barcode: unit 3, raw price")
            << int(ProductSearchKind::ClaveNum) << "7631200000114" << 0 << false
            << "120.00 Caja  $ 456.00 + IVA - HERRAMIENTA MANUAL";
        QTest::newRow("key by the key: unit 1, raw price")
            << int(ProductSearchKind::ClaveAlpha) << "10268" << 0 << false
            << "1,440.00 Pieza  $ 42.00 + IVA - HERRAMIENTA MANUAL";
        // With ivaIncluido the raw 42.00 is labelled as already holding taxes instead of "+ IVA".
        QTest::newRow("key, price columns that hold the taxes")
            << int(ProductSearchKind::ClaveAlpha) << "10268" << 0 << true
            << "1,440.00 Pieza  $ 42.00 con impuestos - HERRAMIENTA MANUAL";
    }

    void entryDetail()
    {
        QFETCH(int, kind);
        QFETCH(QString, search);
        QFETCH(int, folioTruper);
        QFETCH(bool, ivaIncluido);
        QFETCH(QString, detail);
        PricingContext c = lettersAbcd();
        c.tax.folioTruperLinea = folioTruper;
        c.tax.ivaIncluido = ivaIncluido;
        QCOMPARE(productEntryDetail(screwdriver(), ProductSearchKind(kind), search, c), detail);
    }

    // States 1 and 2 share an icon, and a state without a mapping gives an empty name.
    void stateIcons()
    {
        QCOMPARE(productStateIcon(0), QStringLiteral("vigente"));
        QCOMPARE(productStateIcon(1), QStringLiteral("baja"));
        QCOMPARE(productStateIcon(2), QStringLiteral("baja"));
        QCOMPARE(productStateIcon(3), QStringLiteral("nuevo"));
        QCOMPARE(productStateIcon(7), QString());
    }

    void letterChoicesFollowTheLevelsAndThePrices()
    {
        TProducto p = screwdriver();
        p.Precio03 = 0;
        // Precio03 is 0, so C is dropped from "ACE"; "Default" leads the list in both cases.
        QCOMPARE(letterChoices(p, QStringLiteral("ACE")), (QStringList{"Default", "A", "E"}));
        QCOMPARE(letterChoices(p, QString()), QStringList{"Default"});
    }

    void unitRows()
    {
        PricingContext c = lettersAbcd();
        c.order.hasClient = true;
        TProducto p = screwdriver();
        p.UXC4 = 1; // a unit whose factor is 1 is not offered
        // "Default" uses the context's levels, and the last argument is the quantity that prefixes
        // the add texts.
        ProductFileView v = LlenarExpedientePro(p, QStringLiteral("Default"), c, true, QStringLiteral("3"));
        QCOMPARE(v.units[0].price, QStringLiteral("48.72"));
        QCOMPARE(v.units[1].price, QStringLiteral("278.40")); // 40 x 6 with IVA
        // The unit-3 label appends Modelo3 in parentheses to Unidad3.
        QCOMPARE(v.units[2].label, QStringLiteral("Caja (12 PZAS)"));
        QCOMPARE(v.units[2].addText, QStringLiteral("3 Caja (12 PZAS)"));
        QVERIFY(!v.units[3].enabled && !v.units[3].shown);
        QCOMPARE(v.units[4].price, QStringLiteral("0.00")); // unit 5 has no letter: typed or chosen
        QVERIFY(v.pricesVisible);
        // precioVenta is unit 1's price with IVA, in pesos.
        QCOMPARE(v.precioVenta, QStringLiteral("$ 48.72 MXN con impuestos"));

        // A letter chosen by hand prices every unit, unit 5 included.
        v = LlenarExpedientePro(p, QStringLiteral("E"), c, true, QStringLiteral("1"));
        // Letter E is Precio05 30, so unit 1 shows 30 × 1.16 = 34.80 and unit 5 shows 30 × 1728 ×
        // 1.16 = 60,134.40.
        QCOMPARE(v.units[0].price, QStringLiteral("34.80"));
        QCOMPARE(v.units[4].price, QStringLiteral("60,134.40"));

        // Sold only by the pack: only the unit-2 row shows.
        p.OP_UNIDADDEVENTA = 2;
        v = LlenarExpedientePro(p, QStringLiteral("Default"), c, true, QStringLiteral("1"));
        QCOMPARE((std::array<bool, 5>{v.units[0].shown, v.units[1].shown, v.units[2].shown, v.units[3].shown,
                                      v.units[4].shown}),
                 (std::array<bool, 5>{false, true, false, false, false}));

        // Without an order client the prices panel is hidden; the sale price still shows in pesos.
        c.order.hasClient = false;
        v = LlenarExpedientePro(screwdriver(), QStringLiteral("Default"), c, false, QStringLiteral("1"));
        // With no order client and false as the fourth argument, both the prices panel and the
        // agreed price are hidden.
        QVERIFY(!v.pricesVisible);
        QCOMPARE(v.precioVenta, QStringLiteral("$ 48.72 MXN con impuestos"));
        QVERIFY(!v.agreedVisible);
    }

    void agreedPriceFillsUnitsOneToFour()
    {
        ProductFileView v =
            LlenarExpedientePro(screwdriver(), QStringLiteral("Default"), lettersAbcd(), true, QStringLiteral("1"));
        const QString unit5 = v.units[4].price;
        // The agreed price replaces unit 1 and is scaled by UXC3 and UXC4: 10 × 12 = 120.00 and 10
        // × 144 = 1,440.00, while unit 5 keeps the price it had.
        applyAgreedPrice(v, screwdriver(), QStringLiteral("10"));
        QCOMPARE(v.units[0].price, QStringLiteral("10.00"));
        QCOMPARE(v.units[2].price, QStringLiteral("120.00"));
        QCOMPARE(v.units[3].price, QStringLiteral("1,440.00"));
        QCOMPARE(v.units[4].price, unit5);
        applyAgreedPrice(v, screwdriver(), QStringLiteral("-3")); // nothing for a non-positive text
        QCOMPARE(v.units[0].price, QStringLiteral("10.00"));
    }

    // A key that parses as a number once trimmed and ungrouped is used as the code; a key with a
    // dash takes the numeric Barcode1; anything else gives 0.
    void supplierSheetCode_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("code");
        QTest::newRow("numeric key") << " 10,268 "
                                     << "" << 10268;
        QTest::newRow("key with a dash uses the barcode") << "HER-0012"
                                                          << "17501" << 17501;
        QTest::newRow("not a number") << "ABC"
                                      << "" << 0;
    }

    void supplierSheetCode()
    {
        QFETCH(QString, id);
        QFETCH(QString, barcode);
        QFETCH(int, code);
        TProducto p;
        p.ID = id;
        p.Barcode1 = barcode;
        QCOMPARE(korvel::supplierSheetCode(p), code);
    }

    // The trade name is shown only when, compared without case and extra spaces, it differs from
    // Nombre; when shown, its own runs of whitespace, newlines included, become single spaces.
    void clientTradeNameShownWhenItSaysMore_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("comercial");
        QTest::addColumn<QString>("shown");
        QTest::newRow("differs") << "ADRIANA AGUILAR PÉREZ"
                                 << "FERRETERÍA LA ÚNICA"
                                 << "FERRETERÍA LA ÚNICA";
        QTest::newRow("blank") << "ADRIANA AGUILAR PÉREZ"
                               << "   "
                               << "";
        QTest::newRow("same name, other case and spacing") << "Abarrotes  La Esperanza"
                                                           << " ABARROTES LA ESPERANZA "
                                                           << "";
        QTest::newRow("spacing of its own tidied") << "JUAN LÓPEZ"
                                                   << "  TLAPALERÍA\n EL  SOL "
                                                   << "TLAPALERÍA EL SOL";
    }

    void clientTradeNameShownWhenItSaysMore()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, comercial);
        QFETCH(QString, shown);
        TCliente c;
        c.Nombre = nombre;
        c.Comercial = comercial;
        QCOMPARE(clientTradeName(c), shown);

        // The list model must give the same trade name: TextRole appends it on a second line only
        // when it is not empty.
        ClientListModel clients;
        TListaCliente found;
        found.ArrayCliente = {c};
        clients.fill(found);
        const QModelIndex row = clients.index(0);
        QCOMPARE(row.data(ClientListModel::NameRole).toString(), nombre);
        QCOMPARE(row.data(ClientListModel::TradeRole).toString(), shown);
        QCOMPARE(row.data(ClientListModel::TextRole).toString(),
                 shown.isEmpty() ? nombre : nombre + QLatin1Char('\n') + shown);
    }

    void clientTexts()
    {
        TCliente c;
        c.NuClienteKorvel = 812;
        c.RFC = QStringLiteral(" AES9001013K2 ");
        c.Saldo = 1234.5;
        c.Limite = 20000;
        // The detail line trims the RFC and formats balance and limit as currency with grouping,
        // with no space after the dollar sign.
        QCOMPARE(clientEntryDetail(c), QStringLiteral("AES9001013K2 - 812\nSaldo: $1,234.50 - Lim: $20,000.00"));
        const ClientView v = clientView(c);
        QCOMPARE(v.folio, QStringLiteral("812"));
        QCOMPARE(v.latitud, QStringLiteral("0.00000000")); // a client without position
    }

    void modelsFillInOneReset()
    {
        ProductListModel products;
        // The tester checks the model's consistency on every change and reports failures through
        // QtTest.
        QAbstractItemModelTester productTester(&products, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Counting resets shows that fill replaces all rows with a single reset rather than row
        // inserts.
        QSignalSpy resets(&products, &QAbstractItemModel::modelReset);
        TListaProducto list;
        for (int i = 0; i < 3; ++i) {
            TProducto p = screwdriver();
            p.ID = QString::number(10268 + i);
            // NuEstado 0, 1, 2 gives the rows the icons checked in stateIcons, so the second row
            // is "baja".
            p.NuEstado = i;
            list.ArrayProducto.push_back(p);
        }
        list.Count = 99; // a count larger than the array lists only what is there
        products.fill(list, ProductSearchKind::Descripcion, {}, lettersAbcd());
        QCOMPARE(products.rowCount(), 3);
        QCOMPARE(resets.count(), 1);
        const QModelIndex second = products.index(1);
        QCOMPARE(second.data(ProductListModel::KeyRole).toString(), QStringLiteral("10269"));
        QCOMPARE(second.data(ProductListModel::IconRole).toString(), QStringLiteral("baja"));
        // The description search kind puts the key in brackets at the start of the detail.
        QVERIFY(second.data(ProductListModel::DetailRole).toString().startsWith(u"[10269]"));
        products.clear();
        QCOMPARE(products.rowCount(), 0);

        ClientListModel clients;
        QAbstractItemModelTester clientTester(&clients, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TListaCliente found;
        TCliente c;
        c.Nombre = QStringLiteral("Abarrotes La Esperanza");
        // Two identical clients stay two rows; fill does not merge duplicates.
        found.ArrayCliente = {c, c};
        clients.fill(found);
        QCOMPARE(clients.rowCount(), 2);
        // Without a Comercial the text is the name alone.
        QCOMPARE(clients.index(0).data(ClientListModel::TextRole).toString(), c.Nombre);
    }
};

QTEST_GUILESS_MAIN(ProductRulesTest)
#include "tst_productrules.moc"
