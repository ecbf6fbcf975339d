// Large answers and memory: a product list of about 200 MB, generated while
// a local server sends it, read by korvel-cli and by the app's service layer
// in child processes whose peak resident size (VmHWM) is watched.
//  - korvel-cli writes every product as JSON while it decodes, under 600 MB;
//  - the app's proxy (its default limits) refuses it with a Spanish text
//    naming the size, and decodes the largest list it accepts under 600 MB.
//
// The child for the app's proxy is this program: --decode URL.

#include "FakeHttpServer.h"

#include "service/Ikorvel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace korvel;
using korvel::testing::FakeHttpServer;

namespace {

constexpr qint64 kLimitMb = 600;

// The peak resident size of a running process, in MB; -1 once it is gone.
qint64 peakMb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

struct Run {
    int exitCode = -1;
    qint64 peakMb = 0;
    qint64 outputBytes = 0;
    qint64 products = 0; // "ID":"TRU- in the output
    QByteArray head;     // the start of the output
    QString errors;
    qint64 elapsedMs = 0;
};

// Runs a child to its end, watching its peak memory and counting (not
// keeping) what it prints.
Run watch(const QString& program, const QStringList& arguments)
{
    Run r;
    QProcess p;
    QByteArray carry;
    const QByteArray marker = "\"ID\":\"TRU-";
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray chunk = carry + p.readAllStandardOutput();
        r.outputBytes += chunk.size() - carry.size();
        for (qsizetype at = chunk.indexOf(marker); at >= 0; at = chunk.indexOf(marker, at + marker.size()))
            ++r.products;
        if (r.head.size() < 200)
            r.head += chunk.left(200);
        // A marker split between two reads is found in the next one; a
        // whole one never fits in what is carried.
        carry = chunk.right(marker.size() - 1);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (p.processId() > 0)
            r.peakMb = std::max(r.peakMb, peakMb(p.processId()));
    });
    poll.start(10);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return r;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    r.elapsedMs = t.elapsed();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.errors = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

// The child: the app's proxy with its own limits reads the list.
int decodeChild(const QString& url)
{
    Ikorvel proxy;
    proxy.configure(url);
    try {
        const TListaProducto list =
            proxy.ListaProducto_Consulta(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("TRU"));
        std::printf("decoded %d\n", list.Count);
        return 0;
    } catch (const ServiceError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
}

} // namespace

class AnswerMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_server.serverPort() != 0); }

    void cliStreamsA200MbList()
    {
        const int count = 620000;
        const Run r = watch(QStringLiteral(KORVEL_CLI_PATH),
                            {"--wsdl", products(count), "--timeout", "500", "call", "ListaProducto_Consulta"});
        qInfo("korvel-cli, %d products: exit %d, peak %lld MB, %lld MB of JSON in %lld ms", count, r.exitCode, r.peakMb,
              r.outputBytes >> 20, r.elapsedMs);
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.products, qint64(count));
        QVERIFY2(r.peakMb > 0 && r.peakMb < kLimitMb, qPrintable(QString::number(r.peakMb)));
    }

    // Refused while it arrives, with the size in the text; a list whose
    // records would take more than the decoder's 160 MB refused before they
    // are built; and a list near that bound (60,000 products of this shape,
    // about 80,000 fit) decodes well within 600 MB, leaving room for the
    // window and the list shown.
    void appRefusesWhatItCannotHold_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("outcome"); // start of stdout or stderr
        QTest::newRow("200-mb") << 620000
                                << "La respuesta del servidor es demasiado grande para este equipo (más de 48 MB; el "
                                   "límite es 48 MB). Reduzca la búsqueda e intente de nuevo.";
        QTest::newRow("45-mb-too-many-records")
            << 140000 << "La respuesta del servidor es demasiado grande para este equipo (";
        QTest::newRow("18-mb-decoded") << 60000 << "decoded 60000";
    }

    void appRefusesWhatItCannotHold()
    {
        QFETCH(int, count);
        QFETCH(QString, outcome);
        const Run r = watch(QCoreApplication::applicationFilePath(), {"--decode", products(count)});
        qInfo("app proxy, %d products: exit %d, peak %lld MB in %lld ms: %s", count, r.exitCode, r.peakMb, r.elapsedMs,
              qPrintable(r.errors));
        QVERIFY2(r.peakMb > 0 && r.peakMb < kLimitMb / 2, qPrintable(QString::number(r.peakMb)));
        if (outcome.startsWith(u"decoded")) {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(QString::fromUtf8(r.head).trimmed(), outcome);
        } else {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.errors.startsWith(outcome), qPrintable(r.errors));
        }
    }

private:
    QString products(int count) const
    {
        return m_server.base() + QStringLiteral("/wsdl/to/soap/products/") + QString::number(count);
    }

    FakeHttpServer m_server;
};

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--decode") {
        QCoreApplication app(argc, argv);
        return decodeChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    AnswerMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_answer_memory.moc"
