// The purchase screen and what the product file shows of the history,
// through their controllers and the shell's hand-offs, against a sandbox:
// blocks stacked branch after branch and "Limpiar", the checks before a
// query, the product list opened for the branch, the client's purchases,
// and the photo with its technical sheet.

#include "../statistics/LoggedInApp.h"
#include "SandboxProcess.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace korvel;
using namespace korvel::testing;
using namespace korvel::Pages;

// Drives the purchase-history and product-history controllers of a logged-in app against one
// sandbox server shared by all tests, which initTestCase checks is running. Each test logs in anew
// through app(), steps the navigation and controllers directly, answers the product picker by
// emitting filterChosen on the product search's pending reply, and waits for the server's answers
// with settle(). The product keys and the client number used by the tests are read from the
// sandbox database when the test object is built. The photo and sheet cases choose their product
// per data row with a query and skip when none matches.
class TestHistoryScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Sets a fixed default locale so that the number and date formatting the screens produce
        // does not depend on the machine running the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_sandbox.running());
    }

    void purchaseBlocksStackUntilCleared()
    {
        LoggedInApp a = app();
        PurchaseHistoryController& c = *a.features.purchaseHistory();
        a.nav.MenuCompras();
        QVERIFY(a.settle());
        QCOMPARE(a.nav.page(), TabCompra);
        QCOMPARE(a.nav.title(), QStringLiteral("Compras"));
        QVERIFY(c.branchListVisible());
        QVERIFY(!c.panelVisible());
        QVERIFY(!c.branchBandVisible());
        const RowListModel& branches = c.branchRows();
        // Row 0 is the "Sucursales" header and the branch rows start at 1, which is why the branch
        // clicks below use 1 and 2.
        QCOMPARE(branches.rowAt(0)->text, QStringLiteral("Sucursales"));
        QVERIFY(branches.count() >= 3);
        QCOMPARE(branches.rowAt(1)->button, QStringLiteral("Historial"));

        c.ListaSucCButtonClick(1);
        QVERIFY(c.panelVisible());
        QVERIFY(c.branchBandVisible());
        QCOMPARE(c.histCompSuc(), branches.rowAt(1)->text);
        QCOMPARE(c.labelProC(), QStringLiteral("Seleccione un Producto a consultar"));

        // No product yet: nothing is asked.
        c.HistorialCompraBtnClick();
        // Not busy right after the click: the missing-product check runs before anything is sent
        // to the server.
        QVERIFY(!a.busy());
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Filtro"));
        QCOMPARE(a.message(), QStringLiteral("Debe seleccionar primero un Producto"));
        // Closes the message before going on to the product search.
        a.messages.MsgImg1Click();

        c.BuscarProductoBtnClick();
        // Hands the purchase screen a product as the product list would: its key, unit and
        // description.
        emit a.features.productSearch()->request().reply->filterChosen(
            {m_bought, QStringLiteral("PZA"), QStringLiteral("PRODUCTO COMPRADO")});
        // The picker's Back returns to the purchase screen with the chosen product kept.
        a.nav.BackBtnClick(); // the picker's Back: the purchase screen as it was
        QCOMPARE(c.labelProC(), QStringLiteral("PRODUCTO COMPRADO"));
        // With 3 records each block has 3 + 4 = 7 rows: header at 0, product at 1, records at 2 to
        // 4, the "Resumen de Costos" row at 5 and the "Minimo [" line at 6.
        c.setMaxReg(3);
        c.HistorialCompraBtnClick();
        QVERIFY(a.settle());
        QCOMPARE(a.message(), QString());
        QVERIFY(c.resultsVisible());
        const RowListModel& results = c.results();
        QCOMPARE(results.count(), 3 + 4); // header, product, 3 records, footer, summary
        QCOMPARE(results.rowAt(0)->kind, RowKind::Header);
        QCOMPARE(results.rowAt(0)->text, c.histCompSuc());
        QCOMPARE(results.rowAt(1)->text, QStringLiteral("PRODUCTO COMPRADO"));
        QCOMPARE(results.rowAt(1)->detail, m_bought);
        QCOMPARE(results.rowAt(5)->text, QStringLiteral("Resumen de Costos"));
        QVERIFY(results.rowAt(6)->text.startsWith(QStringLiteral("Minimo [")));

        // Another branch: its block goes below the first.
        a.nav.BackBtnClick();
        QVERIFY(c.branchListVisible());
        QVERIFY(!c.branchBandVisible());
        c.ListaSucCButtonClick(2);
        c.HistorialCompraBtnClick();
        QVERIFY(a.settle());
        // The second block's length depends on what that branch bought, so only its start at row
        // 7, right after the first block's seven rows, is checked.
        QVERIFY(results.count() > 7);
        QCOMPARE(results.rowAt(0)->text, branches.rowAt(1)->text);
        QCOMPARE(results.rowAt(7)->text, branches.rowAt(2)->text);

        c.LimpiarHistBtnClick();
        QCOMPARE(results.count(), 0);
        // Two Backs leave the purchase screen for the company page.
        a.nav.BackBtnClick();
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), TabEmpresa);
    }

    void aQueryWithoutRecordsAddsNothing()
    {
        LoggedInApp a = app();
        PurchaseHistoryController& c = *a.features.purchaseHistory();
        a.nav.MenuCompras();
        QVERIFY(a.settle());
        c.ListaSucCButtonClick(1);
        c.BuscarProductoBtnClick();
        emit a.features.productSearch()->request().reply->filterChosen(
            {QStringLiteral("NO-EXISTE-999"), QString(), QStringLiteral("NADA")});
        c.HistorialCompraBtnClick();
        QVERIFY(a.settle());
        QCOMPARE(c.results().count(), 0);
        QCOMPARE(a.message(), QString());
    }

    void theChosenProductIsThePurchaseScreensOwn()
    {
        LoggedInApp a = app();
        PurchaseHistoryController& c = *a.features.purchaseHistory();
        // The spy is connected before the product is chosen so that the change is counted.
        QSignalSpy changed(&c, &PurchaseHistoryController::productChanged);
        c.BuscarProductoBtnClick();
        emit a.features.productSearch()->request().reply->filterChosen(
            {QStringLiteral("TRU-100"), QStringLiteral("PZA"), QStringLiteral("LLAVE")});
        QCOMPARE(c.labelProC(), QStringLiteral("LLAVE"));
        QVERIFY(changed.count() > 0);
        // The statistics keep a filter of their own.
        QVERIFY(!a.features.statisticsMenu()->filterVisible());
        // A new login starts without a product.
        a.session.Reiniciar();
        QCOMPARE(c.labelProC(), QStringLiteral("Seleccione un Producto a consultar"));
    }

    void recordsAreBounded()
    {
        LoggedInApp a = app();
        PurchaseHistoryController& c = *a.features.purchaseHistory();
        // setMaxReg clamps its value: 0 becomes kMinRecords and 5000 becomes kMaxRecords.
        c.setMaxReg(0);
        QCOMPARE(c.maxReg(), PurchaseHistoryController::kMinRecords);
        c.setMaxReg(5000);
        QCOMPARE(c.maxReg(), PurchaseHistoryController::kMaxRecords);
    }

    void searchOpensTheProductListForTheBranch()
    {
        LoggedInApp a = app();
        PurchaseHistoryController& c = *a.features.purchaseHistory();
        a.nav.MenuCompras();
        QVERIFY(a.settle());
        c.ListaSucCButtonClick(1);
        c.BuscarProductoBtnClick();
        QCOMPARE(a.nav.page(), TabListaPro);
        // The picker is opened for a filter, and its title names the branch chosen on the purchase
        // screen.
        QCOMPARE(a.features.productSearch()->request().purpose, ProductPickPurpose::Filter);
        QCOMPARE(a.nav.title(), QStringLiteral("Compra > ") + c.histCompSuc());
        // Back from the list: the purchase screen as it was, its branch band shown.
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), TabCompra);
        QVERIFY(c.panelVisible());
        QVERIFY(c.branchBandVisible());
        // Not busy after Back: going back does not query the branches again.
        QVERIFY(!a.busy()); // the branches are not asked again
    }

    void theClientsPurchasesOfTheProduct()
    {
        LoggedInApp a = app();
        ProductHistoryController& c = *a.features.productHistory();
        a.nav.showPage(TabPro);
        TProducto product;
        product.ID = m_sold;
        // The order has no client: client 0, and nothing was bought.
        emit a.handoffs.clientPurchaseHistoryRequested(product);
        QVERIFY(a.settle());
        QVERIFY(c.historyVisible());
        QVERIFY(c.overlayVisible());
        QCOMPARE(c.history().count(), 0);

        TCliente client;
        client.NuClienteKorvel = m_buyer;
        client.Nombre = QStringLiteral("FERRETERIA LA UNICA");
        c.CteHistoriaCompraBtnClick(product, client);
        QVERIFY(a.settle());
        QCOMPARE(a.message(), QString());
        QCOMPARE(c.historyCaption(), QStringLiteral("Compras de \"FERRETERIA LA UNICA\""));
        QVERIFY(c.history().count() > 0);
        // The client history is capped at kClientHistoryRecords rows.
        QVERIFY(c.history().count() <= ProductHistoryController::kClientHistoryRecords);
        const ListRow& first = *c.history().rowAt(0);
        // Each row's text ends with its currency, and its detail spans more than one line.
        QVERIFY(first.text.endsWith(QStringLiteral(" - MXN")) || first.text.endsWith(QStringLiteral(" - USD")));
        QVERIFY(first.detail.contains(QLatin1Char('\n')));

        // The panels belong to the product file.
        a.nav.showPage(TabEmpresa);
        QVERIFY(!c.overlayVisible());
        QVERIFY(!c.historyVisible());
    }

    void photoAndTechnicalSheet_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("tapped");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("message");
        // Picks the lowest product ID in producto_fotos that matches the filter put in for %1.
        const QString with = QStringLiteral("SELECT ID FROM producto_fotos WHERE %1 ORDER BY ID LIMIT 1");
        // "tapped" says whether the request comes from a tap: "No tiene Foto" is expected only
        // when a tap finds no photo, while opening with a sheet alone shows it without a message.
        QTest::newRow("both") << with.arg("Foto IS NOT NULL AND Ficha <> ''") << true << true << true << "";
        QTest::newRow("sheet only, tapped")
            << with.arg("Foto IS NULL AND Ficha <> ''") << true << false << true << "No tiene Foto";
        QTest::newRow("sheet only, on opening")
            << with.arg("Foto IS NULL AND Ficha <> ''") << false << false << true << "";
        // A product with no producto_fotos row that has a photo or a sheet, so neither panel
        // shows.
        QTest::newRow("neither") << "SELECT ID FROM productos WHERE ID NOT IN (SELECT ID FROM producto_fotos"
                                    " WHERE Foto IS NOT NULL OR Ficha <> '') ORDER BY ID LIMIT 1"
                                 << true << false << false << "No tiene Foto";
    }

    void photoAndTechnicalSheet()
    {
        QFETCH(QString, query);
        QFETCH(bool, tapped);
        QFETCH(bool, photo);
        QFETCH(bool, sheet);
        QFETCH(QString, message);
        TProducto product;
        // An empty ID means the catalogue has no product matching the row's query, and the case is
        // skipped.
        product.ID = storeValue(m_sandbox.databaseFile(), query).toString();
        if (product.ID.isEmpty())
            QSKIP("the demo catalogue has no such product");
        LoggedInApp a = app();
        ProductHistoryController& c = *a.features.productHistory();
        a.nav.showPage(TabPro);
        emit a.handoffs.productPhotoRequested(product, tapped);
        QVERIFY(a.settle());
        QCOMPARE(a.message(), message);
        QCOMPARE(c.photoVisible(), photo);
        QCOMPARE(c.sheetVisible(), sheet);
        if (photo) {
            QCOMPARE(QFileInfo(c.photoPath()).fileName(), QStringLiteral("img.jpg"));
            QVERIFY(!QImage(c.photoPath()).isNull());
            // When the photo is shown the logo area is set to a height of 230.
            QCOMPARE(c.logoHeight(), 230);
        }
        if (sheet) {
            // The sheet is written to FichaPro.rtf in the app's folder and shown as HTML:
            // paragraphs are present and no raw "\rtf" control word is left.
            QVERIFY(QFile::exists(a.dir.filePath(QStringLiteral("FichaPro.rtf"))));
            QVERIFY(!c.sheetHtml().contains(QStringLiteral("\\rtf")));
            QVERIFY(c.sheetHtml().contains(QStringLiteral("<p")));
        }
    }

private:
    LoggedInApp app()
    {
        return LoggedInApp(m_sandbox.descriptionUrl(), QStringLiteral("gerente"), QStringLiteral("gerente123"),
                           QDateTime::currentDateTime());
    }

    // Declared before the keys below because members initialize in declaration order, and their
    // queries need the sandbox's database file.
    SandboxProcess m_sandbox;
    // A product bought in every branch, often; a product sold and one of its buyers.
    QString m_bought =
        storeValue(m_sandbox.databaseFile(),
                   QStringLiteral("SELECT m.ID FROM compras_mov m JOIN compras c ON c.NuCompra = m.NuCompra"
                                  " GROUP BY m.ID ORDER BY COUNT(DISTINCT c.NuEmpresa) DESC, COUNT(*) DESC"
                                  " LIMIT 1"))
            .toString();
    // The product sold most often in company 0.
    QString m_sold =
        storeValue(m_sandbox.databaseFile(),
                   QStringLiteral("SELECT m.ID FROM ventas_mov m JOIN ventas v ON v.FolioVenta = m.FolioVenta"
                                  " WHERE v.NuEmpresa = 0 GROUP BY m.ID ORDER BY COUNT(*) DESC LIMIT 1"))
            .toString();
    // The client who bought m_sold most often in company 0; the subquery repeats m_sold's own
    // query to find that product.
    int m_buyer =
        storeValue(
            m_sandbox.databaseFile(),
            QStringLiteral("SELECT v.NuCliente FROM ventas_mov m JOIN ventas v ON v.FolioVenta = m.FolioVenta"
                           " WHERE v.NuEmpresa = 0 AND m.ID = (SELECT m2.ID FROM ventas_mov m2 JOIN ventas v2"
                           " ON v2.FolioVenta = m2.FolioVenta WHERE v2.NuEmpresa = 0 GROUP BY m2.ID"
                           " ORDER BY COUNT(*) DESC LIMIT 1) GROUP BY v.NuCliente ORDER BY COUNT(*) DESC LIMIT 1"))
            .toInt();
};

QTEST_GUILESS_MAIN(TestHistoryScreens)
#include "tst_historyscreens.moc"
