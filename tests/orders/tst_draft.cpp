// The draft of a new order: the files are exactly what the key-by-key INI
// writer makes (so a draft of either kind reads back), each is written whole
// and atomically, and a save killed at any instant leaves the previous draft
// or the new one, never the header of one with the lines of the other; the
// writer behind the order screen coalesces bursts and keeps the order of a
// write and a deletion.

#include "DraftFixtures.h"
#include "KeyByKeyDraft.h"
#include "orders/DraftAutosave.h"
#include "orders/DraftStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;
using korvel::testing::draftOrder;
using korvel::testing::writeKeyByKey;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty text.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An order with the values INI files find hard.
TPedido awkwardOrder()
{
    // Leading and trailing spaces and double quotes in the name test whether the writer quotes or
    // trims values.
    TPedido p = draftOrder(2, QStringLiteral(" Ferretería \"La Única\" "));
    p.Cliente.Comercial = QStringLiteral("'citado'");
    // The '=', ';' and '#' characters can read as separators or comment marks in INI syntax.
    p.Cliente.Calle = QStringLiteral("Av. 5 = Norte; #12");
    p.Cliente.Extra1 = QStringLiteral("%~no es código");
    p.Cliente.Limite = 0.1;
    p.NuPedido = 77;
    TDetalle& d = p.ArrayDetalle[1];
    // Embedded line breaks and a tab must survive one value per key.
    d.Observacion = QStringLiteral("dos\nrenglones\r\ny tab\t");
    d.BarCode = QStringLiteral("750-1");
    // A very small quantity and a price with many digits test how reals are formatted and read
    // back under each locale.
    d.Cantidad = 1e-7;
    d.Precio = 1234567.125;
    d.PrecioPacto = 99.99;
    d.UsarMultiUnidad = true;
    d.VNuMedida = 3;
    d.VUnidades = 12;
    d.REQ_AUTH = QStringLiteral("R");
    d.Esp6 = QStringLiteral("ü");
    d.TasaTasa2 = 3; // not kept
    d.Total_Tasa2 = 9;
    return p;
}

// The expected line has both Tasa2 fields set to zero because the draft does not keep them, so a
// round trip returns them as zero.
void compareLines(const TArrayDetalle& got, const TArrayDetalle& want)
{
    QCOMPARE(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        TDetalle expected = want[i];
        expected.TasaTasa2 = 0;
        expected.Total_Tasa2 = 0;
        QCOMPARE(got[i], expected);
    }
}

} // namespace

class DraftTest : public QObject {
    Q_OBJECT

private slots:
    // One locale writes decimals with a point, the other with a comma; the draft text must match
    // the key-by-key files byte for byte under both.
    void writtenAsTheKeyByKeyWriterWrites_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany);
    }

    // The same order and save id go through both writers, so any difference in quoting, key order
    // or number format fails the compare.
    void writtenAsTheKeyByKeyWriterWrites()
    {
        QFETCH(QLocale, locale);
        QTemporaryDir dir;
        const TPedido order = awkwardOrder();
        writeKeyByKey(order, dir.path(), locale, QStringLiteral("abc-1"));
        QCOMPARE(draft::headerText(order, QStringLiteral("abc-1"), locale), fileBytes(dir.filePath("ZFKorvelPed.ini")));
        QCOMPARE(draft::linesText(order.ArrayDetalle, QStringLiteral("abc-1"), locale),
                 fileBytes(dir.filePath("ZFKorvelDet.ini")));
    }

    void aKeyByKeyDraftReadsBack()
    {
        // Written by an installation that knows nothing of save ids.
        QTemporaryDir dir;
        const QLocale locale(QLocale::German, QLocale::Germany);
        const TPedido order = awkwardOrder();
        // The empty save id leaves out Guardado, as an installation without save ids would.
        writeKeyByKey(order, dir.path(), locale, {});
        // The marker file has the same 9264-byte size that a DraftStore save produces, so load
        // finds a draft present.
        writeFile(dir.filePath("Pedido.dat"), QByteArray(9264, '\0'));
        // The store gets the German locale so it reads comma decimals as the files were written.
        const std::optional<DraftStore::Loaded> got = DraftStore(dir.path(), locale).load(QDateTime::currentDateTime());
        QVERIFY(got);
        QCOMPARE(got->header.cliente, order.Cliente);
        QCOMPARE(got->header.fecha, QDateTime(QDate(2024, 5, 14), QTime(0, 0)));
        QCOMPARE(got->header.nuPedido, 77);
        QCOMPARE(got->header.nuMoneda, 2);
        compareLines(got->lines, order.ArrayDetalle);
    }

    void savedAndLoaded()
    {
        QTemporaryDir dir;
        DraftStore store(dir.path());
        // An empty folder has no draft, and load gives nothing.
        QVERIFY(!store.exists());
        QVERIFY(!store.load(QDateTime::currentDateTime()));
        const TPedido order = awkwardOrder();
        // Which lines were priced from the local catalogue travels with the draft.
        const QList<CataloguePrice> priced{{1, 1, QString()}, {2, 3, QStringLiteral("B")}};
        QVERIFY(store.save(order, priced).isEmpty());
        QCOMPARE(QFileInfo(store.markerPath()).size(), qint64(9264));
        // After a save that completes, no pending lines file is left behind.
        QVERIFY(!QFile::exists(store.pendingLinesPath()));
        const std::optional<DraftStore::Loaded> got = store.load(QDateTime::currentDateTime());
        QVERIFY(got);
        QCOMPARE(got->header.cliente.Nombre, order.Cliente.Nombre);
        QCOMPARE(got->header.count, 2);
        compareLines(got->lines, order.ArrayDetalle);
        QCOMPARE(got->header.pricedOffline, priced);
        // A shorter order replaces the longer one whole: no old sections are left.
        QVERIFY(store.save(draftOrder(1, QStringLiteral("UNO"))).isEmpty());
        // Going from two lines to one must leave no PedidoD1 section, so the lines file is
        // rewritten whole and not merged.
        QVERIFY(!fileBytes(store.linesPath()).contains("[PedidoD1]"));
        // Removing the marker alone makes the draft count as absent, even though both INI files
        // stay.
        store.removeMarker();
        QVERIFY(!store.exists());
        QVERIFY(!store.load(QDateTime::currentDateTime()));
        QVERIFY(QFile::exists(store.headerPath())); // the INI files are never deleted
    }

    void linesThatDoNotReadBack_data()
    {
        // section1 replaces the middle line, cont is the Cont value in the header, and products
        // lists the NuProducto values expected back in order.
        QTest::addColumn<QByteArray>("section1");
        QTest::addColumn<QByteArray>("cont");
        QTest::addColumn<QStringList>("products");
        // A line with an empty Producto is skipped, and reading goes on to the third line.
        QTest::newRow("empty-product-skipped")
            << QByteArray("Producto=\r\nCantidad=1\r\n") << QByteArray("3") << QStringList{"A-0", "A-2"};
        // A Cantidad that is not a number stops reading at that line, so only the first line is
        // returned.
        QTest::newRow("bad-decimal-ends")
            << QByteArray("Producto=X\r\nNuProducto=A-1\r\nCantidad=uno\r\n") << QByteArray("3") << QStringList{"A-0"};
        // A huge Cont still yields only the three sections that exist.
        QTest::newRow("huge-count") << QByteArray("Producto=X\r\nNuProducto=A-1\r\n") << QByteArray("2147483647")
                                    << QStringList{"A-0", "A-1", "A-2"};
        // A Cont of 2 cuts reading after two lines even though a third section exists.
        QTest::newRow("count-cuts") << QByteArray("Producto=X\r\nNuProducto=A-1\r\n") << QByteArray("2")
                                    << QStringList{"A-0", "A-1"};
        // A negative Cont gives no lines at all.
        QTest::newRow("negative-count") << QByteArray("Producto=X\r\n") << QByteArray("-4") << QStringList{};
    }

    void linesThatDoNotReadBack()
    {
        QFETCH(QByteArray, section1);
        QFETCH(QByteArray, cont);
        QFETCH(QStringList, products);
        QTemporaryDir dir;
        // A one-byte marker is enough for load to read the INI files.
        writeFile(dir.filePath("Pedido.dat"), "x");
        writeFile(dir.filePath("ZFKorvelPed.ini"), "[PedidoC]\r\nNombre=A\r\nCont=" + cont + "\r\n");
        writeFile(dir.filePath("ZFKorvelDet.ini"),
                  "[PedidoD0]\r\nNuProducto=A-0\r\nProducto=P0\r\nCantidad=1\r\n[PedidoD1]\r\n" + section1
                      + "[PedidoD2]\r\nNuProducto=A-2\r\nproducto=P2\r\nTOTAL=5\r\n");
        const std::optional<DraftStore::Loaded> got =
            DraftStore(dir.path(), QLocale(QLocale::English)).load(QDateTime::currentDateTime());
        QVERIFY(got);
        QStringList read;
        for (const TDetalle& d : got->lines)
            read << d.NuProducto;
        QCOMPARE(read, products);
    }

    void aSaveKilledAfterItsHeaderReadsAsTheNewDraft()
    {
        QTemporaryDir dir;
        DraftStore store(dir.path());
        QVERIFY(store.save(draftOrder(3, QStringLiteral("TRES"))).isEmpty());
        // Killed before the header: the new lines wait under their own name.
        const TPedido seven = draftOrder(7, QStringLiteral("SIETE"));
        // Simulates a save killed before its header: the new lines wait in the pending file with
        // id nuevo, while the header still names the old id.
        writeFile(store.pendingLinesPath(), draft::linesText(seven.ArrayDetalle, QStringLiteral("nuevo"), QLocale()));
        // The header does not name the pending lines, so load keeps the old three.
        QCOMPARE(store.load(QDateTime::currentDateTime())->lines.size(), size_t(3));
        // Killed after the header: the header names the pending lines.
        writeFile(store.headerPath(), draft::headerText(seven, QStringLiteral("nuevo"), QLocale()));
        std::optional<DraftStore::Loaded> got = store.load(QDateTime::currentDateTime());
        QCOMPARE(got->header.cliente.Nombre, QStringLiteral("SIETE"));
        QCOMPARE(got->lines.size(), size_t(7));
        // The next save of a fresh store moves the pending lines into place first.
        DraftStore restarted(dir.path());
        QVERIFY(restarted.save(draftOrder(2, QStringLiteral("DOS"))).isEmpty());
        got = restarted.load(QDateTime::currentDateTime());
        QCOMPARE(got->lines.size(), size_t(2));
        QVERIFY(!QFile::exists(store.pendingLinesPath()));
    }

    void aFailedWriteKeepsThePreviousDraft()
    {
        QTemporaryDir dir;
        DraftStore store(dir.path());
        QVERIFY(store.save(draftOrder(3, QStringLiteral("TRES"))).isEmpty());
        // A folder with the name of the pending lines file makes writing the lines fail.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ZFKorvelDetNuevo.ini"))); // the lines cannot be written
        const QList<DraftStore::Problem> problems = store.save(draftOrder(7, QStringLiteral("SIETE")));
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.first().title, QStringLiteral("Error 102"));
        QVERIFY(!problems.first().text.isEmpty());
        // The failed save touched neither the header nor the old lines, so the three-line draft
        // still loads.
        QCOMPARE(store.load(QDateTime::currentDateTime())->header.cliente.Nombre, QStringLiteral("TRES"));

        // A documents folder that cannot be made.
        writeFile(dir.filePath("archivo"), "x");
        DraftStore nowhere(dir.filePath("archivo/sub"));
        QCOMPARE(nowhere.save(draftOrder(1, QStringLiteral("UNO"))).value(0).title, QStringLiteral("Error 102"));
    }

    void aBurstOfChangesEndsWithTheLastOnFile()
    {
        QTemporaryDir dir;
        auto store = std::make_shared<DraftStore>(dir.path());
        DraftAutosave autosave(store);
        // Two hundred quick saves of a 300-line order make each write slow enough for changes to
        // pile up behind it.
        constexpr int kChanges = 200;
        TPedido order = draftOrder(300, QStringLiteral("rafaga"));
        for (int n = 1; n <= kChanges; ++n) {
            order.Cliente.Nombre = QStringLiteral("rafaga %1").arg(n);
            autosave.save(order);
        }
        QVERIFY(autosave.waitIdle(30000));
        const std::optional<DraftStore::Loaded> loaded = store->load(QDateTime::currentDateTime());
        QVERIFY(loaded.has_value());
        // The last change asked must be the one on file after the writer goes idle.
        QCOMPARE(loaded->header.cliente.Nombre, QStringLiteral("rafaga %1").arg(kChanges));
        QCOMPARE(loaded->lines.size(), size_t(300));
        // Changes that came while a write ran were folded into the next one.
        QVERIFY2(autosave.written() < kChanges, qPrintable(QString::number(autosave.written())));
        QVERIFY(autosave.written() >= 1);
    }

    void aDeletionAfterWritesIsTheLastWord()
    {
        QTemporaryDir dir;
        auto store = std::make_shared<DraftStore>(dir.path());
        for (int round = 0; round < 20; ++round) {
            // A new autosave each round, over 20 rounds, gives a queued save many chances to land
            // after the deletion.
            DraftAutosave autosave(store);
            for (int n = 0; n < 5; ++n)
                autosave.save(draftOrder(50 + n, QStringLiteral("borrar")));
            // The deletion is asked after five saves and must win over every one of them.
            autosave.removeMarker();
            QVERIFY(autosave.waitIdle(30000));
            QVERIFY2(!store->exists(), qPrintable(QString::number(round)));
            // A write asked after the deletion counts again.
            autosave.save(draftOrder(3, QStringLiteral("nuevo")));
            QVERIFY(autosave.waitIdle(30000));
            QVERIFY(store->exists());
            // Clearing the marker directly resets the folder for the next round.
            store->removeMarker();
        }
    }

    void closingWritesWhatWasAsked()
    {
        QTemporaryDir dir;
        auto store = std::make_shared<DraftStore>(dir.path());
        {
            // No waitIdle is called: destroying the autosave at the end of this block must still
            // finish the write that was asked.
            DraftAutosave autosave(store);
            autosave.save(draftOrder(120, QStringLiteral("cierre")));
        }
        const std::optional<DraftStore::Loaded> loaded = store->load(QDateTime::currentDateTime());
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->lines.size(), size_t(120));
    }

    void killedAtRandomInstantsTheDraftIsNeverMixed()
    {
        QTemporaryDir dir;
        DraftStore reader(dir.path());
        // A fixed seed makes the sequence of kill delays repeat from run to run.
        QRandomGenerator random(20240514);
        int three = 0, seven = 0;
        for (int round = 0; round < 50; ++round) {
            QProcess saver;
            // The saver program's path comes from the build definition KORVEL_DRAFT_SAVER, and the
            // folder is its only argument.
            saver.start(QStringLiteral(KORVEL_DRAFT_SAVER), {dir.path()});
            QVERIFY(saver.waitForStarted(10000));
            // Waiting for the saver's ready output ensures a first draft exists before the kill.
            QVERIFY(saver.waitForReadyRead(20000));
            // The kill falls 0 to 39 milliseconds after ready, at an arbitrary point inside some
            // save.
            QTest::qSleep(int(random.bounded(40)));
            saver.kill(); // SIGKILL: no clean-up of any kind
            QVERIFY(saver.waitForFinished(10000));

            const std::optional<DraftStore::Loaded> got = reader.load(QDateTime::currentDateTime());
            QVERIFY(got);
            const QString tag = got->header.cliente.Nombre;
            // The draft must be wholly one of the two orders: the header's name, its count, the
            // number of lines and every product prefix must agree.
            QVERIFY2(tag == u"TRES" || tag == u"SIETE", qPrintable(tag));
            const size_t expected = tag == u"TRES" ? 3 : 7;
            QCOMPARE(got->header.count, int(expected));
            QCOMPARE(got->lines.size(), expected);
            for (const TDetalle& d : got->lines)
                QVERIFY2(d.NuProducto.startsWith(tag + QLatin1Char('-')), qPrintable(d.NuProducto + " in " + tag));
            ++(expected == 3 ? three : seven);
        }
        qInfo("drafts found: %d of 3 lines, %d of 7 lines", three, seven);
        // Both kinds must turn up at least once, so that kills landed while either draft was on
        // file.
        QVERIFY(three > 0 && seven > 0);
    }
};

QTEST_GUILESS_MAIN(DraftTest)
#include "tst_draft.moc"
