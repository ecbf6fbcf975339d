// The local catalogue: what its searches find (the same kinds the server
// answers, whatever a user types), the download read element by element
// from the answers, and the swap that keeps the previous catalogue whole
// when a download fails, is cancelled or runs while someone reads.

#include "FakeService.h"

#include "offline/CatalogueDownload.h"
#include "offline/CatalogueStore.h"
#include "offline/ListAnswer.h"
#include "offline/RecordBlob.h"
#include "service/Ikorvel.h"
#include "service/SoapEncoder.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

#include <memory>
#include <signal.h>
#include <sys/types.h>

using namespace korvel;

namespace {

// Builds a product with fixed values in every pricing and unit field, so a round trip through the
// store checks each column. Only the first five barcodes are used; any more are dropped.
TProducto product(const QString& id, const QString& description, const QString& model = {},
                  const QStringList& barcodes = {})
{
    TProducto p;
    p.ID = id;
    p.Descripcion = description;
    p.Modelo = model;
    // Pointers to the five barcode fields, so the loop can index them.
    QString* codes[] = {&p.Barcode1, &p.Barcode2, &p.Barcode3, &p.Barcode4, &p.Barcode5};
    for (int i = 0; i < barcodes.size() && i < 5; ++i)
        *codes[i] = barcodes[i];
    p.Existencia = 12.5;
    p.Precio01 = 100;
    p.Precio20 = 80.25;
    p.UXC2 = 6;
    p.Unidad = QStringLiteral("Pieza");
    p.Unidad2 = QStringLiteral("Caja");
    p.TasaIVA = 16;
    p.NuMoneda = 2;
    return p;
}

TCliente client(int number, const QString& name, const QString& trade, const QString& rfc, const QString& phone)
{
    TCliente c;
    c.NuClienteKorvel = number;
    c.Nombre = name;
    c.Comercial = trade;
    c.RFC = rfc;
    c.Telefono = phone;
    c.Email = QStringLiteral("compras%1@ejemplo.mx").arg(number);
    c.NuPrecio = QStringLiteral("B");
    c.Saldo = 1234.5;
    c.Limite = 50000;
    return c;
}

// Built once and shared by every test and data row. The descriptions hold quotes, a star, a minus,
// NEAR and a slash, so that searches can show that these characters are matched as text.
const QList<TProducto>& fixtureProducts()
{
    static const QList<TProducto> all = {
        product(QStringLiteral("10130"), QStringLiteral("MARTILLO UÑA CURVA MANGO FIBRA DE VIDRIO 16 OZ"),
                QStringLiteral("MOF-16OZ"), {QStringLiteral("7501200000010"), QStringLiteral("7611200000016")}),
        product(QStringLiteral("10131"), QStringLiteral("MARTILLO DE BOLA 24 OZ"), QStringLiteral("MB-24"),
                {QStringLiteral("7501200000027")}),
        product(QStringLiteral("A-200"), QStringLiteral("Pinza de electricista \"profesional\" 8\""),
                QStringLiteral("PE-8"), {QStringLiteral("7501200000034")}),
        product(QStringLiteral("B-7"), QStringLiteral("CINTA MÉTRICA 5 M - NEAR * TOTAL"), QStringLiteral("CM-5"), {}),
        product(QStringLiteral("C-9"), QStringLiteral("DESARMADOR PLANO 1/4"), QStringLiteral("DP 1/4"), {}),
    };
    return all;
}

// Keeps the reader's order, because the comparisons also check the order.
QStringList ids(const TListaProducto& list)
{
    QStringList out;
    for (const TProducto& p : list.ArrayProducto)
        out << p.ID;
    return out;
}

// Every field is fixed, so `infoTellsWhoseAndWhen` can compare each one. Only `owner` differs, and
// it tells one catalogue or generation from another.
CatalogueInfo infoFor(const QString& owner)
{
    CatalogueInfo info;
    info.owner = owner;
    info.downloadedAt = QDateTime(QDate(2026, 12, 13), QTime(9, 40), Qt::UTC);
    info.company.Nombre = QStringLiteral("DISTRIBUIDORA DEL NORTE");
    info.np = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    info.nivelPrecios = QStringLiteral("ABCD");
    return info;
}

// Writes one whole catalogue in a single begin/commit: the given products and always the same two
// clients, 7 and 12.
void store(const LocalDatabase& db, const QList<TProducto>& products, const QString& owner = QStringLiteral("a"))
{
    CatalogueWriter w(db);
    w.begin();
    for (const TProducto& p : products)
        w.addProduct(p);
    w.addClient(client(7, QStringLiteral("FERRETERÍA LA ÚNICA"), QStringLiteral("La Única"),
                       QStringLiteral("flu900101xy2"), QStringLiteral("(81) 8340-1234")));
    w.addClient(client(12, QStringLiteral("MATERIALES PÉREZ"), QStringLiteral("Don Pepe"),
                       QStringLiteral("MPE850505AB1"), QStringLiteral("55 1234 5678")));
    w.commit(infoFor(owner));
}

} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT

private:
    // A folder of its own for each test: a thread keeps its connection to a
    // file for as long as it runs.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Opens the database in this test's own folder each time it is called.
    LocalDatabase db() const { return LocalDatabase::inFolder(m_dir->path()); }

private slots:
    // Runs before every test function and every data row, so each starts with no catalogue;
    // `infoTellsWhoseAndWhen` relies on that.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void searches_data()
    {
        // The match kind is stored as an int and turned back into ProductMatch in `searches`.
        QTest::addColumn<int>("match");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        const int key = int(ProductMatch::Key), words = int(ProductMatch::Description),
                  model = int(ProductMatch::Model);
        // Description words, each contained anywhere, accents and case folded.
        QTest::newRow("one word") << words << "martillo" << QStringList{"10131", "10130"};
        QTest::newRow("inside a word") << words << "tillo bola" << QStringList{"10131"};
        QTest::newRow("accent typed") << words << "uña" << QStringList{"10130"};
        QTest::newRow("accent left out") << words << "metrica" << QStringList{"B-7"};
        QTest::newRow("short words") << words << "16 oz" << QStringList{"10130"};
        QTest::newRow("words in any order") << words << "vidrio MARTILLO" << QStringList{"10130"};
        QTest::newRow("no match") << words << "serrucho" << QStringList{};
        // Typed characters are text, never query syntax.
        QTest::newRow("double quote") << words << "\"profesional\"" << QStringList{"A-200"};
        QTest::newRow("lone quote") << words << "8\"" << QStringList{"A-200"};
        QTest::newRow("unbalanced quote") << words << "\"martillo" << QStringList{};
        // Only B-7's description holds a literal "*".
        QTest::newRow("star") << words << "*" << QStringList{"B-7"};
        // The star is not a prefix wildcard, and no description holds the text "mart*".
        QTest::newRow("star suffix") << words << "mart*" << QStringList{};
        QTest::newRow("minus") << words << "-" << QStringList{"B-7"};
        QTest::newRow("minus word") << words << "-martillo" << QStringList{};
        QTest::newRow("NEAR") << words << "NEAR" << QStringList{"B-7"};
        QTest::newRow("NEAR call") << words << "NEAR(martillo bola)" << QStringList{};
        QTest::newRow("AND OR NOT") << words << "martillo OR NOT bola" << QStringList{};
        QTest::newRow("column filter") << words << "models:MB" << QStringList{};
        QTest::newRow("braces and caret") << words << "{description} ^martillo" << QStringList{};
        QTest::newRow("slash") << words << "1/4" << QStringList{"C-9"};
        QTest::newRow("percent and underscore") << words << "%_" << QStringList{};
        QTest::newRow("sql quote") << words << "'; DROP TABLE catalogue_products; --" << QStringList{};
        // Once accents are folded away, a lone combining accent leaves nothing to match, and the
        // whole catalogue of five is expected.
        QTest::newRow("combining accent alone")
            << words << QString(QChar(0x0301)) << QStringList{"B-7", "C-9", "10131", "10130", "A-200"};
        QTest::newRow("emoji") << words << QString::fromUtf8("martillo 🔨") << QStringList{};
        // Keys and barcodes: exact first, else contained.
        QTest::newRow("key") << key << "10130" << QStringList{"10130"};
        QTest::newRow("key lower case") << key << "a-200" << QStringList{"A-200"};
        // The second barcode of 10130 finds it just as its first would.
        QTest::newRow("package barcode") << key << "7611200000016" << QStringList{"10130"};
        // No key equals "1013", so the search falls back to containment, which finds 10130 and
        // 10131.
        QTest::newRow("key contained") << key << "1013" << QStringList{"10130", "10131"};
        // "750120000003" sits only inside A-200's barcode 7501200000034; the barcodes ending in
        // 0010 and 0027 do not hold it.
        QTest::newRow("barcode contained") << key << "750120000003" << QStringList{"A-200"};
        QTest::newRow("key with quote") << key << "\"" << QStringList{};
        // Models.
        QTest::newRow("model") << model << "mb" << QStringList{"10131"};
        QTest::newRow("model with blank") << model << "dp 1/4" << QStringList{"C-9"};
        QTest::newRow("model is not the description") << model << "martillo" << QStringList{};
    }
    void searches()
    {
        QFETCH(int, match);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        store(db(), fixtureProducts());
        const CatalogueReader reader(db());
        // Count has to agree with the rows returned, which the next two lines check.
        const TListaProducto list = reader.products(ProductMatch(match), typed);
        QCOMPARE(ids(list), found);
        QCOMPARE(list.Count, found.size());
    }

    void productsKeepEveryPricingColumn()
    {
        TProducto p = fixtureProducts().front();
        // A 1000-byte picture is stored, but the reader returns the product without it.
        p.Foto = QByteArray(1000, 'x');
        p.FIN_PROMOCION = XsDateTime{QDate(2026, 12, 31), QTime(23, 59), {}};
        store(db(), {p});
        const TListaProducto list = CatalogueReader(db()).products(ProductMatch::Key, p.ID);
        QCOMPARE(list.ArrayProducto.size(), std::size_t(1));
        p.Foto.clear(); // pictures are left to the online product file
        QCOMPARE(list.ArrayProducto.front(), p);
    }

    // Bytes of another layout, cut short or grown are refused, never read past.
    void damagedRecordsAreRefused()
    {
        TProducto p = fixtureProducts().front();
        p.FIN_PROMOCION = XsDateTime{QDate(2026, 12, 31), QTime(23, 59), {}};
        p.Foto = QByteArray("\xff\xd8\xff", 3);
        const QByteArray blob = recordToBlob(TProducto::info(), &p);
        TProducto back;
        QVERIFY(recordFromBlob(TProducto::info(), &back, blob));
        QCOMPARE(back, p);
        // Every strict prefix of a valid blob, from 0 bytes to one byte short, must be refused.
        for (qsizetype size = 0; size < blob.size(); ++size) {
            TProducto cut;
            QVERIFY(!recordFromBlob(TProducto::info(), &cut, QByteArrayView(blob).first(size)));
        }
        // One extra trailing byte must be refused as well.
        QVERIFY(!recordFromBlob(TProducto::info(), &back, blob + QByteArray(1, '\0')));
        TCliente other;
        QVERIFY(!recordFromBlob(TCliente::info(), &other, blob));
        QByteArray huge = blob;
        // 1 << 30 is 1,073,741,824, far past the blob's size, so a reader that trusted this length
        // would read beyond the end.
        const qint32 tooLong = 1 << 30; // the length of the first text
        std::memcpy(huge.data() + 4, &tooLong, sizeof tooLong);
        QVERIFY(!recordFromBlob(TProducto::info(), &back, huge));
    }

    void clientSearches_data()
    {
        // The row names show the field codes: 1 covers name and trade name, 2 the RFC, 3 the
        // email, 4 the phone and 5 the number.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("name") << 1 << "ferreteria" << QList<int>{7};
        QTest::newRow("trade name") << 1 << "don pepe" << QList<int>{12};
        QTest::newRow("name with accent") << 1 << "PÉREZ" << QList<int>{12};
        QTest::newRow("every name") << 1 << "a" << QList<int>{7, 12};
        QTest::newRow("rfc lower case") << 2 << "flu9" << QList<int>{7};
        QTest::newRow("email") << 3 << "COMPRAS12" << QList<int>{12};
        // "(81) 8340-1234" gives the digits 8183401234, which contain 834012; blanks and
        // punctuation are expected not to count.
        QTest::newRow("phone with blanks") << 4 << "8340 12" << QList<int>{7};
        QTest::newRow("number") << 5 << "12" << QList<int>{12};
        QTest::newRow("quote") << 1 << "'\"" << QList<int>{};
    }
    void clientSearches()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        store(db(), fixtureProducts());
        const TListaCliente list = CatalogueReader(db()).clients(ClientField(field), typed);
        QList<int> numbers;
        for (const TCliente& c : list.ArrayCliente)
            numbers << c.NuClienteKorvel;
        QCOMPARE(numbers, found);
        // NuPrecio has to come back from the store as well as the search fields.
        if (!list.ArrayCliente.empty())
            QCOMPARE(list.ArrayCliente.front().NuPrecio, QStringLiteral("B"));
    }

    void infoTellsWhoseAndWhen()
    {
        // The folder is new, so there is no catalogue and no info yet.
        QVERIFY(!CatalogueReader(db()).info());
        store(db(), fixtureProducts(), QStringLiteral("srv|0|demo"));
        const auto info = CatalogueReader(db()).info();
        QVERIFY(info);
        QCOMPARE(info->owner, QStringLiteral("srv|0|demo"));
        // 5 and 2 are the counts `store` wrote, not values given in `infoFor`.
        QCOMPARE(info->products, 5);
        QCOMPARE(info->clients, 2);
        QCOMPARE(info->downloadedAt, QDateTime(QDate(2026, 12, 13), QTime(9, 40), Qt::UTC));
        QCOMPARE(info->company.Nombre, QStringLiteral("DISTRIBUIDORA DEL NORTE"));
        QCOMPARE(info->np[1], QStringLiteral("B"));
        QCOMPARE(info->nivelPrecios, QStringLiteral("ABCD"));
    }

    // A download that stops anywhere leaves the previous catalogue whole.
    void unfinishedDownloadKeepsThePrevious()
    {
        store(db(), fixtureProducts(), QStringLiteral("first"));
        {
            CatalogueWriter w(db());
            w.begin();
            // The existing comment's "two batches" means 1200 rows span more than one commit to
            // the staging tables, and `abandon` must still discard all of them.
            for (int i = 0; i < 1200; ++i) // past two batches, so some rows are committed to staging
                w.addProduct(product(QStringLiteral("N%1").arg(i), QStringLiteral("NUEVO")));
            w.abandon();
        }
        {
            CatalogueWriter w(db());
            w.begin();
            w.addProduct(product(QStringLiteral("N1"), QStringLiteral("NUEVO")));
            // destroyed without a commit, as when the download throws
        }
        // Neither the abandoned writer nor the one destroyed without a commit replaced the first
        // catalogue.
        const CatalogueReader reader(db());
        QCOMPARE(reader.info()->owner, QStringLiteral("first"));
        QCOMPARE(reader.products(ProductMatch::Description, QStringLiteral("nuevo")).Count, 0);
        QCOMPARE(reader.products(ProductMatch::Description, QStringLiteral("martillo")).Count, 2);

        CatalogueWriter w(db());
        w.begin();
        w.addProduct(product(QStringLiteral("N1"), QStringLiteral("NUEVO")));
        w.commit(infoFor(QStringLiteral("second")));
        // The same reader, opened before the commit, sees the new catalogue, so a reader is not a
        // snapshot.
        QCOMPARE(reader.info()->owner, QStringLiteral("second"));
        QCOMPARE(reader.info()->products, 1);
        QCOMPARE(reader.products(ProductMatch::Description, QStringLiteral("martillo")).Count, 0);
        QCOMPARE(ids(reader.products(ProductMatch::Key, QStringLiteral("n1"))), QStringList{"N1"});
    }

    // Searches keep answering from the previous catalogue while a download
    // writes on another thread, and see the new one once it is swapped in.
    void readerWorksWhileADownloadWrites()
    {
        store(db(), fixtureProducts(), QStringLiteral("first"));
        std::atomic<bool> staged{false};
        std::atomic<bool> swap{false};
        QString writerError;
        // QTest checks do nothing useful off the test thread, so the writer keeps any error in a
        // string that is checked after `wait`.
        QThread* writer = QThread::create([&] {
            try {
                CatalogueWriter w(db());
                w.begin();
                for (int i = 0; i < 3000; ++i)
                    w.addProduct(product(QStringLiteral("N%1").arg(i), QStringLiteral("MARTILLO NUEVO %1").arg(i)));
                // Every row is now in staging; the writer waits for `swap` before it commits.
                staged = true;
                while (!swap)
                    QThread::msleep(5);
                w.commit(infoFor(QStringLiteral("second")));
            } catch (const std::exception& e) {
                writerError = QString::fromUtf8(e.what());
            }
        });
        writer->start();
        const CatalogueReader reader(db());
        int reads = 0;
        int wrong = 0;
        QString readerError;
        try {
            // Reads go on at least until staging is complete and at least 20 reads are done; each
            // one must still see the first catalogue whole.
            while (!staged || reads < 20) {
                const auto info = reader.info();
                if (ids(reader.products(ProductMatch::Description, QStringLiteral("martillo")))
                        != QStringList{"10131", "10130"}
                    || !info || info->owner != u"first")
                    ++wrong;
                ++reads;
            }
        } catch (const std::exception& e) {
            readerError = QString::fromUtf8(e.what());
        }
        // Set again in case the reader threw before staging ended, so the writer can always
        // finish.
        staged = true;
        swap = true;
        QVERIFY(writer->wait(30000));
        delete writer;
        QVERIFY2(readerError.isEmpty(), qPrintable(readerError));
        QCOMPARE(wrong, 0);
        QVERIFY(reads >= 20);
        QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
        // The swap is visible, and the 3000 new "MARTILLO NUEVO" rows are cut to the reader's row
        // limit.
        QCOMPARE(reader.info()->owner, QStringLiteral("second"));
        QCOMPARE(reader.products(ProductMatch::Description, QStringLiteral("martillo")).Count,
                 CatalogueReader::kMaxRows);
    }

    // A process killed anywhere in a download (writing its staging tables,
    // swapping them in) leaves one whole catalogue: the previous one or the new one.
    void survivesKill9()
    {
        // Seeded, so the kill delays repeat from run to run.
        std::mt19937 rnd(21);
        for (int round = 0; round < 6; ++round) {
            QProcess child;
            // The test binary itself, started as the child that downloads for ever; see `main`.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--download-forever"), m_dir->path()});
            QVERIFY(child.waitForStarted());
            QByteArray out;
            // Two lines mean two generations have been committed, so a previous catalogue exists
            // before the kill.
            while (out.count('\n') < 2 && child.waitForReadyRead(20000))
                out += child.readAllStandardOutput();
            QVERIFY2(out.count('\n') >= 2, out.constData());
            // A delay of 0 to 119 ms puts the kill at a different point of the next download each
            // round.
            QThread::msleep(rnd() % 120);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));

            const CatalogueReader reader(db());
            const auto info = reader.info();
            QVERIFY(info);
            // The owner holds the generation number as text, and every product must carry that
            // same generation.
            const int generation = info->owner.toInt();
            QVERIFY(generation >= 1);
            const TListaProducto all = reader.products(ProductMatch::Description, QStringLiteral("producto"));
            QCOMPARE(all.Count, 300);
            QCOMPARE(info->products, 300);
            for (const TProducto& p : all.ArrayProducto)
                QVERIFY2(p.Descripcion.startsWith(QStringLiteral("GEN%1 ").arg(generation)), qPrintable(p.Descripcion));
            // SQLite's own check must report the file undamaged after the kill.
            QSqlQuery check(db().connection());
            QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        }
    }

    void listAnswerIsReadElementByElement()
    {
        ops::ListaProducto_ConsultaXClave::Response response;
        for (const TProducto& p : fixtureProducts())
            response.result.ArrayProducto.push_back(p);
        response.result.Count = 5;
        // Both encodings of the same answer must give the same elements in order.
        for (auto style : {soap::Style::MultiRef, soap::Style::Inline}) {
            const QByteArray answer = soap::encodeResponse(ops::ListaProducto_ConsultaXClave::info(), &response, style);
            QList<TProducto> seen;
            forEachListElement(answer, ops::ListaProducto_ConsultaXClave::info(), TProducto::info(),
                               [&](int index, int count, const void* record) {
                                   QCOMPARE(index, seen.size());
                                   QCOMPARE(count, 5);
                                   seen << *static_cast<const TProducto*>(record);
                               });
            QCOMPARE(seen, fixtureProducts());
        }
        // Text that is not XML is reported as a ServiceError, not skipped.
        QVERIFY_THROWS_EXCEPTION(ServiceError,
                                 forEachListElement("<not xml", ops::ListaProducto_ConsultaXClave::info(),
                                                    TProducto::info(), [](int, int, const void*) {}));
    }

    void download_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("complete") << "complete";
        QTest::newRow("clients refused") << "fault";
        QTest::newRow("cancelled while writing") << "cancel";
    }
    void download()
    {
        QFETCH(QString, outcome);
        // The previous catalogue has one product, "OLD", which a finished download must replace
        // and a failed one must keep.
        store(db(), {product(QStringLiteral("OLD"), QStringLiteral("ANTERIOR"))}, QStringLiteral("first"));
        testing::FakeProxy proxy;
        proxy.fake->on<ops::ListaProducto_ConsultaXClave>([](const auto& rq, auto& rs) {
            QCOMPARE(rq.Filtro, QStringLiteral("@"));
            for (int i = 0; i < 1100; ++i)
                rs.result.ArrayProducto.push_back(product(QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')),
                                                          QStringLiteral("TORNILLO %1").arg(i)));
            rs.result.Count = 1100;
        });
        // With no handler for the client list, the test expects the download to fail with a
        // ServiceError of kind Fault.
        if (outcome != u"fault")
            proxy.fake->on<ops::ListaCliente_Consulta>([](const auto& rq, auto& rs) {
                QCOMPARE(rq.Field, 1);
                QCOMPARE(rq.Value, QStringLiteral("%%"));
                rs.result.ArrayCliente.push_back(client(3, QStringLiteral("CLIENTE"), {}, {}, {}));
                rs.result.Count = 1;
            });
        CatalogueRequest request;
        request.user = QStringLiteral("demo");
        request.pass = QStringLiteral("demo");
        request.info = infoFor(QStringLiteral("second"));
        std::atomic<bool> cancel{false};
        QList<CatalogueProgress> steps;
        auto progress = [&](const CatalogueProgress& p) {
            steps << p;
            // Cancels once the progress reports at least 500 products written.
            if (outcome == u"cancel" && p.phase == CatalogueProgress::Products && p.done >= 500)
                cancel = true;
        };
        const CatalogueReader reader(db());
        if (outcome == u"complete") {
            const CatalogueInfo info = downloadCatalogue(proxy.service, db(), request, progress, cancel);
            QCOMPARE(info.products, 1100);
            QCOMPARE(info.clients, 1);
            QCOMPARE(reader.info()->owner, QStringLiteral("second"));
            QCOMPARE(reader.products(ProductMatch::Key, QStringLiteral("P01099")).Count, 1);
            QCOMPARE(reader.products(ProductMatch::Key, QStringLiteral("OLD")).Count, 0);
            // "Productos 250 de 1,100" ... then the clients and the swap.
            QCOMPARE(steps.first().total, 0);
            QVERIFY(std::any_of(steps.begin(), steps.end(), [](const auto& s) {
                return s.phase == CatalogueProgress::Products && s.done == 250 && s.total == 1100;
            }));
            QCOMPARE(steps.last().phase, CatalogueProgress::Saving);
            return;
        }
        try {
            downloadCatalogue(proxy.service, db(), request, progress, cancel);
            QFAIL("the download should have failed");
        } catch (const ServiceError& e) {
            // A cancel and a refused answer are told apart by the error's kind.
            QCOMPARE(e.kind(), outcome == u"cancel" ? ServiceError::Kind::Cancelled : ServiceError::Kind::Fault);
        }
        // After either failure the first catalogue is still whole and none of the new products can
        // be found.
        QCOMPARE(reader.info()->owner, QStringLiteral("first"));
        QCOMPARE(ids(reader.products(ProductMatch::Key, QStringLiteral("OLD"))), QStringList{"OLD"});
        QCOMPARE(reader.products(ProductMatch::Description, QStringLiteral("tornillo")).Count, 0);
    }
};

// The child of survivesKill9: downloads catalogue after catalogue into the
// folder, each one's products named after its generation, until it is killed.
int downloadForever(const QString& folder)
{
    const LocalDatabase db = LocalDatabase::inFolder(folder);
    // The loop never ends; the process only stops when the parent kills it.
    for (int generation = 1;; ++generation) {
        CatalogueWriter w(db);
        w.begin();
        for (int i = 0; i < 300; ++i)
            w.addProduct(product(QStringLiteral("G%1-%2").arg(generation).arg(i),
                                 QStringLiteral("GEN%1 PRODUCTO %2").arg(generation).arg(i)));
        w.commit(infoFor(QString::number(generation)));
        // The generation is printed only after its commit, so each line means one finished
        // catalogue.
        std::printf("%d\n", generation);
        // The parent reads through a pipe, where stdout is fully buffered, so each line is flushed
        // at once.
        std::fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Run as the child of `survivesKill9`, the binary only downloads and never starts the tests.
    if (argc == 3 && qstrcmp(argv[1], "--download-forever") == 0)
        return downloadForever(QString::fromLocal8Bit(argv[2]));
    CatalogueTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_catalogue.moc"
