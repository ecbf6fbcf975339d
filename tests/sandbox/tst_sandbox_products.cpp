// The sandbox's product operations: description and model searches ("@" and
// "#", word by word, without regard to case or accents), key and barcode
// searches (a whole key or barcode finds just its product), the bound on a
// broad search, the stock query of the product file, prices and stock of the
// login's company, and the photo with its technical sheet.

#include "SandboxFixture.h"
#include "server/TextHelpers.h"
#include "util/SearchText.h"

#include <QImage>

using namespace korvel;
using namespace korvel::sandbox;
using namespace korvel::sandbox::testing;

namespace {

// Collects the IDs of the first Count entries in list order, so comparing two results also
// compares their order.
QStringList ids(const TListaProducto& list)
{
    QStringList out;
    for (qint32 i = 0; i < list.Count; ++i)
        out.append(list.ArrayProducto[size_t(i)].ID);
    return out;
}

} // namespace

class TestSandboxProducts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void search_data();
    void search();
    void sameResults_data();
    void sameResults();
    void keySearch_data();
    void keySearch();
    void pricesAndStockOfTheLogin_data();
    void pricesAndStockOfTheLogin();
    void existence_data();
    void existence();
    void photo();
    void refusedWithoutCredentials();
    void broadSearchIsBounded();

private:
    // Sends a description or model search as the given user. The password follows from the name:
    // names ending in "vendedor" get "vende123", any other name (such as "1@demo") gets "demo". A
    // call without a response returns an empty list, so a refusal reads as zero results.
    TListaProducto byDescription(const QString& filtro, const QString& user = QStringLiteral("demo"))
    {
        ops::ListaProducto_Consulta::Request rq;
        rq.User = user;
        rq.Pass = user.endsWith(QLatin1String("vendedor")) ? QStringLiteral("vende123") : QStringLiteral("demo");
        rq.Filtro = filtro;
        const auto a = m_sandbox.call<ops::ListaProducto_Consulta>(rq);
        return a.response ? a.response->result : TListaProducto();
    }
    // Same as byDescription but for the key and barcode search, always logged in as demo.
    TListaProducto byKey(const QString& filtro)
    {
        ops::ListaProducto_ConsultaXClave::Request rq;
        rq.User = QStringLiteral("demo");
        rq.Pass = QStringLiteral("demo");
        rq.Filtro = filtro;
        const auto a = m_sandbox.call<ops::ListaProducto_ConsultaXClave>(rq);
        return a.response ? a.response->result : TListaProducto();
    }

    // One fixture serves every test function; it is started in initTestCase and queried directly
    // through store() and scalar() to build expected values.
    SandboxFixture m_sandbox;
};

void TestSandboxProducts::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip all the other test functions, so none runs
    // against a sandbox that did not start.
    QVERIFY(m_sandbox.start());
}

void TestSandboxProducts::search_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<bool>("model");        // the words are looked for in the models, else the description
    QTest::addColumn<QStringList>("words"); // every result holds every word
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // minimum and maximum bound the result count; words are written upper case and without accents
    // because results are compared after normalizeSearchText.
    QTest::newRow("one word") << "@martillo" << false << QStringList{"MARTILLO"} << 5 << 20;
    QTest::newRow("every word, in any order")
        << "@curva martillo" << false << QStringList{"MARTILLO", "CURVA"} << 1 << 4;
    // The description holds an accented form of "una", yet the plain word still has to match on
    // both sides of the normalization.
    QTest::newRow("accented word typed plain") << "@una curva" << false << QStringList{"UNA", "CURVA"} << 1 << 4;
    QTest::newRow("model") << "#mof" << true << QStringList{"MOF"} << 1 << 5;
    // Both words must appear in the model fields, though each may sit in a different one.
    QTest::newRow("model of a package unit") << "#12 pzas" << true << QStringList{"12", "PZAS"} << 10 << 500;
    QTest::newRow("nothing matches") << "@zzqqxx" << false << QStringList{} << 0 << 0;
    // "MOF" is found in models by "#mof", but with "@" only descriptions are searched, so the same
    // text finds nothing.
    QTest::newRow("a model is not a description") << "@MOF-16" << false << QStringList{} << 0 << 0;
}

void TestSandboxProducts::search()
{
    QFETCH(QString, filtro);
    QFETCH(bool, model);
    QFETCH(QStringList, words);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    const TListaProducto list = byDescription(filtro);
    // Count must agree with the number of array entries actually returned.
    QCOMPARE(qsizetype(list.ArrayProducto.size()), qsizetype(list.Count));
    // On failure the message prints the actual count.
    QVERIFY2(list.Count >= minimum && list.Count <= maximum, qPrintable(QString::number(list.Count)));
    for (const TProducto& p : list.ArrayProducto) {
        // For a model search the five model fields are joined with '|' into one text, so a word
        // found in any of them passes.
        const QString text = normalizeSearchText(
            model ? QStringList{p.Modelo, p.Modelo2, p.Modelo3, p.Modelo4, p.Modelo5}.join(u'|') : p.Descripcion);
        // For the "nothing matches" rows words is empty and the list has no entries, so this loop
        // checks nothing.
        for (const QString& w : words)
            QVERIFY2(text.contains(w), qPrintable(p.ID + u' ' + text));
    }
}

// Each row is a pair of filters that must give the same IDs in the same order.
void TestSandboxProducts::sameResults_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("case") << "@MARTILLO"
                          << "@martillo";
    QTest::newRow("accents") << "@CAFÉ"
                             << "@cafe";
    // A filter without "@" or "#" is treated as a description search.
    QTest::newRow("no marker is a description search") << "pinza"
                                                       << "@pinza";
    QTest::newRow("spaces between words") << "@  martillo   bola "
                                          << "@martillo bola";
}

void TestSandboxProducts::sameResults()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    const QStringList first = ids(byDescription(a));
    // Requiring a non-empty first result keeps two empty searches from passing trivially.
    QVERIFY(!first.isEmpty());
    QCOMPARE(first, ids(byDescription(b)));
}

void TestSandboxProducts::keySearch_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("expected"); // exactly these IDs, in this order; empty: see `containing`
    QTest::addColumn<QString>("containing");   // else every result's key or a barcode holds this text
    QTest::addColumn<int>("minimum");

    // Picks the lowest-ID product whose key has a dash, whose box barcode is set and whose
    // manufacturer has at least three products; its key and both barcodes drive the exact-match
    // rows.
    QSqlQuery q = m_sandbox.store().exec(
        QStringLiteral("SELECT ID, Barcode1, Barcode2 FROM productos WHERE ID LIKE '%-%' AND Barcode2 <> ''"
                       " AND Fabricante IN (SELECT Fabricante FROM productos GROUP BY Fabricante HAVING COUNT(*) >= 3) "
                       "ORDER BY ID LIMIT 1"));
    // The rows below cannot be built if the data holds no such product.
    QVERIFY(q.next());
    const QString alpha = q.value(0).toString();
    const QString piece = q.value(1).toString();
    const QString box = q.value(2).toString();
    // The first key without a dash serves as the numeric key.
    const QString numeric =
        m_sandbox.scalar(QStringLiteral("SELECT ID FROM productos WHERE ID NOT LIKE '%-%' ORDER BY ID")).toString();

    QTest::newRow("whole alphanumeric key") << "@" + alpha << QStringList{alpha} << QString() << 1;
    QTest::newRow("key in lower case") << "@" + alpha.toLower() << QStringList{alpha} << QString() << 1;
    QTest::newRow("whole numeric key") << "@" + numeric << QStringList{numeric} << QString() << 1;
    // Both barcodes must lead back to the product's key alone.
    QTest::newRow("piece barcode") << "@" + piece << QStringList{alpha} << QString() << 1;
    QTest::newRow("box barcode") << "@" + box << QStringList{alpha} << QString() << 1;
    // Blanks around a scanned code are ignored.
    QTest::newRow("scanned with blanks around") << "@ " + box + " " << QStringList{alpha} << QString() << 1;
    // The first four characters of the key, lower-cased, must match at least five products whose
    // key or a barcode contains them.
    QTest::newRow("part of a key") << "@" + alpha.left(4).toLower() << QStringList{} << alpha.left(4) << 5;
    QTest::newRow("part of a barcode") << "@" + piece.left(8) << QStringList{} << piece.left(8) << 2;
    // With minimum 0, keySearch demands exactly zero results.
    QTest::newRow("unknown key") << "@NO-EXISTE-99" << QStringList{} << QStringLiteral("NO-EXISTE-99") << 0;
}

void TestSandboxProducts::keySearch()
{
    QFETCH(QString, filtro);
    QFETCH(QStringList, expected);
    QFETCH(QString, containing);
    QFETCH(int, minimum);
    const TListaProducto list = byKey(filtro);
    // A non-empty expected list is an exact match, order included, and the remaining checks are
    // skipped.
    if (!expected.isEmpty()) {
        QCOMPARE(ids(list), expected);
        return;
    }
    QVERIFY2(list.Count >= minimum, qPrintable(QString::number(list.Count)));
    // A minimum of zero means no results at all; any other minimum is only a lower bound.
    if (minimum == 0)
        QCOMPARE(list.Count, 0);
    for (const TProducto& p : list.ArrayProducto) {
        // The key and all five barcodes are joined and upper-cased, so a lower-case filter is
        // checked against upper-case text.
        const QString keys =
            QStringList{p.ID, p.Barcode1, p.Barcode2, p.Barcode3, p.Barcode4, p.Barcode5}.join(u'|').toUpper();
        QVERIFY2(keys.contains(containing), qPrintable(keys));
    }
}

void TestSandboxProducts::pricesAndStockOfTheLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("almacen");
    QTest::addColumn<QString>("letter");   // the user's first price letter
    QTest::addColumn<double>("taxFactor"); // PrecioConImp / Precio for a product with IVA 16 only
    // For demo a product with Precio 100 must show PrecioConImp 116; for the second company's
    // login both are equal.
    QTest::newRow("first company, prices before taxes") << "demo" << 1 << "A" << 1.16;
    QTest::newRow("seller with letter B") << "vendedor" << 1 << "B" << 1.16;
    QTest::newRow("second company, prices with taxes") << "1@demo" << 4 << "A" << 1.0;
}

void TestSandboxProducts::pricesAndStockOfTheLogin()
{
    QFETCH(QString, user);
    QFETCH(int, almacen);
    QFETCH(QString, letter);
    QFETCH(double, taxFactor);
    const TListaProducto list = byDescription(QStringLiteral("@martillo"), user);
    QVERIFY(list.Count > 0);
    for (const TProducto& p : list.ArrayProducto) {
        // Stock comes from the existencias row of the login's own warehouse: 1 for demo and
        // vendedor, 4 for 1@demo.
        QCOMPARE(p.Existencia,
                 m_sandbox
                     .scalar(QStringLiteral("SELECT Existencia FROM existencias WHERE ID = ? AND NuAlmacen = ?"),
                             {p.ID, almacen})
                     .toDouble());
        QCOMPARE(p.NuPrecio1, letter);
        // Price letter B selects Precio02; otherwise Precio01 is expected.
        QCOMPARE(p.Precio, letter == u"B" ? p.Precio02 : p.Precio01);
        // Every hammer result must carry 16% IVA, which is why a single taxFactor fits all of
        // them.
        QCOMPARE(p.TasaIVA, 16.0);
        QVERIFY(qAbs(p.PrecioConImp - p.Precio * taxFactor) < 1e-6);
        QVERIFY(!p.Categoria.isEmpty());
    }
}

void TestSandboxProducts::existence_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("almacen");
    QTest::addColumn<bool>("captured"); // IncPedCap
    QTest::addColumn<double>("result"); // a refusal code, or 0 for "computed"

    // A product on an order in process, sold at the counter today too.
    QSqlQuery q = m_sandbox.store().exec(
        QStringLiteral("SELECT m.NuProducto, c.NuAlmacen FROM carros_mov m JOIN carros c ON c.NuCarro = m.NuCarro"
                       " WHERE c.NuPaso = 1 AND c.NuEmpresa = 0 AND c.NuAlmacen = 1 ORDER BY m.NuCarro_Mov LIMIT 1"));
    QVERIFY(q.next());
    const QString id = q.value(0).toString();
    const int almacen = q.value(1).toInt();
    // Records a counter sale (Origen 'POS') dated now, under folio 999001, in that warehouse.
    m_sandbox.store().exec(
        QStringLiteral("INSERT INTO ventas (FolioVenta, NuEmpresa, NuAlmacen, NuCliente, Origen, Tipo, Fecha, Total)"
                       " VALUES (999001, 0, ?, 0 + (SELECT MIN(NuClienteKorvel) FROM clientes), 'POS', 5, ?, 10)"),
        {almacen, storeDateTime(QDateTime::currentDateTime())});
    // Two boxes of six units each count as 12 pieces at the counter.
    m_sandbox.store().exec(
        QStringLiteral("INSERT INTO ventas_mov (FolioVenta, ID, Cantidad, VUnidades) VALUES (999001, ?, 2, 6)"), {id});

    QTest::newRow("in process and at the counter") << "demo"
                                                   << "demo" << id << almacen << false << 0.0;
    QTest::newRow("also orders in capture") << "demo"
                                            << "demo" << id << almacen << true << 0.0;
    // Warehouse 0 must resolve to demo's warehouse, which existence takes to be 1.
    QTest::newRow("warehouse 0 is the user's") << "demo"
                                               << "demo" << id << 0 << false << 0.0;
    // Refusals come back as the result value: -999999 for an unknown product, -888888 for a
    // warehouse or user that may not be queried.
    QTest::newRow("unknown product") << "demo"
                                     << "demo"
                                     << "NO-EXISTE" << 1 << false << -999999.0;
    QTest::newRow("warehouse of the other company") << "demo"
                                                    << "demo" << id << 4 << false << -888888.0;
    QTest::newRow("user without the products module") << "chofer"
                                                      << "ruta123" << id << 1 << false << -888888.0;
}

void TestSandboxProducts::existence()
{
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QString, id);
    QFETCH(int, almacen);
    QFETCH(bool, captured);
    QFETCH(double, result);
    ops::Producto_Existencia::Request rq;
    rq.User = user;
    rq.Pass = pass;
    rq.ID = id;
    rq.NuAlmacen = almacen;
    // Counter sales and orders in process are always counted; only orders in capture change from
    // row to row.
    rq.IncPOS = true;
    rq.IncPedCap = captured;
    rq.IncPedPro = true;
    const auto a = m_sandbox.call<ops::Producto_Existencia>(rq);
    QVERIFY2(a.response, qPrintable(a.fault));
    const auto& rs = *a.response;
    // A non-zero expected result is a refusal code; only that value is compared.
    if (result != 0) {
        QCOMPARE(rs.result, result);
        return;
    }
    // Warehouse 0 is checked against warehouse 1, matching the "warehouse 0 is the user's" row.
    const int w = almacen > 0 ? almacen : 1;
    QCOMPARE(
        rs.Expediente,
        m_sandbox.scalar(QStringLiteral("SELECT Existencia FROM existencias WHERE ID = ? AND NuAlmacen = ?"), {id, w})
            .toDouble());
    QVERIFY(rs.POS >= 12); // the counter sale above: 2 boxes of 6
    // Orders count Cantidad times VUnidades over carts in step 1, or in steps 0, 1 and 8 when
    // orders in capture are included.
    const double pedidos =
        m_sandbox
            .scalar(QStringLiteral(
                        "SELECT SUM(m.Cantidad * m.VUnidades) FROM carros_mov m JOIN carros c ON c.NuCarro = m.NuCarro"
                        " WHERE m.NuProducto = ? AND c.NuAlmacen = ? AND c.NuPaso IN (%1)")
                        .arg(captured ? "0, 1, 8" : "1"),
                    {id, w})
            .toDouble();
    QVERIFY(pedidos > 0);
    QCOMPARE(rs.Pedidos, pedidos);
    // The balance is stock minus counter minus orders; for example 50 − 12 − 6 = 32, and the
    // result must equal that balance.
    QCOMPARE(rs.Saldo, rs.Expediente - rs.POS - rs.Pedidos);
    QCOMPARE(rs.result, rs.Saldo);
}

void TestSandboxProducts::photo()
{
    // The first product that has both a photo and a technical sheet.
    const QString both =
        m_sandbox
            .scalar(QStringLiteral("SELECT ID FROM producto_fotos WHERE Foto IS NOT NULL AND Ficha <> '' ORDER BY ID"))
            .toString();
    // The first product with no row in producto_fotos.
    const QString none =
        m_sandbox
            .scalar(
                QStringLiteral("SELECT ID FROM productos WHERE ID NOT IN (SELECT ID FROM producto_fotos) ORDER BY ID"))
            .toString();
    QVERIFY(!both.isEmpty() && !none.isEmpty());
    struct Case {
        QString id;
        bool photo;
    };
    // A lower-case key still finds the photo, and an unknown key yields an empty answer rather
    // than a fault.
    for (const Case& c :
         {Case{both, true}, Case{both.toLower(), true}, Case{none, false}, Case{QStringLiteral("NO-EXISTE"), false}}) {
        ops::ObtenerFotoProducto::Request rq;
        rq.User = QStringLiteral("demo");
        rq.Pass = QStringLiteral("demo");
        rq.N123 = c.id;
        // Text is sent in Ficha so that the check below can tell the response does not echo it
        // back.
        rq.Ficha = QStringLiteral("sent text is replaced");
        const auto a = m_sandbox.call<ops::ObtenerFotoProducto>(rq);
        QVERIFY2(a.response, qPrintable(a.fault));
        QImage image;
        // The result must decode as a JPEG, and Ficha must open with an RTF header, exactly when a
        // photo is expected.
        QCOMPARE(image.loadFromData(a.response->result, "JPG"), c.photo);
        QCOMPARE(a.response->Ficha.startsWith(QLatin1String("{\\rtf1")), c.photo);
        if (!c.photo)
            QVERIFY(a.response->result.isEmpty() && a.response->Ficha.isEmpty());
    }
}

void TestSandboxProducts::refusedWithoutCredentials()
{
    ops::ListaProducto_Consulta::Request rq;
    rq.User = QStringLiteral("demo");
    // An empty password must fail the login.
    rq.Pass = QString();
    rq.Filtro = QStringLiteral("@a");
    const auto a = m_sandbox.call<ops::ListaProducto_Consulta>(rq);
    // The refusal arrives as a fault with HTTP status 500 and the wrong-credentials message, with
    // no response body.
    QVERIFY(!a.response);
    QCOMPARE(a.status, 500);
    QCOMPARE(a.fault, QStringLiteral("Usuario o contraseña incorrectos"));
}

void TestSandboxProducts::broadSearchIsBounded()
{
    // Adds 300 identical washers, ARA-0000 through ARA-0299, in one transaction, filling
    // BuscaDescripcion with the text the description search matches against.
    m_sandbox.store().transaction([&] {
        for (int i = 0; i < 300; ++i)
            m_sandbox.store().exec(
                QStringLiteral("INSERT INTO productos (ID, Descripcion, NuCategoria, BuscaDescripcion)"
                               " VALUES (?, 'ARANDELA PLANA', 6, 'ARANDELA PLANA')"),
                {QStringLiteral("ARA-%1").arg(i, 4, 10, QLatin1Char('0'))});
    });
    // "@" with no word matches every product, so the count stops at the cap of 500.
    QCOMPARE(byDescription(QStringLiteral("@")).Count, 500);
    // All 300 washers come back because they stay below the cap and no other product mentions the
    // word.
    QCOMPARE(byDescription(QStringLiteral("@arandela")).Count, 300);
    // A partial key "0" matches more than 500 products, and both Count and the array stop at 500.
    const TListaProducto keys = byKey(QStringLiteral("@0"));
    QCOMPARE(keys.Count, 500);
    QCOMPARE(keys.ArrayProducto.size(), size_t(500));
}

QTEST_GUILESS_MAIN(TestSandboxProducts)
#include "tst_sandbox_products.moc"
