/*
 * Checks the pure scanning rules without a window, each slot driven by a data table.
 * scanPreparation turns a scan button into the setup of the search screens before the scanner
 * opens. scanAction turns a target and the scanned text into the field to fill and the search to
 * run. scanFolio pulls a folio out of a link, and scanTargetFromNumber maps plain integers to
 * targets. The toString overloads in the korvel namespace let QCOMPARE print whole structs when a
 * row fails.
 */
#include "scanning/ScanTargets.h"

#include <QTest>

using namespace korvel;

// These registrations let QTest::addColumn and QFETCH carry the structs through the data tables.
Q_DECLARE_METATYPE(korvel::ScanButton)
Q_DECLARE_METATYPE(korvel::ScanAction)
Q_DECLARE_METATYPE(korvel::ScanPreparation)

namespace korvel {
// Readable failures.
char* toString(const ScanAction& a)
{
    // QTest::toString returns a new[] buffer that the test framework frees after printing, so
    // nothing here needs releasing.
    return QTest::toString(QStringLiteral("field %1 '%2' list %3 search %4 refill %5 inventory %6 keyboard %7")
                               .arg(int(a.field))
                               .arg(a.text)
                               .arg(a.openProductList)
                               .arg(int(a.search))
                               .arg(a.refillAfterSearch)
                               .arg(a.showInventoryCount)
                               .arg(a.hideKeyboard));
}
char* toString(const ScanPreparation& p)
{
    // The printed labels follow the brace order used in preparation_data: target, product kind,
    // whether the kind change runs, client kind, inventory search.
    return QTest::toString(QStringLiteral("target %1 LPTipo %2 change %3 LCTipo %4 inventory search %5")
                               .arg(int(p.target))
                               .arg(p.productSearchKind)
                               .arg(p.runSearchKindChange)
                               .arg(p.clientSearchKind)
                               .arg(p.openInventoryProductSearch));
}
} // namespace korvel

class TstScanTargets : public QObject {
    Q_OBJECT

private slots:
    void preparation_data();
    void preparation();
    void action_data();
    void action();
    void folio_data();
    void folio();
    void targetFromNumber_data();
    void targetFromNumber();
};

void TstScanTargets::preparation_data()
{
    QTest::addColumn<ScanButton>("button");
    QTest::addColumn<ScanPreparation>("expected");

    using B = ScanButton;
    using T = ScanTarget;
    // Both product buttons prepare the same: key search on the product list, with the kind-change
    // handler run.
    QTest::newRow("ScanPROBtn") << B::ScanPROBtn
                                << ScanPreparation{T::ProductSearch, kLPTipoClaveAlpha, true, -1, false};
    QTest::newRow("ScanBtn") << B::ScanBtn << ScanPreparation{T::ProductSearch, kLPTipoClaveAlpha, true, -1, false};
    QTest::newRow("ScanIDCteBtn") << B::ScanIDCteBtn << ScanPreparation{T::ClientSearch, -1, true, kLCTipoFolio, false};
    // The two inventory buttons differ from the product buttons only in also opening the inventory
    // product search.
    QTest::newRow("ScanTIBtn") << B::ScanTIBtn << ScanPreparation{T::CountProduct, kLPTipoClaveAlpha, true, -1, true};
    QTest::newRow("ScanTIBtn2") << B::ScanTIBtn2 << ScanPreparation{T::CountProduct, kLPTipoClaveAlpha, true, -1, true};
    // Only the delivery button sets the product kind without running the kind-change handler.
    QTest::newRow("ScanEntregaBtn: kind set silently")
        << B::ScanEntregaBtn << ScanPreparation{T::DeliveryFolio, kLPTipoClaveAlpha, false, -1, false};
    // A -1 appears in the kind column of any list a button does not prepare; both sale buttons
    // leave both lists that way.
    QTest::newRow("ScanRevisaBtn") << B::ScanRevisaBtn << ScanPreparation{T::SaleFolio, -1, true, -1, false};
    QTest::newRow("ScanRevisa2Btn") << B::ScanRevisa2Btn << ScanPreparation{T::SaleProduct, -1, true, -1, false};
}

void TstScanTargets::preparation()
{
    QFETCH(ScanButton, button);
    QFETCH(ScanPreparation, expected);
    QCOMPARE(scanPreparation(button), expected);
}

void TstScanTargets::action_data()
{
    QTest::addColumn<ScanTarget>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ScanAction>("expected");

    using T = ScanTarget;
    using Fd = ScanField;
    using S = ScanSearch;
    const QString ean = QStringLiteral("7501031311309");
    const QString link = QStringLiteral("https://korvel.example/entrega?ID=5501");

    // Each row name starts with the target's number, which matches the numbers checked in
    // targetFromNumber_data.
    QTest::newRow("1 product search") << T::ProductSearch << ean
                                      << ScanAction{Fd::Filtro, ean, true, S::ProductSearch, true, false, true};
    // A client scan fills Filtro2 and neither opens the product list nor refills after the search.
    QTest::newRow("2 client search") << T::ClientSearch << QStringLiteral("C-0042")
                                     << ScanAction{
                                            Fd::Filtro2, QStringLiteral("C-0042"), false, S::ClientSearch, false, false,
                                            true};
    // An inventory count is a product search that also shows the inventory count.
    QTest::newRow("3 inventory count") << T::CountProduct << ean
                                       << ScanAction{Fd::Filtro, ean, true, S::ProductSearch, true, true, true};
    // A delivery link is cut down to its folio by the scanFolio rule, so "...?ID=5501" gives
    // "5501"; a plain folio passes through unchanged.
    QTest::newRow("10 delivery link")
        << T::DeliveryFolio << link
        << ScanAction{Fd::FolioOpera, QStringLiteral("5501"), false, S::DeliverySearch, false, false, true};
    QTest::newRow("10 delivery plain folio")
        << T::DeliveryFolio << QStringLiteral("5501")
        << ScanAction{Fd::FolioOpera, QStringLiteral("5501"), false, S::DeliverySearch, false, false, true};
    // Everything after the first "ID=" is kept, so the trailing "&X=1" stays in the folio.
    QTest::newRow("11 sale folio") << T::SaleFolio << QStringLiteral("ABC&ID=7&X=1")
                                   << ScanAction{
                                          Fd::FolioCta, QStringLiteral("7&X=1"), false, S::SaleSearch, false, false,
                                          true};
    // The product check takes the code as it is, even when it looks like a link.
    QTest::newRow("12 product check") << T::SaleProduct << QStringLiteral("x?ID=9")
                                      << ScanAction{Fd::FolioRev, QStringLiteral("x?ID=9"),
                                                    false,        S::SaleProductCheck,
                                                    false,        false,
                                                    true};
    // Each of the last four rows expects a default ScanAction: no target, a number with no target,
    // a raw enum value outside the list, and empty text for a valid target.
    QTest::newRow("0 changes nothing") << T::None << ean << ScanAction{};
    QTest::newRow("unknown target changes nothing") << scanTargetFromNumber(7) << ean << ScanAction{};
    QTest::newRow("a number that is no target changes nothing") << ScanTarget(7) << ean << ScanAction{};
    QTest::newRow("empty text changes nothing") << T::ProductSearch << QString() << ScanAction{};
}

void TstScanTargets::action()
{
    QFETCH(ScanTarget, target);
    QFETCH(QString, text);
    QFETCH(ScanAction, expected);
    QCOMPARE(scanAction(target, text), expected);
    // isNone must agree with the field, so every default action reports none and every filled one
    // does not.
    QCOMPARE(scanAction(target, text).isNone(), expected.field == ScanField::None);
}

void TstScanTargets::folio_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folio");

    // A folio is everything after the first "ID=" that directly follows '?' or '&', matched
    // case-sensitively; without one, the text comes back unchanged.
    QTest::newRow("delivery QR link") << "https://korvel.example/entrega?ID=5501"
                                      << "5501";
    QTest::newRow("further parameters come along") << "ABC&ID=7&X=1"
                                                   << "7&X=1";
    QTest::newRow("plain folio") << "5501"
                                 << "5501";
    QTest::newRow("no ID parameter") << "https://korvel.example/?folio=5501"
                                     << "https://korvel.example/?folio=5501";
    QTest::newRow("ID without ? or & is no parameter") << "ID=5501"
                                                       << "ID=5501";
    QTest::newRow("lower-case id is no parameter") << "https://x/?id=5501"
                                                   << "https://x/?id=5501";
    // An earlier parameter holds the first "=": the folio is still the ID's value.
    QTest::newRow("ID after another parameter") << "https://korvel.example/entrega?emp=2&ID=5501"
                                                << "5501";
    // Only the first ID parameter is cut at, so "x?ID=1&ID=2" gives "1&ID=2".
    QTest::newRow("first of two ID parameters") << "x?ID=1&ID=2"
                                                << "1&ID=2";
    // A found but empty value gives an empty folio, not the whole text as in the rows with no
    // parameter.
    QTest::newRow("empty value") << "https://x/?ID="
                                 << "";
    QTest::newRow("empty text") << ""
                                << "";
}

void TstScanTargets::folio()
{
    QFETCH(QString, text);
    QFETCH(QString, folio);
    QCOMPARE(scanFolio(text), folio);
}

void TstScanTargets::targetFromNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<ScanTarget>("target");

    // Only 0 to 3 and 10 to 12 are targets; 4, 13 and negative numbers all give None.
    QTest::newRow("0") << 0 << ScanTarget::None;
    QTest::newRow("1") << 1 << ScanTarget::ProductSearch;
    QTest::newRow("2") << 2 << ScanTarget::ClientSearch;
    QTest::newRow("3") << 3 << ScanTarget::CountProduct;
    QTest::newRow("4 is none") << 4 << ScanTarget::None;
    QTest::newRow("10") << 10 << ScanTarget::DeliveryFolio;
    QTest::newRow("11") << 11 << ScanTarget::SaleFolio;
    QTest::newRow("12") << 12 << ScanTarget::SaleProduct;
    QTest::newRow("13 is none") << 13 << ScanTarget::None;
    QTest::newRow("negative is none") << -1 << ScanTarget::None;
}

void TstScanTargets::targetFromNumber()
{
    QFETCH(int, number);
    QFETCH(ScanTarget, target);
    QCOMPARE(scanTargetFromNumber(number), target);
    // For each mapped number, casting the target back to int gives the same number.
    if (target != ScanTarget::None)
        QCOMPARE(int(target), number);
}

QTEST_GUILESS_MAIN(TstScanTargets)
#include "tst_scantargets.moc"
