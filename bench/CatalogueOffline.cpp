// The local catalogue at scale, against a sandbox grown with --catalogue:
//  - download: seconds, and the peak memory (VmHWM) of a child process that
//    only downloads, against the size of the products answer;
//  - offline product search by description words and by key (median, p95;
//    goal p95 < 50 ms), against a plain scan of the same rows in memory.
//
//   bench-catalogue-offline [products=20000] [searches=200]
//
// Exits 1 when the sandbox does not start or the download fails.

#include "offline/CatalogueDownload.h"
#include "offline/CatalogueStore.h"
#include "offline/CatalogueText.h"
#include "offline/RecordBlob.h"
#include "service/Ikorvel.h"
#include "service/JsonCodec.h"
#include "util/SearchText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace korvel;

namespace {

// The sandbox's demo account, used for both the probe call and the child's download.
const QString kUser = QStringLiteral("demo");
const QString kPass = QStringLiteral("demo");

// Reads one field of Linux's /proc/self/status, so "VmHWM:   51234 kB" gives 51234; the result is
// -1 when the file cannot be opened or the field is absent.
qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Raises the answer cap to 256 MB (256 << 20) and the deadline to 30 minutes, so a large grown
// catalogue fits the limits.
void configure(Ikorvel& proxy, const QString& url)
{
    proxy.configure(url);
    CallLimits limits = proxy.limits();
    limits.maxAnswerBytes = qint64(256) << 20;
    limits.deadlineMs = 30 * 60 * 1000;
    proxy.setLimits(limits);
}

// The child: downloads and prints "seconds baselineKb peakKb products clients".
int downloadChild(const QString& url, const QString& folder)
{
    Ikorvel proxy;
    configure(proxy, url);
    const LocalDatabase db = LocalDatabase::inFolder(folder);
    db.connection(); // Qt SQL and the file opened before the baseline
    // VmHWM is the peak resident size so far, and the later reading minus this one bounds what the
    // download added.
    const qint64 baseline = statusKb("VmHWM:");
    CatalogueRequest request;
    request.user = kUser;
    request.pass = kPass;
    request.info.owner = QStringLiteral("bench");
    // Never set here, so the download runs to its end.
    std::atomic<bool> cancel{false};
    QElapsedTimer t;
    t.start();
    try {
        const CatalogueInfo info = downloadCatalogue(proxy, db, request, {}, cancel);
        std::printf("%.3f %lld %lld %d %d\n", double(t.elapsed()) / 1000, baseline, statusKb("VmHWM:"), info.products,
                    info.clients);
        // The parent splits this single stdout line on spaces, so the order of the printed fields
        // must match how main reads them.
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "download failed: %s\n", e.what());
        return 1;
    }
}

struct Stats {
    double median = 0;
    double p95 = 0;
};

// Sorts its own copy and returns zeros when empty; 200 samples take index 100 as the median and
// index 190 as the p95, capped at the last index.
Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// One product decoded once, with its description folded for word matching and its non-blank codes
// uppercased.
struct Row {
    TProducto product;
    QString folded;
    QStringList codes;
};

// The reference: every product decoded in memory, scanned row by row.
TListaProducto scanWords(const std::vector<Row>& rows, const QString& typed)
{
    // Every typed word must occur in the folded description; hits are ordered by description, then
    // ID, and capped at kMaxRows, so the lists can be compared element by element with the
    // catalogue's.
    const QStringList words = foldedWords(typed);
    std::vector<const TProducto*> hits;
    for (const Row& r : rows)
        if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return r.folded.contains(w); }))
            hits.push_back(&r.product);
    std::sort(hits.begin(), hits.end(), [](const TProducto* a, const TProducto* b) {
        return a->Descripcion != b->Descripcion ? a->Descripcion < b->Descripcion : a->ID < b->ID;
    });
    TListaProducto list;
    for (std::size_t i = 0; i < hits.size() && i < std::size_t(CatalogueReader::kMaxRows); ++i)
        list.ArrayProducto.push_back(*hits[i]);
    list.Count = qint32(list.ArrayProducto.size());
    return list;
}

TListaProducto scanKey(const std::vector<Row>& rows, const QString& typed)
{
    // Exact matches on any code come first, and only when there are none do codes that contain the
    // key count; unlike scanWords this list is not capped.
    const QString key = typed.trimmed().toUpper();
    TListaProducto list;
    for (const Row& r : rows)
        if (r.codes.contains(key))
            list.ArrayProducto.push_back(r.product);
    if (list.ArrayProducto.empty())
        for (const Row& r : rows)
            if (std::any_of(r.codes.begin(), r.codes.end(), [&](const QString& c) { return c.contains(key); }))
                list.ArrayProducto.push_back(r.product);
    list.Count = qint32(list.ArrayProducto.size());
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The same executable doubles as the download child, so the peak memory comes from a fresh
    // process.
    if (args.value(1) == u"--download")
        return downloadChild(args.value(2), args.value(3));
    // Arguments that are missing or not numbers fall back to the defaults or parse as 0 and are
    // raised to the minimums of 1 product and 10 searches.
    const int products = std::max(1, args.value(1, QStringLiteral("20000")).toInt());
    const int searches = std::max(10, args.value(2, QStringLiteral("200")).toInt());

    // The sandbox builds its demo store and grows it first: that may take a while.
    QTemporaryDir folder;
    QProcess server;
    server.setProgram(QStringLiteral(KORVEL_SANDBOX_PATH));
    server.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                         folder.filePath(QStringLiteral("sandbox.db")), QStringLiteral("--catalogue"),
                         QString::number(products)});
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start();
    QByteArray line;
    // Each read may wait ten minutes, since the sandbox prints its first line only after building
    // and growing its store.
    while (!line.contains('\n') && server.waitForReadyRead(10 * 60 * 1000))
        line += server.readAllStandardOutput();
    // Anything other than "listening on <url>", or no line at all, ends the run.
    if (!line.startsWith("listening on ")) {
        std::fprintf(stderr, "the sandbox did not start\n");
        return 1;
    }
    // Stop terminates the sandbox on every return after this point, waiting up to 5 s for it to
    // exit.
    struct Stop {
        QProcess& p;
        ~Stop()
        {
            p.terminate();
            p.waitForFinished(5000);
        }
    } stop{server};
    // 13 is the length of "listening on ", so the rest of the first line is the URL.
    const QString url = QString::fromUtf8(line.left(line.indexOf('\n')).mid(13).trimmed());

    // The products answer as it travels.
    qint64 answerBytes = 0;
    {
        Ikorvel proxy;
        configure(proxy, url);
        ops::ListaProducto_ConsultaXClave::Request rq;
        rq.User = kUser;
        rq.Pass = kPass;
        rq.Filtro = QStringLiteral("@");
        QElapsedTimer t;
        t.start();
        // Only the size of the raw answer in bytes is kept; it is the base for the memory ratios
        // printed below.
        proxy.invoke(ops::ListaProducto_ConsultaXClave::info(), &rq,
                     [&](const QByteArray& answer) { answerBytes = answer.size(); });
        std::printf("products answer: %.1f MB, fetched in %.2f s\n", double(answerBytes) / (1 << 20),
                    double(t.elapsed()) / 1000);
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child's VmHWM then covers only its own start-up and the download, not this process's
    // probe call.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--download"), url, folder.path()});
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the download failed\n");
        return 1;
    }
    // The fields are seconds, baseline kB, peak kB, products and clients, in the order
    // downloadChild prints them.
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    const double seconds = f.value(0).toDouble();
    const qint64 baseKb = f.value(1).toLongLong(), peakKb = f.value(2).toLongLong();
    const double answerMb = double(answerBytes) / (1 << 20);
    std::printf("download of %s products and %s clients: %.2f s (%.0f products/s)\n", f.value(3).constData(),
                f.value(4).constData(), seconds, f.value(3).toDouble() / std::max(seconds, 0.001));
    // A peak of 300 MB with 80 MB before, for a 100 MB answer, prints 3.00x and 2.20x.
    std::printf("peak memory of the downloading process: %.1f MB (%.1f MB before it started): "
                "%.2fx the answer, %.2fx for the download itself\n",
                double(peakKb) / 1024, double(baseKb) / 1024, double(peakKb) / 1024 / answerMb,
                double(peakKb - baseKb) / 1024 / answerMb);

    // The searches, against a scan of the same rows decoded in memory.
    const LocalDatabase db = LocalDatabase::inFolder(folder.path());
    const CatalogueReader reader(db);
    std::vector<Row> rows;
    {
        // Rows are read in pos order and decoded and folded up front, so the scan timings cover
        // matching only.
        QSqlQuery q(db.connection());
        q.exec(QStringLiteral("SELECT record FROM catalogue_products ORDER BY pos"));
        while (q.next()) {
            Row r;
            recordFromBlob(TProducto::info(), &r.product, q.value(0).toByteArray());
            r.folded = normalizeSearchText(r.product.Descripcion);
            // The ID and five barcodes are kept, blank ones skipped, and uppercased to match
            // scanKey's uppercased key.
            for (const QString& c : {r.product.ID, r.product.Barcode1, r.product.Barcode2, r.product.Barcode3,
                                     r.product.Barcode4, r.product.Barcode5})
                if (!c.trimmed().isEmpty())
                    r.codes << c.toUpper();
            rows.push_back(std::move(r));
        }
    }
    // A fixed seed draws the same queries on every run.
    std::mt19937 rnd(20261213);
    QStringList descriptionQueries, keyQueries;
    for (int i = 0; i < searches; ++i) {
        const Row& r = rows[rnd() % rows.size()];
        QStringList words;
        // Words shorter than four characters are dropped; a product with none yields an empty
        // query through value()'s default.
        for (const QString& w : r.folded.split(u' ', Qt::SkipEmptyParts))
            if (w.size() >= 4)
                words << w;
        // One word, or two words of the same product, as people type them.
        QString typed = words.value(int(rnd() % std::max<qsizetype>(1, words.size())));
        // Odd-numbered searches add a second word, cut to five letters and lowercased.
        if (i % 2 && words.size() > 1)
            typed += u' ' + words.value(int(rnd() % words.size())).left(5).toLower();
        descriptionQueries << typed;
        // One key query in three uses the second listed code when there is one; the rest use the
        // ID.
        keyQueries << (i % 3 == 0 && !r.codes.value(1).isEmpty() ? r.codes.value(1) : r.product.ID);
    }
    // Times each query on its own with nanosecond resolution and adds the rows found to *hits,
    // which it resets first.
    auto time = [&](auto&& search, const QStringList& queries, int* hits) {
        std::vector<double> ms;
        *hits = 0;
        for (const QString& typed : queries) {
            QElapsedTimer t;
            t.start();
            const TListaProducto found = search(typed);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            *hits += found.Count;
        }
        return stats(ms);
    };
    bool same = true;
    // Before any timing, the first 20 queries of both kinds must give identical lists; the &&
    // chain skips the remaining searches after the first mismatch.
    for (int i = 0; i < 20; ++i) {
        same = same
            && reader.products(ProductMatch::Description, descriptionQueries[i]).ArrayProducto
                == scanWords(rows, descriptionQueries[i]).ArrayProducto
            && reader.products(ProductMatch::Key, keyQueries[i]).ArrayProducto
                == scanKey(rows, keyQueries[i]).ArrayProducto;
    }
    std::printf("the catalogue and the scan answer the same: %s\n", same ? "yes" : "NO");
    int hitsC = 0, hitsS = 0;
    const Stats wordsC = time([&](const QString& t) { return reader.products(ProductMatch::Description, t); },
                              descriptionQueries, &hitsC);
    const Stats wordsS = time([&](const QString& t) { return scanWords(rows, t); }, descriptionQueries, &hitsS);
    std::printf("by description (%d searches, %d rows listed): catalogue median %.2f ms p95 %.2f ms; "
                "scan in memory median %.2f ms p95 %.2f ms; p95 ratio %.2f\n",
                searches, hitsC, wordsC.median, wordsC.p95, wordsS.median, wordsS.p95,
                wordsC.p95 / std::max(wordsS.p95, 1e-6));
    // hitsC and hitsS are reused, since time resets them.
    const Stats keyC =
        time([&](const QString& t) { return reader.products(ProductMatch::Key, t); }, keyQueries, &hitsC);
    const Stats keyS = time([&](const QString& t) { return scanKey(rows, t); }, keyQueries, &hitsS);
    std::printf("by key (%d searches, %d rows listed): catalogue median %.2f ms p95 %.2f ms; "
                "scan in memory median %.2f ms p95 %.2f ms; p95 ratio %.2f\n",
                searches, hitsC, keyC.median, keyC.p95, keyS.median, keyS.p95, keyC.p95 / std::max(keyS.p95, 1e-6));
    // Only the catalogue's p95 for both kinds counts against the goal; the exit code reflects only
    // the equality check.
    std::printf("goal p95 < 50 ms: %s\n", wordsC.p95 < 50 && keyC.p95 < 50 ? "met" : "NOT met");
    return same ? 0 : 1;
}
