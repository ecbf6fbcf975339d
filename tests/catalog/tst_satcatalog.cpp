/*
 * Checks the catalog lookup functions with Qt Test data-driven slots, where each *_data slot fills
 * rows of input and expected text and the matching slot fetches and compares them. lookUp sends
 * one Catalogue value to paymentFormText, taxRegimeText or invoiceUseText, so a single table
 * covers all three catalogues. The rows fix the formatting rule: a code of fewer than six
 * characters comes back as "code - text", with nothing after the separator when the code is not
 * found, while six or more characters come back unchanged. Payment methods follow another rule and
 * return unknown input as it was. Further slots walk every table entry, check code order and
 * counts, and map product-state numbers to words.
 */
#include "catalog/ProductState.h"
#include "catalog/SatCatalog.h"

#include <QSet>
#include <QTest>

using namespace korvel;

namespace {

// Chooses which of the three lookups lookUp calls; it is registered as a metatype below so it can
// serve as a test column.
enum class Catalogue { PaymentForm, TaxRegime, InvoiceUse };

// Every case of the switch returns, so the empty string at the end is reached only for a value
// outside the three enumerators.
QString lookUp(Catalogue catalogue, const QString& code)
{
    switch (catalogue) {
    case Catalogue::PaymentForm: return paymentFormText(code);
    case Catalogue::TaxRegime: return taxRegimeText(code);
    case Catalogue::InvoiceUse: return invoiceUseText(code);
    }
    return QString();
}

} // namespace

// Needed so QTest::addColumn<Catalogue> and QFETCH can carry the enum inside a QVariant.
Q_DECLARE_METATYPE(Catalogue)

class TstSatCatalog : public QObject {
    Q_OBJECT

private slots:
    void codeLookup_data();
    void codeLookup();
    void paymentMethod_data();
    void paymentMethod();
    void everyCodeLooksUpItsText_data();
    void everyCodeLooksUpItsText();
    void codeListsInTableOrder();
    void productState_data();
    void productState();
};

// The lookup is exact and case sensitive: "3" does not find "03", " 03" is not trimmed and "g01"
// misses, and a miss still gets the separator, so "07" gives "07 - ". Each catalogue is searched
// alone, which is why a regime lookup of "03" misses.
void TstSatCatalog::codeLookup_data()
{
    QTest::addColumn<Catalogue>("catalogue");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    const auto form = Catalogue::PaymentForm;
    const auto regime = Catalogue::TaxRegime;
    const auto use = Catalogue::InvoiceUse;

    QTest::newRow("form 03") << form << "03"
                             << "03 - Transferencia electrónica de fondos";
    QTest::newRow("form first 01") << form << "01"
                                   << "01 - Efectivo";
    QTest::newRow("form last 99") << form << "99"
                                  << "99 - Por definir";
    QTest::newRow("form without leading zero") << form << "3"
                                               << "3 - ";
    QTest::newRow("form gap 07") << form << "07"
                                 << "07 - ";
    QTest::newRow("form with a space is not trimmed") << form << " 03"
                                                      << " 03 - ";
    QTest::newRow("form empty") << form << ""
                                << " - ";
    // "03 - " has five characters, so it is still looked up, misses and gains a second separator
    // ("03 -  - "). One more character ("03 - T") reaches six and is returned as is, which lets an
    // already described value pass through a second lookup untouched.
    QTest::newRow("form 5 chars unknown") << form << "03 - "
                                          << "03 -  - ";
    QTest::newRow("form 6 chars unchanged") << form << "03 - T"
                                            << "03 - T";
    QTest::newRow("form description unchanged") << form << "03 - Transferencia electrónica de fondos"
                                                << "03 - Transferencia electrónica de fondos";

    QTest::newRow("regime 601") << regime << "601"
                                << "601 - General de Ley Personas Morales";
    QTest::newRow("regime 630") << regime << "630"
                                << "630 - Enajenación de acciones en bolsa de valores";
    QTest::newRow("regime 625 (CFDI 4.0)")
        << regime << "625"
        << "625 - Régimen de las Actividades Empresariales con ingresos a través de Plataformas Tecnológicas";
    QTest::newRow("regime 626 (CFDI 4.0)") << regime << "626"
                                           << "626 - Régimen Simplificado de Confianza";
    QTest::newRow("regime gap 627") << regime << "627"
                                    << "627 - ";
    QTest::newRow("regime code with description unchanged") << regime << "612 - Personas Físicas"
                                                            << "612 - Personas Físicas";
    QTest::newRow("regime does not read payment forms") << regime << "03"
                                                        << "03 - ";

    QTest::newRow("use G01") << use << "G01"
                             << "G01 - Adquisición de mercancias";
    QTest::newRow("use lower case g01") << use << "g01"
                                        << "g01 - ";
    QTest::newRow("use D10") << use << "D10"
                             << "D10 - Pagos por servicios educativos (colegiaturas)";
    QTest::newRow("use P01") << use << "P01"
                             << "P01 - Por definir";
    QTest::newRow("use S01 (CFDI 4.0)") << use << "S01"
                                        << "S01 - Sin efectos fiscales";
    // Four-character codes such as CP01 and CN01 are still under the six-character limit, so they
    // are looked up and found.
    QTest::newRow("use CP01 four chars") << use << "CP01"
                                         << "CP01 - Pagos";
    QTest::newRow("use CN01 four chars") << use << "CN01"
                                         << "CN01 - Nómina";
    QTest::newRow("use lower case cp01") << use << "cp01"
                                         << "cp01 - ";
    QTest::newRow("use does not read regimes") << use << "601"
                                               << "601 - ";
}

void TstSatCatalog::codeLookup()
{
    QFETCH(Catalogue, catalogue);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(lookUp(catalogue, code), expected);
}

// Payment methods differ from the other catalogues: only exact "PUE" and "PPD" gain a description,
// while lower case, empty or unknown input comes back with no " - " added.
void TstSatCatalog::paymentMethod_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    QTest::newRow("PUE") << "PUE"
                         << "PUE - Pago en una sola exhibición";
    QTest::newRow("PPD") << "PPD"
                         << "PPD - Pago en parcialidades o diferido";
    QTest::newRow("lower case pue unchanged") << "pue"
                                              << "pue";
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("unknown unchanged, no separator") << "XYZ"
                                                     << "XYZ";
    QTest::newRow("description unchanged") << "PUE - Pago en una sola exhibición"
                                           << "PUE - Pago en una sola exhibición";
    // Three trailing spaces make six characters, so even a known code is not looked up.
    QTest::newRow("6 chars not looked up") << "PUE   "
                                           << "PUE   ";
}

void TstSatCatalog::paymentMethod()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(paymentMethodText(code), expected);
}

void TstSatCatalog::everyCodeLooksUpItsText_data()
{
    QTest::addColumn<Catalogue>("catalogue");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");

    // Pairs each Catalogue value with the span of its table so one loop builds a row for every
    // entry. The row name joins int(catalogue) and the code, for example "1 601" for regime 601.
    const std::pair<Catalogue, std::span<const CatalogEntry>> catalogues[] = {
        {Catalogue::PaymentForm, paymentForms()},
        {Catalogue::TaxRegime, taxRegimes()},
        {Catalogue::InvoiceUse, invoiceUses()},
    };
    for (const auto& [catalogue, entries] : catalogues) {
        for (const CatalogEntry& entry : entries) {
            const QString code = entry.code.toString();
            QTest::addRow("%d %s", int(catalogue), qPrintable(code)) << catalogue << code << entry.text.toString();
        }
    }
}

// A code of 6 or more characters, a duplicated code or an empty text would never
// show its description.
void TstSatCatalog::everyCodeLooksUpItsText()
{
    QFETCH(Catalogue, catalogue);
    QFETCH(QString, code);
    QFETCH(QString, text);
    // An empty text is refused first because its lookup result, "code - ", would look the same as
    // a miss.
    QVERIFY(!text.isEmpty());
    QCOMPARE(lookUp(catalogue, code), code + " - " + text);
}

// catalogCodes keeps the order of the table. Building a QSet from the list and getting the same
// size proves the codes have no duplicates. Payment methods are compared whole, and regimes must
// already be in sorted order.
void TstSatCatalog::codeListsInTableOrder()
{
    const QStringList forms = catalogCodes(paymentForms());
    QCOMPARE(forms.size(), 22);
    QCOMPARE(forms.first(), "01");
    // Indexes 0 to 5 hold "01" to "06", so "08" in the seventh place shows that "07" is absent, as
    // the gap row in codeLookup_data expects.
    QCOMPARE(forms.at(6), "08");
    QCOMPARE(forms.last(), "99");
    QCOMPARE(QSet<QString>(forms.begin(), forms.end()).size(), forms.size());

    QCOMPARE(catalogCodes(paymentMethods()), QStringList({"PUE", "PPD"}));

    const QStringList regimes = catalogCodes(taxRegimes());
    QCOMPARE(regimes.size(), 23);
    QStringList sorted = regimes;
    sorted.sort();
    // QStringList::sort is lexical, and for three-digit regime codes that is the same as numeric
    // order.
    QCOMPARE(regimes, sorted);

    const QStringList uses = catalogCodes(invoiceUses());
    QCOMPARE(uses.size(), 25);
    QCOMPARE(uses.first(), "G01");
    // mid(21) of 25 codes is the last four, so the four-character uses close the list after P01
    // and S01.
    QCOMPARE(uses.mid(21), QStringList({"P01", "S01", "CP01", "CN01"}));
    QCOMPARE(QSet<QString>(uses.begin(), uses.end()).size(), uses.size());
}

// States 0 to 3 map to fixed words. Any other value, such as 4 or -1, returns the fallback text
// passed as the second argument.
void TstSatCatalog::productState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0 current") << 0 << "Vigente";
    QTest::newRow("1 discontinued") << 1 << "Descontinuado";
    QTest::newRow("2 blocked") << 2 << "Bloqueado";
    QTest::newRow("3 new") << 3 << "Nuevo";
    QTest::newRow("4 leaves text") << 4 << "texto previo";
    QTest::newRow("-1 leaves text") << -1 << "texto previo";
}

void TstSatCatalog::productState()
{
    QFETCH(int, state);
    QFETCH(QString, expected);
    QCOMPARE(productStateText(state, QStringLiteral("texto previo")), expected);
}

// Runs every private slot under a QCoreApplication with no GUI. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstSatCatalog)
#include "tst_satcatalog.moc"
