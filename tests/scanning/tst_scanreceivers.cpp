// Scanned codes reaching the product and client screens, against the
// sandbox and without a window: the scan buttons prepare their screens and
// open the scanner; a box's barcode read by the scanner searches by key,
// lists that unit and opens the product file of the first result; a client
// number searches by client number; a scan whose search cannot start leaves
// no mark that would change a later search.

#include "AppParts.h"
#include "SandboxProcess.h"

#include "Fixtures.h"

#include "products/Pricing.h"

#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using korvel::testing::AppParts;
using korvel::testing::SandboxProcess;

namespace {

struct App : AppParts {
    ProductSearchController& products = *features.productSearch();
    ClientSearchController& clients = *features.clientSearch();
    ScannerController& scanner = *features.scanner();

    App()
    {
        scanner.setKeyboardHider([] {});
    }

    bool search(ProductSearchKind kind, const QString& text)
    {
        messages.MsgImg1Click();
        products.LPTipoChange(int(kind), false);
        products.setFilterText(text);
        products.BuscarBtnClick();
        return idle();
    }

    // The product with five units of the demo data.
    TProducto fiveUnits()
    {
        if (!search(ProductSearchKind::Descripcion, QStringLiteral("desarmador plano")) || products.count() == 0)
            return {};
        return products.ProductosBuscados().ArrayProducto.front();
    }
};

// An EAN-13 made with zint, as a camera would see it.
QImage eanFrame(const QString& digits, const QString& folder)
{
    const QString file = folder + QStringLiteral("/ean.png");
    QProcess zint;
    zint.start(QStringLiteral("zint"),
               {QStringLiteral("-b"), QStringLiteral("EANX"), QStringLiteral("--scale=2"),
                QStringLiteral("--quietzones"), QStringLiteral("-d"), digits, QStringLiteral("-o"), file});
    if (!zint.waitForFinished(10000) || zint.exitCode() != 0)
        return {};
    return fixtures::place(QImage(file), {.angle = -6, .paper = 210, .ink = 30, .noise = 5});
}

} // namespace

class TstScanReceivers : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->running(), qPrintable(m_sandbox->errors()));
    }

    void boxBarcodeOpensTheProductFile_data()
    {
        QTest::addColumn<bool>("fromProductFile");
        QTest::newRow("ScanPROBtn, product list") << false;
        QTest::newRow("ScanBtn, product file") << true;
    }

    void boxBarcodeOpensTheProductFile()
    {
        QFETCH(bool, fromProductFile);
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl()));
        a.nav.ArticulosBtnClick();
        const TProducto five = a.fiveUnits();
        QCOMPARE(five.UXC5, 1728.0);
        const QImage frame = eanFrame(five.Barcode3, a.dir.path());
        QVERIFY(!frame.isNull());

        if (fromProductFile) {
            a.products.MasBtnClick(1);
            QCOMPARE(a.nav.page(), Pages::TabPro);
            a.features.productFile()->ScanBtnClick();
        } else {
            a.products.ScanPROBtnClick();
        }
        QVERIFY(a.scanner.isVisible());
        QCOMPARE(a.scanner.target(), ScanTarget::ProductSearch);
        QCOMPARE(a.products.searchKind(), int(ProductSearchKind::ClaveAlpha)); // prepared by the button

        a.scanner.submitFrame(frame);
        QTRY_VERIFY(!a.scanner.isVisible());
        QVERIFY(a.idle());

        // Found by key: one entry, unit 3, selected, and its product file open.
        QCOMPARE(a.products.count(), 1);
        QCOMPARE(a.products.currentIndex(), 0);
        QCOMPARE(a.products.uFiltro(), five.Barcode3);
        const QString detail = a.products.model()->index(0).data(ProductListModel::DetailRole).toString();
        const PricingContext c = pricingContext(a.session, a.products.request().pricing);
        QCOMPARE(detail,
                 QLocale().toString(five.Existencia / five.UXC3, 'f', 2) + QStringLiteral(" ") + five.Unidad3
                     + QStringLiteral("  $ ") + QLocale().toString(GetPrecioCte(five, 3, c) * five.UXC3, 'f', 2)
                     + QStringLiteral(" + IVA - ") + five.Categoria);
        QCOMPARE(a.nav.page(), Pages::TabPro);
        QCOMPARE(a.nav.title(), QStringLiteral("Producto > Expediente"));

        // The mark went with that search: the same code typed opens no file.
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), Pages::TabListaPro);
        QVERIFY(a.search(ProductSearchKind::ClaveAlpha, five.Barcode3));
        QCOMPARE(a.products.count(), 1);
        QCOMPARE(a.nav.page(), Pages::TabListaPro);
    }

    // Another task runs when the code arrives: no search starts, and no mark
    // is left for the next search typed by hand.
    void scanWhileBusyLeavesNoMark()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl()));
        a.nav.ArticulosBtnClick();
        const TProducto five = a.fiveUnits();
        QVERIFY(!five.Barcode3.isEmpty());

        const int listed = a.products.count();
        a.products.ScanPROBtnClick();
        QSemaphore release;
        TaskPlan plan;
        plan.dialogMessage = QStringLiteral("Ocupado");
        QVERIFY(a.shell.tasks()->start(plan, [&release](TaskContext&) { release.acquire(); }));
        a.scanner.ConsultarBarcode(five.Barcode3);
        QVERIFY(!a.scanner.isVisible());
        release.release();
        QVERIFY(a.idle());
        QCOMPARE(a.products.count(), listed); // no search ran
        QCOMPARE(a.nav.page(), Pages::TabListaPro);

        QVERIFY(a.search(ProductSearchKind::ClaveAlpha, five.Barcode3));
        QCOMPARE(a.products.count(), 1);
        QCOMPARE(a.nav.page(), Pages::TabListaPro); // typed, not scanned: no product file
    }

    void clientNumberSearchesByFolio()
    {
        App a;
        QVERIFY(a.logIn(m_sandbox->descriptionUrl()));
        a.nav.ClientesBtnClick();
        a.clients.setFilterText(QStringLiteral("castillo"));
        a.clients.BuscarCteBtnClick();
        QVERIFY(a.idle());
        QVERIFY(a.clients.count() > 0);
        const TCliente wanted = a.clients.ClientesBuscados().ArrayCliente.back();
        const QString number = QString::number(qint64(wanted.NuClienteKorvel));

        a.clients.LCTipoChange(0, false);
        a.clients.ScanIDCteBtnClick();
        QCOMPARE(a.clients.searchKind(), 4); // "Folio"
        QVERIFY(a.scanner.isVisible());
        a.scanner.ConsultarBarcode(number);
        QVERIFY(a.idle());
        QVERIFY(a.clients.count() >= 1);
        bool listed = false;
        for (const TCliente& c : a.clients.ClientesBuscados().ArrayCliente) {
            QVERIFY(QString::number(qint64(c.NuClienteKorvel)).contains(number));
            listed |= c.NuClienteKorvel == wanted.NuClienteKorvel;
        }
        QVERIFY(listed);
        QCOMPARE(a.nav.page(), Pages::TabListaCte);
    }
};

QTEST_MAIN(TstScanReceivers)
#include "tst_scanreceivers.moc"
