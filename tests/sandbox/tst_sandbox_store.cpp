// The sandbox store: a new file gets the schema and the demo data quickly, an
// existing one is opened as it is, a reset starts over with the same data;
// the demo data covers what every screen needs and its figures agree.

#include "server/SandboxFault.h"
#include "server/Store.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel::sandbox;

namespace {

// Builds a SHA-1 digest over every value of every row the query returns. Each value is taken as
// text followed by the 0x1f separator, so ("ab","c") and ("a","bc") hash differently. Row order
// comes from the query's ORDER BY.
QByteArray tableHash(Store& store, const QString& sql)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QSqlQuery q = store.exec(sql);
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            hash.addData(q.value(i).toString().toUtf8() + '\x1f');
    return hash.result();
}

// Checks an EAN-13 code: 13 digits, weighted 1 at even indices and 3 at odd ones, including the
// check digit, with a sum that is a multiple of 10. For 4006381333931 the weighted sum is 90, so
// the code is accepted. Any other length is rejected at once.
bool validEan13(const QString& code)
{
    if (code.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        if (!code.at(i).isDigit())
            return false;
        sum += (code.at(i).unicode() - u'0') * (i % 2 ? 3 : 1);
    }
    return sum % 10 == 0;
}

} // namespace

// Most tests read the one store built in initTestCase. The reopen, reset and interrupted-build
// tests each use their own file in the same temporary directory.
class TestSandboxStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void builtWithinAStartTime();
    void reopenKeepsChanges();
    void resetStartsOver();
    void leftoverOfAnInterruptedBuildIsReplaced();
    void databaseErrorsAreNotShown();
    void coverage_data();
    void coverage();
    void consistency_data();
    void consistency();
    void barcodes();
    void photosAndSheets();

private:
    // The directory and every database made in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_file;
    qint64 m_buildMs = 0;
    // Built once and then shared read-only as the reference store for the coverage, consistency
    // and comparison checks.
    std::unique_ptr<Store> m_store;
};

// The file does not exist yet, and the second argument false asks for no reset. The timed open
// therefore covers building the schema and the demo data from nothing.
void TestSandboxStore::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("demo.db"));
    m_store = std::make_unique<Store>();
    QString error;
    QElapsedTimer t;
    t.start();
    QVERIFY2(m_store->open(m_file, false, &error), qPrintable(error));
    m_buildMs = t.elapsed();
}

// The demo is built at the first start of the sandbox; on a loaded CI machine
// it still has to come up well within the start-up wait of the scripts (the
// figure itself is measured by the benchmarks, not here).
void TestSandboxStore::builtWithinAStartTime()
{
    qInfo("demo store built in %lld ms", m_buildMs);
    // The 60000 ms bound only has to stay inside a start-up wait. A slow machine passes, and only
    // a build that takes minutes fails.
    QVERIFY2(m_buildMs < 60000, qPrintable(QStringLiteral("%1 ms").arg(m_buildMs)));
}

// The inner scope closes the first Store before the second one opens the same file.
void TestSandboxStore::reopenKeepsChanges()
{
    const QString file = m_dir.filePath(QStringLiteral("reopen.db"));
    {
        Store store;
        QString error;
        QVERIFY2(store.open(file, false, &error), qPrintable(error));
        store.exec(QStringLiteral("UPDATE clientes SET Nombre = 'CAMBIO DE PRUEBA' WHERE NuClienteKorvel = 3"));
        // The table is emptied on purpose. If the reopen refilled the demo data, the count would
        // be above zero again.
        store.exec(QStringLiteral("DELETE FROM listas_inv_mov"));
    }
    Store store;
    QString error;
    QVERIFY2(store.open(file, false, &error), qPrintable(error));
    // Not filled again: the change is there and nothing was added twice.
    QCOMPARE(store.scalar(QStringLiteral("SELECT Nombre FROM clientes WHERE NuClienteKorvel = 3")).toString(),
             QStringLiteral("CAMBIO DE PRUEBA"));
    QCOMPARE(store.scalar(QStringLiteral("SELECT COUNT(*) FROM listas_inv_mov")).toInt(), 0);
    // Products are compared with the reference store to show the reopen neither lost nor
    // duplicated rows.
    QCOMPARE(store.scalar(QStringLiteral("SELECT COUNT(*) FROM productos")),
             m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM productos")));
}

// The second open passes true, so an existing file is rebuilt. The carros table, emptied in the
// first session, must have rows again.
void TestSandboxStore::resetStartsOver()
{
    const QString file = m_dir.filePath(QStringLiteral("reset.db"));
    {
        Store store;
        QString error;
        QVERIFY2(store.open(file, false, &error), qPrintable(error));
        store.exec(QStringLiteral("DELETE FROM carros"));
    }
    Store store;
    QString error;
    // The tables hashed after the rebuild must equal the reference store's. That holds only if the
    // build produces the same catalogue, clients and photo sizes each time.
    QVERIFY2(store.open(file, true, &error), qPrintable(error));
    QVERIFY(store.scalar(QStringLiteral("SELECT COUNT(*) FROM carros")).toInt() > 0);
    // The same day gives the same data: the pseudo-random sequence is fixed.
    // (Orders and sales follow the clock of the day, so only the catalogue and
    // the clients are compared.)
    for (const char* sql : {"SELECT * FROM productos ORDER BY ID", "SELECT * FROM clientes ORDER BY NuClienteKorvel",
                            "SELECT ID, length(Foto), Ficha FROM producto_fotos ORDER BY ID"})
        QCOMPARE(tableHash(store, QString::fromLatin1(sql)), tableHash(*m_store, QString::fromLatin1(sql)));
}

void TestSandboxStore::leftoverOfAnInterruptedBuildIsReplaced()
{
    // What a killed first start leaves: a half-made side file and no store.
    const QString file = m_dir.filePath(QStringLiteral("interrupted.db"));
    {
        // The side file name is derived from the target path. 8192 bytes of 'x' are not a usable
        // database, so the open must replace them rather than reuse them.
        QFile side(Store::buildingFile(file));
        QVERIFY(side.open(QIODevice::WriteOnly));
        side.write(QByteArray(8192, 'x'));
    }
    QVERIFY(!QFile::exists(file));
    Store store;
    QString error;
    QVERIFY2(store.open(file, false, &error), qPrintable(error));
    // After a successful build the side file must be gone, and the product count must match a
    // normal build.
    QVERIFY(!QFile::exists(Store::buildingFile(file)));
    QCOMPARE(store.scalar(QStringLiteral("SELECT COUNT(*) FROM productos")),
             m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM productos")));
}

void TestSandboxStore::databaseErrorsAreNotShown()
{
    // SQLite's own words go to the log; a client reads a generic text.
    try {
        // A query on a missing table makes exec throw SandboxFault. Reaching QFAIL means nothing
        // was thrown.
        m_store->exec(QStringLiteral("SELECT Nada FROM tabla_inexistente"));
        QFAIL("no error");
    } catch (const SandboxFault& f) {
        QCOMPARE(f.text(), QStringLiteral("Error en la base de datos del sandbox (el detalle quedó en su registro)"));
    }
}

// Each row is a COUNT query with a lower bound. The data may grow without failing the test, but it
// may not drop below what the screens need.
void TestSandboxStore::coverage_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("minimum");
    auto row = [](const char* name, const char* sql, int minimum) {
        QTest::newRow(name) << QString::fromUtf8(sql) << minimum;
    };
    row("two companies", "SELECT COUNT(*) FROM empresas", 2);
    row("products", "SELECT COUNT(*) FROM productos", 300);
    row("every product state", "SELECT COUNT(DISTINCT NuEstado) FROM productos", 4);
    row("dollar products", "SELECT COUNT(*) FROM productos WHERE NuMoneda = 2", 5);
    row("IVA 0 products", "SELECT COUNT(*) FROM productos WHERE TasaIVA = 0", 20);
    row("IEPS products", "SELECT COUNT(*) FROM productos WHERE TasaIEPS > 0", 10);
    row("Tasa2 products", "SELECT COUNT(*) FROM productos WHERE Tasa2 > 0", 5);
    row("products with three units", "SELECT COUNT(*) FROM productos WHERE UXC3 <> 1", 20);
    row("products sold only by box", "SELECT COUNT(*) FROM productos WHERE OP_UNIDADDEVENTA = 2", 1);
    row("photos", "SELECT COUNT(*) FROM producto_fotos WHERE Foto IS NOT NULL", 250);
    row("technical sheets", "SELECT COUNT(*) FROM producto_fotos WHERE Ficha <> ''", 150);
    row("clients of the first company", "SELECT COUNT(*) FROM clientes WHERE NuEmpresa = 0", 90);
    row("clients of the second company", "SELECT COUNT(*) FROM clientes WHERE NuEmpresa = 1", 30);
    row("clients with a price letter", "SELECT COUNT(*) FROM clientes WHERE NuPrecio <> ''", 10);
    // Clients marked as the general public are left out. The row counts only real clients whose
    // latitude is 0.
    row("clients without position", "SELECT COUNT(*) FROM clientes WHERE Latitud = 0 AND EsPublicoGeneral = 0", 1);
    row("order steps of the last weeks", "SELECT COUNT(DISTINCT NuPaso) FROM carros WHERE NuEmpresa = 0", 10);
    // date('now', 'localtime') is the local calendar day. All four steps 0, 1, 2 and 9 must appear
    // among today's orders.
    row("today's steps 0, 1, 2 and 9",
        "SELECT COUNT(DISTINCT NuPaso) FROM carros WHERE Fecha = date('now', 'localtime') AND NuPaso IN (0, 1, 2, 9)",
        4);
    row("pending price requests", "SELECT COUNT(*) FROM autorizaciones_precio WHERE Estado = 'R'", 3);
    // Under SQLite's default comparison 'D' and 'd' are distinct values, so both are listed as
    // decided states.
    row("decided price requests", "SELECT COUNT(*) FROM autorizaciones_precio WHERE Estado IN ('A', 'D', 'd')", 3);
    row("sales on the road", "SELECT COUNT(*) FROM ventas WHERE EstatusEntrega = 1 AND NuChofer > 0", 3);
    row("registered deliveries with signature", "SELECT COUNT(*) FROM entregas WHERE Firma IS NOT NULL", 5);
    row("stamped invoices with QR text",
        "SELECT COUNT(*) FROM ventas v JOIN timbres t ON t.NuTimbre = v.NuTimbre WHERE t.QRCodeMin LIKE 'https://%'",
        100);
    row("invoices waiting for their stamp", "SELECT COUNT(*) FROM ventas WHERE Tipo = 2 AND NuTimbre IS NULL", 1);
    row("open debts", "SELECT COUNT(*) FROM cliente_movs WHERE ImporteDeuda > 0", 50);
    row("open dollar debts", "SELECT COUNT(*) FROM cliente_movs WHERE ImporteDeuda > 0 AND NuMoneda = 2", 1);
    row("overdue debts", "SELECT COUNT(*) FROM cliente_movs WHERE ImporteDeuda > 0 AND FechaVence < date('now')", 5);
    row("payments with receipt CFDI", "SELECT COUNT(*) FROM abonos WHERE NuTimbre IS NOT NULL", 100);
    row("credit notes", "SELECT COUNT(*) FROM notas_credito", 10);
    // substr(Fecha, 1, 7) takes the year-month prefix. All twelve months of the calendar year
    // before the current one must contain at least one sale.
    row("months of last year with sales",
        "SELECT COUNT(DISTINCT substr(Fecha, 1, 7)) FROM ventas WHERE substr(Fecha, 1, 4) = strftime('%Y', 'now', '-1 "
        "year')",
        12);
    row("months of last year with purchases",
        "SELECT COUNT(DISTINCT substr(Fecha, 1, 7)) FROM compras WHERE substr(Fecha, 1, 4) = strftime('%Y', 'now', '-1 "
        "year')",
        12);
    row("warehouses selling", "SELECT COUNT(DISTINCT NuAlmacen) FROM ventas", 5);
    row("open count lists", "SELECT COUNT(*) FROM listas_inv WHERE Abierta = 1", 2);
    row("closed count lists", "SELECT COUNT(*) FROM listas_inv WHERE Abierta = 0", 1);
    row("deleted count lines", "SELECT COUNT(*) FROM listas_inv_mov WHERE Eliminado = 1", 1);
}

// The bound is reported on failure as "count < minimum".
void TestSandboxStore::coverage()
{
    QFETCH(QString, sql);
    QFETCH(int, minimum);
    const int count = m_store->scalar(sql).toInt();
    QVERIFY2(count >= minimum, qPrintable(QStringLiteral("%1 < %2").arg(count).arg(minimum)));
}

// Each query counts the rows that break one rule, so the expected answer is always 0. The small
// tolerances absorb rounding of money to cents.
void TestSandboxStore::consistency_data()
{
    QTest::addColumn<QString>("sql"); // counts the rows that break the rule
    auto row = [](const char* name, const char* sql) { QTest::newRow(name) << QString::fromUtf8(sql); };
    row("sale totals are the sums of their lines",
        "SELECT COUNT(*) FROM ventas v WHERE abs(v.Total - (SELECT SUM(Total) FROM ventas_mov m WHERE m.FolioVenta = "
        "v.FolioVenta)) > 0.05");
    row("line totals are amount plus taxes",
        "SELECT COUNT(*) FROM ventas_mov WHERE abs(Total - (Importe - Descuento + IVA + IEPS + Total_Tasa2)) > 0.02");
    // A debt may not be negative, and may exceed its original amount only by less than half a
    // cent.
    row("debts between zero and the original",
        "SELECT COUNT(*) FROM cliente_movs WHERE ImporteDeuda < 0 OR ImporteDeuda > ImporteOriginal + 0.005");
    // For each Tipo 1 document, the original amount must equal what is still owed plus payments
    // plus credit notes. IFNULL turns a document with no payments or notes into 0. Otherwise the
    // difference would be NULL and the row would silently pass.
    row("paid plus credited plus owed is the original",
        "SELECT COUNT(*) FROM cliente_movs d WHERE d.Tipo = 1 AND abs(d.ImporteOriginal - d.ImporteDeuda"
        " - IFNULL((SELECT SUM(Importe) FROM abonos_mov a WHERE a.NuCliente_Mov = d.NuCliente_Mov), 0)"
        " - IFNULL((SELECT SUM(Total) FROM notas_credito n WHERE n.NuCliente_Mov = d.NuCliente_Mov), 0)) > 0.05");
    // The LEFT JOIN with an IS NULL test also catches documents whose sale does not exist at all.
    row("account documents are sales on credit",
        "SELECT COUNT(*) FROM cliente_movs d LEFT JOIN ventas v ON v.FolioVenta = d.FolioVenta"
        " WHERE d.Tipo = 1 AND (v.FolioVenta IS NULL OR v.Credito <> 1 OR v.NuCliente <> d.NuCliente)");
    row("invoiced orders point at their sale",
        "SELECT COUNT(*) FROM carros c LEFT JOIN ventas v ON v.FolioVenta = c.FolioVenta"
        " WHERE c.NuPaso = 2 AND (v.FolioVenta IS NULL OR v.NuCarro <> c.NuCarro)");
    // A FolioVenta of 0 means the order has no sale, and only step 2 may have one.
    row("orders not invoiced have no sale", "SELECT COUNT(*) FROM carros WHERE NuPaso <> 2 AND FolioVenta <> 0");
    row("order totals are the sums of their lines",
        "SELECT COUNT(*) FROM carros c WHERE abs(c.Total - (SELECT SUM(Total) FROM carros_mov m WHERE m.NuCarro = "
        "c.NuCarro)) > 0.05");
    row("order lines name existing products",
        "SELECT COUNT(*) FROM carros_mov m LEFT JOIN productos p ON p.ID = m.NuProducto WHERE p.ID IS NULL");
    row("pending requests are marked on their lines",
        "SELECT COUNT(*) FROM autorizaciones_precio a JOIN carros_mov m ON m.NuCarro_Mov = a.NuCarro_Mov WHERE "
        "m.REQ_AUTH <> a.Estado");
    // Both sides are 0/1 truths. The row counts orders marked 'R' with no 'R' line, and orders
    // with an 'R' line but no mark.
    row("orders waiting for a price carry the mark",
        "SELECT COUNT(*) FROM carros c WHERE (c.REQ_AUTH = 'R') <> EXISTS (SELECT 1 FROM carros_mov m WHERE m.NuCarro "
        "= c.NuCarro AND m.REQ_AUTH = 'R')");
    row("clients of an order belong to its company",
        "SELECT COUNT(*) FROM carros c JOIN clientes k ON k.NuClienteKorvel = c.NuCliente WHERE k.NuEmpresa <> "
        "c.NuEmpresa");
    row("sales stay in the company's warehouses",
        "SELECT COUNT(*) FROM ventas v JOIN almacenes a ON a.NuAlmacen = v.NuAlmacen WHERE a.NuEmpresa <> v.NuEmpresa");
    // With several arguments, SQLite's min() is a scalar minimum across the twenty price columns
    // of one row. Any non-positive price on a current product counts as a break.
    row("current products have twenty prices",
        "SELECT COUNT(*) FROM productos WHERE NuEstado = 0 AND min(Precio01, Precio02, Precio03, Precio04, Precio05, "
        "Precio06,"
        " Precio07, Precio08, Precio09, Precio10, Precio11, Precio12, Precio13, Precio14, Precio15, Precio16, Precio17,"
        " Precio18, Precio19, Precio20) <= 0");
    // Products with no Precio20 are skipped. The rest must sell their last price above cost.
    row("prices above cost", "SELECT COUNT(*) FROM productos WHERE Precio20 > 0 AND Precio20 <= Costo");
    // An unused third unit must keep factor 1 and no barcode. A named second unit must convert
    // more than one piece.
    row("unused units have factor 1 and no name",
        "SELECT COUNT(*) FROM productos WHERE (Unidad3 = '' AND (UXC3 <> 1 OR Barcode3 <> '')) OR (Unidad2 <> '' AND "
        "UXC2 <= 1)");
    row("module strings have twelve positions", "SELECT COUNT(*) FROM usuarios WHERE length(Modulos) <> 12");
    row("exchange rates between 17 and 20",
        "SELECT COUNT(*) FROM empresas WHERE TC_VentaCredito NOT BETWEEN 17 AND 20 OR TC_CobranzaCredito NOT BETWEEN "
        "17 AND 20");
    row("dollar sales carry their rate",
        "SELECT COUNT(*) FROM ventas WHERE NuMoneda = 2 AND TipoCambio NOT BETWEEN 16.5 AND 20.5");
    // Two counts are added together. Sales compare their full ISO timestamp with the 'T'
    // separator, and payments compare only the date, both in local time.
    row("nothing dated after now",
        "SELECT (SELECT COUNT(*) FROM ventas WHERE Fecha > strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))"
        " + (SELECT COUNT(*) FROM abonos WHERE FechaPago > date('now', 'localtime'))");
}

void TestSandboxStore::consistency()
{
    QFETCH(QString, sql);
    QCOMPARE(m_store->scalar(sql).toInt(), 0);
}

// Barcode1 is required on every product and Barcode2 to Barcode5 are optional. Each non-empty code
// must be a valid EAN-13 and must not repeat across all products and columns. More than 600 codes
// are expected in total.
void TestSandboxStore::barcodes()
{
    QSqlQuery q =
        m_store->exec(QStringLiteral("SELECT ID, Barcode1, Barcode2, Barcode3, Barcode4, Barcode5 FROM productos"));
    QSet<QString> seen;
    int count = 0;
    while (q.next()) {
        QVERIFY2(!q.value(1).toString().isEmpty(), qPrintable(q.value(0).toString()));
        for (int i = 1; i <= 5; ++i) {
            const QString code = q.value(i).toString();
            if (code.isEmpty())
                continue;
            QVERIFY2(validEan13(code), qPrintable(q.value(0).toString() + u' ' + code));
            QVERIFY2(!seen.contains(code), qPrintable(code));
            seen.insert(code);
            ++count;
        }
    }
    QVERIFY(count > 600);
}

// Every stored photo must decode as a JPEG exactly 200 pixels wide. Every sheet must look like
// RTF, with the opening header, a closing brace and equal counts of opening and closing braces. At
// least one sheet must carry the RTF escape for é.
void TestSandboxStore::photosAndSheets()
{
    QSqlQuery q = m_store->exec(QStringLiteral("SELECT ID, Foto, Ficha FROM producto_fotos"));
    int photos = 0;
    bool accents = false;
    while (q.next()) {
        const QByteArray foto = q.value(1).toByteArray();
        if (!foto.isEmpty()) {
            QImage image;
            QVERIFY2(image.loadFromData(foto, "JPG"), qPrintable(q.value(0).toString()));
            QCOMPARE(image.width(), 200);
            ++photos;
        }
        const QString ficha = q.value(2).toString();
        if (!ficha.isEmpty()) {
            QVERIFY2(ficha.startsWith(QLatin1String("{\\rtf1\\ansi")) && ficha.endsWith(u'}'),
                     qPrintable(q.value(0).toString()));
            QCOMPARE(ficha.count(u'{'), ficha.count(u'}'));
            accents = accents || ficha.contains(QLatin1String("t\\'e9cnica")); // "técnica" in RTF
        }
    }
    QVERIFY(photos > 0);
    QVERIFY(accents);
}

QTEST_GUILESS_MAIN(TestSandboxStore)
#include "tst_sandbox_store.moc"
