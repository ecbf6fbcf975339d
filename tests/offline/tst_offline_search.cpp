// The product and client searches of the screens when the server cannot be
// reached: each kind of search is answered by the catalogue of the same
// user, company and server, with the offline line and no box; another
// user's catalogue is never used, and a reachable server is always asked.
// An order line priced from the catalogue is marked for the live price check.

#include "AppParts.h"
#include "ClosedPort.h"

#include "offline/CatalogueStore.h"
#include "offline/OfflineCatalogue.h"

#include <QTest>

using namespace korvel;
using namespace korvel::testing;

namespace {

TProducto product(const QString& id, const QString& description, const QString& model)
{
    TProducto p;
    p.ID = id;
    p.Descripcion = description;
    p.Modelo = model;
    p.Barcode1 = QStringLiteral("750") + id;
    p.Precio01 = 100;
    p.TasaIVA = 16;
    p.NuMoneda = 1;
    p.Unidad = QStringLiteral("Pieza");
    p.Existencia = 7;
    return p;
}

} // namespace

class OfflineSearchTest : public QObject {
    Q_OBJECT

private:
    // Signed in as "demo" of "DISTRIBUIDORA DEMO" against a server that is down.
    void signIn(AppParts& a)
    {
        a.grantAll();
        a.session.setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
        CompanyInfo company;
        company.empresa.Nombre = QStringLiteral("DISTRIBUIDORA DEMO");
        a.session.setCompany(company);
        a.service.configure(QStringLiteral("http://127.0.0.1:%1/WSKorvel.dll/wsdl/Ikorvel").arg(closedPort()));
    }

    void storeCatalogue(AppParts& a, const QString& user)
    {
        CatalogueWriter w(LocalDatabase::inFolder(a.dir.path()));
        w.begin();
        w.addProduct(product(QStringLiteral("A-1"), QStringLiteral("MARTILLO DE BOLA"), QStringLiteral("MB-16")));
        w.addProduct(product(QStringLiteral("A-2"), QStringLiteral("PINZA DE PRESIÓN"), QStringLiteral("PP-10")));
        TCliente c;
        c.NuClienteKorvel = 41;
        c.Nombre = QStringLiteral("FERRETERÍA CASTILLO");
        c.RFC = QStringLiteral("FCA010101AB1");
        w.addClient(c);
        CatalogueInfo info;
        info.owner = catalogueOwner(a.service.descriptionUrl(), a.session.companyName(), user);
        info.downloadedAt = QDateTime(QDate(2026, 12, 13), QTime(9, 40), Qt::UTC);
        w.commit(info);
    }

private slots:
    void eachKindFromTheCatalogue_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("Clave Alpha") << 0 << "a-2"
                                     << "PINZA DE PRESIÓN";
        QTest::newRow("Clave Num barcode") << 1 << "750A-1"
                                           << "MARTILLO DE BOLA";
        QTest::newRow("Descripción") << 2 << "presion"
                                     << "PINZA DE PRESIÓN";
        QTest::newRow("Modelo") << 3 << "mb-1"
                                << "MARTILLO DE BOLA";
    }
    void eachKindFromTheCatalogue()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        AppParts a;
        signIn(a);
        storeCatalogue(a, QStringLiteral("demo"));
        ProductSearchController& search = *a.features.productSearch();
        search.LPTipoChange(kind, false);
        search.setFilterText(typed);
        search.BuscarBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(a.message(), QString());
        QCOMPARE(search.count(), 1);
        QCOMPARE(search.ProductosBuscados().ArrayProducto.front().Descripcion, found);
        QCOMPARE(search.offlineNote(), QStringLiteral("Sin conexión · catálogo del 13/12 09:40"));
        QVERIFY(
            search.model()->data(search.model()->index(0), ProductListModel::DetailRole).toString().contains(u"$ "));
    }

    // A line added from a list the catalogue answered is marked to have its
    // price checked before the order is sent.
    void orderLinesFromTheCatalogueAreMarked()
    {
        AppParts a;
        signIn(a);
        storeCatalogue(a, QStringLiteral("demo"));
        OrderEditorController& editor = *a.features.orderEditor();
        editor.startNewOrder();
        TCliente c;
        c.NuClienteKorvel = 41;
        c.Nombre = QStringLiteral("FERRETERÍA CASTILLO");
        c.NuPrecio = QStringLiteral("A");
        editor.setOrderClient(c);
        a.messages.MXNBtnClick();
        editor.search(Pages::TabPedido);
        ProductSearchController& search = *a.features.productSearch();
        search.LPTipoChange(2, false);
        search.setFilterText(QStringLiteral("presion"));
        search.BuscarBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(search.count(), 1);
        search.setCurrentIndex(0);
        search.SelProductoBtnClick();
        QCOMPARE(editor.lineCount(), 1);
        QCOMPARE(editor.PedidoActual().ArrayDetalle.front().Precio, 100.0);
        QCOMPARE(editor.pricedOffline(),
                 (QList<CataloguePrice>{{editor.PedidoActual().ArrayDetalle.front().NuDetalle, 1, QString()}}));
        // Removed, the line's mark goes with it.
        editor.ListPedDeletingItem(0);
        QVERIFY(editor.pricedOffline().isEmpty());
    }

    void clientsFromTheCatalogue()
    {
        AppParts a;
        signIn(a);
        storeCatalogue(a, QStringLiteral("demo"));
        ClientSearchController& search = *a.features.clientSearch();
        search.setFilterText(QStringLiteral("castillo"));
        search.BuscarCteBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(a.message(), QString());
        QCOMPARE(search.count(), 1);
        QCOMPARE(search.ClientesBuscados().ArrayCliente.front().NuClienteKorvel, 41);
        QCOMPARE(search.offlineNote(), QStringLiteral("Sin conexión · catálogo del 13/12 09:40"));
    }

    // Another user's catalogue (or none) answers nothing: the box says why.
    void anotherUsersCatalogueIsNotUsed()
    {
        AppParts a;
        signIn(a);
        storeCatalogue(a, QStringLiteral("vendedor"));
        ProductSearchController& search = *a.features.productSearch();
        search.setFilterText(QStringLiteral("martillo"));
        search.BuscarBtnClick();
        QVERIFY(a.idle());
        QVERIFY2(a.message().contains(u"no acepta conexiones"), qPrintable(a.message()));
        QCOMPARE(search.count(), 0);
        QVERIFY(search.offlineNote().isEmpty());
    }
};

QTEST_MAIN(OfflineSearchTest)
#include "tst_offline_search.moc"
