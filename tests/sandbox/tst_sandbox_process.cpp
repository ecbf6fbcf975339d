// korvel-sandbox as a process, spoken to over raw sockets: what its HTTP front
// refuses and when it lets go of a connection, what memory a huge upload
// costs it, whose last error UltimoError answers, how it slows down password
// guessing, and how it starts after a first start killed halfway or on a
// damaged or empty store.

#include "service/Ikorvel.h"
#include "service/SoapDecoder.h"
#include "service/SoapEncoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

using namespace korvel;

namespace {

// Largest body taken, 4 MiB = 4194304 bytes, the figure the 413 answers must name.
constexpr qint64 kMaxBody = 4 * 1024 * 1024;
const char* const kEndpoint = "/WSKorvel.dll/soap/Ikorvel";

// One korvel-sandbox process on a free port.
class Sandbox {
public:
    Sandbox(const QString& db, QStringList extra = {})
    {
        m_process.setProgram(QStringLiteral(KORVEL_SANDBOX_PATH));
        m_process.setArguments(QStringList{"--port", "0", "--db", db} + extra);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(60000))
            line += m_process.readAllStandardOutput();
        const int colon = line.indexOf(":", line.indexOf("127.0.0.1"));
        if (line.startsWith("listening on ") && colon > 0)
            m_port = quint16(line.mid(colon + 1, line.indexOf('/', colon) - colon - 1).toInt());
    }
    ~Sandbox()
    {
        // Kills rather than asks, so a server that ignores requests still goes away.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }

    // A field of /proc/PID/status in kB ("VmRSS", "VmHWM").
    qint64 memoryKb(const char* field) const
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
        }
        return -1;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

struct Answer {
    // Anything else is the code read from the status line.
    int status = 0; // 0: no answer (closed or timed out)
    QByteArray body;
};

// One client connection, from a chosen loopback address.
class Client {
public:
    explicit Client(quint16 port, const QString& from = QStringLiteral("127.0.0.1"))
    {
        m_socket.bind(QHostAddress(from), 0);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
    }
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Blocks until everything is written or 5 s pass without progress.
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(5000)) {}
    }
    // Each extra header must end with CRLF, as soapAction() yields; Content-Length is computed
    // from the body.
    void post(const QByteArray& body, const QByteArray& extraHeaders = {})
    {
        send("POST " + QByteArray(kEndpoint)
             + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n" + extraHeaders
             + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    // Parses one response from the buffer: headers end at the blank line, Content-Length defaults
    // to 0 and the status is the three characters after "HTTP/1.1 ", so "HTTP/1.1 413 ..." gives
    // 413.
    Answer read(int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray head = m_buffer.left(end);
                qint64 length = 0;
                for (const QByteArray& line : head.split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (m_buffer.size() >= end + 4 + length) {
                    Answer a;
                    a.status = head.mid(9, 3).toInt();
                    a.body = m_buffer.mid(end + 4, length);
                    // Drops only this response, leaving pipelined ones after it for the next read.
                    m_buffer.remove(0, end + 4 + length);
                    return a;
                }
            }
            if (!fill(int(timeoutMs - t.elapsed())))
                break;
        }
        // Status 0 when the time ran out or the connection closed before a whole response arrived.
        return {};
    }
    // Waits for the server to close the connection; the time it took, or -1.
    qint64 closedWithin(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (m_socket.state() == QAbstractSocket::UnconnectedState)
                return t.elapsed();
            if (!fill(int(timeoutMs - t.elapsed())) && m_socket.state() != QAbstractSocket::ConnectedState)
                return t.elapsed();
        }
        return -1;
    }
    QTcpSocket& socket() { return m_socket; }

private:
    // At least 1 ms, because waitForReadyRead with -1 would wait without end.
    bool fill(int timeoutMs)
    {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(std::max(1, timeoutMs)))
            return false;
        m_buffer += m_socket.readAll();
        return true;
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
};

template <class Op>
QByteArray envelope(const typename Op::Request& rq)
{
    // The request as the SOAP envelope the service decodes.
    return soap::encodeRequest(Op::info(), &rq);
}

template <class Op>
QByteArray soapAction()
{
    return "SOAPAction: " + Op::info().soapAction() + "\r\n";
}

// The answer of a call on `client`: the response, or the fault text.
template <class Op>
QString call(Client& client, const typename Op::Request& rq, typename Op::Response* out = nullptr)
{
    client.post(envelope<Op>(rq), soapAction<Op>());
    const Answer a = client.read();
    if (a.status == 0)
        return QStringLiteral("(no answer)");
    typename Op::Response rs;
    try {
        soap::decodeResponse(a.body, Op::info(), &rs);
    } catch (const ServiceError& e) {
        return e.message();
    }
    if (out)
        *out = rs;
    return {};
}

QString lastError(Client& client)
{
    ops::UltimoError::Response rs;
    const QString fault = call<ops::UltimoError>(client, {}, &rs);
    // The "fault: " prefix keeps a fault from passing for an empty or real last error.
    return fault.isEmpty() ? rs.result : QStringLiteral("fault: ") + fault;
}

// Each login uses a connection of its own; a fault is folded into Msg so callers check only result
// and Msg.
ops::AccesoUserXModuloXAlmacenPreciosNivel::Response login(quint16 port, const QString& user, const QString& pass)
{
    Client c(port);
    ops::AccesoUserXModuloXAlmacenPreciosNivel::Request rq;
    rq.User = user;
    rq.Pass = pass;
    rq.Field = QStringLiteral("OP_KORVELMOVIL");
    ops::AccesoUserXModuloXAlmacenPreciosNivel::Response rs;
    const QString fault = call<ops::AccesoUserXModuloXAlmacenPreciosNivel>(c, rq, &rs);
    if (!fault.isEmpty())
        rs.Msg = QStringLiteral("fault: ") + fault;
    return rs;
}

} // namespace

// Tests of the korvel-sandbox process: one shared server for most slots, fresh ones for the idle,
// lock, start and store cases.
class TestSandboxProcess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hugeBodyRefusedBeforeItIsRead();
    void manyHugeUploadsAtOnce();
    void bodiesBeingReceivedAreBounded();
    void sizeLimit_data();
    void sizeLimit();
    void malformedHttp_data();
    void malformedHttp();
    void keepAliveAndPipelining();
    void chunkedBodies_data();
    void chunkedBodies();
    void chunkedSizeLimit_data();
    void chunkedSizeLimit();
    void descriptionLoadsOffline();
    void idleConnectionsClosed();
    void lastErrorOfTheCallersOwnSession();
    void wrongPasswordsWait();
    void killedFirstStart_data();
    void killedFirstStart();
    void damagedStoreRefused_data();
    void damagedStoreRefused();

private:
    QTemporaryDir m_dir;
    QString m_store; // built once, used by the servers that need demo data
    // Started in initTestCase, with the default options.
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestSandboxProcess::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_store = m_dir.filePath(QStringLiteral("demo.db"));
    // The store file does not exist yet, so this first start builds it; later servers reuse it.
    m_sandbox = std::make_unique<Sandbox>(m_store);
    QVERIFY(m_sandbox->port() > 0);
}

void TestSandboxProcess::hugeBodyRefusedBeforeItIsRead()
{
    // VmHWM is the resident high-water mark, so comparing it before and after shows whether the
    // body was ever held in memory.
    const qint64 peakBefore = m_sandbox->memoryKb("VmHWM");
    Client c(m_sandbox->port());
    // 52428800 is 50 MiB, far over the limit.
    c.send("POST " + QByteArray(kEndpoint) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 52428800\r\n\r\n");
    // The whole 50 MB goes out as a careless client would send it.
    const QByteArray chunk(1024 * 1024, 'x');
    // Stops sending as soon as the server drops the connection.
    for (int i = 0; i < 50 && c.connected(); ++i)
        c.send(chunk);
    const Answer a = c.read();
    QCOMPARE(a.status, 413);
    QVERIFY2(a.body.contains("el máximo es 4194304"), a.body.constData());
    QVERIFY(c.closedWithin(5000) >= 0);
    const qint64 peakAfter = m_sandbox->memoryKb("VmHWM");
    qInfo("resident peak: %lld kB before, %lld kB after a 50 MB body", peakBefore, peakAfter);
    QVERIFY2(peakAfter < 100 * 1024, qPrintable(QString::number(peakAfter)));
    // Less than 8 MiB of growth shows the body was refused without being buffered.
    QVERIFY2(peakAfter - peakBefore < 8 * 1024, qPrintable(QString::number(peakAfter - peakBefore)));

    // A client that asks before sending gets the answer without sending anything.
    Client asking(m_sandbox->port());
    // With Expect: 100-continue the 413 must come before any byte of body is sent.
    asking.send("POST " + QByteArray(kEndpoint)
                + " HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: 52428800\r\n\r\n");
    QCOMPARE(asking.read().status, 413);
}

void TestSandboxProcess::manyHugeUploadsAtOnce()
{
    // Six clients announcing 100 MB each and sending the first megabytes.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<Client>(m_sandbox->port()));
        // 104857600 is 100 MiB announced, with 2 MiB actually sent by each client.
        clients.back()->send("POST " + QByteArray(kEndpoint)
                             + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 104857600\r\n\r\n"
                             + QByteArray(2 * 1024 * 1024, 'x'));
    }
    for (auto& c : clients)
        QCOMPARE(c->read().status, 413);
    // Six such uploads together still keep the peak under 100 MiB.
    QVERIFY(m_sandbox->memoryKb("VmHWM") < 100 * 1024);
    // And the server goes on answering.
    Client c(m_sandbox->port());
    ops::VersionWS::Response rs;
    QCOMPARE(call<ops::VersionWS>(c, {}, &rs), QString());
    QCOMPARE(rs.result, 20192);
}

void TestSandboxProcess::bodiesBeingReceivedAreBounded()
{
    // Eight uploads of the largest size announced and left waiting fill the
    // room for bodies: a ninth is told to come back; once they go, it is taken.
    const QByteArray announce = "POST " + QByteArray(kEndpoint)
        + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(kMaxBody) + "\r\n\r\n";
    std::vector<std::unique_ptr<Client>> waiting;
    for (int i = 0; i < 8; ++i) {
        waiting.push_back(std::make_unique<Client>(m_sandbox->port()));
        waiting.back()->send(announce);
    }
    // Lets the server take in all eight before the ninth arrives.
    QTest::qWait(200);
    Client ninth(m_sandbox->port());
    ninth.send(announce);
    // 503 tells the ninth to come back later instead of queuing it.
    QCOMPARE(ninth.read().status, 503);
    waiting.clear();
    // Gives the server time to see the eight connections close and free their room.
    QTest::qWait(300);
    Client later(m_sandbox->port());
    later.send(announce + QByteArray(kMaxBody, ' '));
    // A body of spaces is read in full and then refused as not XML, which shows the room was free
    // again.
    QCOMPARE(later.read().status, 500); // read whole, then refused as a request
}

void TestSandboxProcess::sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("status");
    // Exactly the limit is read in full; a single byte more is refused.
    QTest::newRow("the largest body taken") << kMaxBody << 500; // read, then refused as a request
    QTest::newRow("one byte more") << kMaxBody + 1 << 413;
}

void TestSandboxProcess::sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(int, status);
    Client c(m_sandbox->port());
    c.post(QByteArray(size, ' '));
    const Answer a = c.read();
    QCOMPARE(a.status, status);
    // Only the first 400 bytes are printed on failure, to keep the log short.
    if (status == 500)
        QVERIFY2(QString::fromUtf8(a.body).contains(QStringLiteral("no es un XML bien formado")),
                 a.body.left(400).constData());
}

void TestSandboxProcess::malformedHttp_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const QByteArray post = "POST " + QByteArray(kEndpoint) + " HTTP/1.1\r\nHost: x\r\n";
    // Headers past 32 kB get 431 rather than a generic 400.
    QTest::newRow("headers beyond 32 kB") << (post + "X-Relleno: " + QByteArray(40 * 1024, 'a') + "\r\n\r\n") << 431;
    const QByteArray chunked = post + "Transfer-Encoding: chunked\r\n\r\n";
    QTest::newRow("chunk size not hexadecimal") << (chunked + "5x\r\nhello\r\n0\r\n\r\n") << 400;
    QTest::newRow("chunk size missing") << (chunked + ";ext\r\nhello\r\n0\r\n\r\n") << 400;
    QTest::newRow("chunk longer than its size") << (chunked + "5\r\nhello!\r\n0\r\n\r\n") << 400;
    // 2000 zeros with no line end must be refused rather than waited on.
    QTest::newRow("chunk size line without end") << (chunked + QByteArray(2000, '0')) << 400;
    QTest::newRow("malformed trailer") << (chunked + "5\r\nhello\r\n0\r\nno colon\r\n\r\n") << 400;
    // 0x400001 is 4194305, one past the limit, refused from the size line alone.
    QTest::newRow("chunk size past 4 MB, no data sent") << (chunked + "400001\r\n") << 413;
    // A size that does not fit in 64 bits must be refused as too large, not wrapped round.
    QTest::newRow("chunk size of 2^64") << (chunked + "10000000000000000\r\n") << 413;
    QTest::newRow("chunked and a length")
        << (post + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n5\r\nhello\r\n0\r\n\r\n") << 400;
    // Codings other than chunked are not implemented, hence 501.
    QTest::newRow("gzip transfer coding") << (post + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n") << 501;
    QTest::newRow("chunked over HTTP/1.0")
        << ("POST " + QByteArray(kEndpoint) + " HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n") << 400;
    // A POST with neither a length nor chunks gets 411.
    QTest::newRow("no length") << (post + "\r\n") << 411;
    QTest::newRow("two different lengths") << (post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!") << 400;
    QTest::newRow("negative length") << (post + "Content-Length: -5\r\n\r\n") << 400;
    QTest::newRow("no host") << QByteArray("GET /WSKorvel.dll/wsdl/Ikorvel HTTP/1.1\r\n\r\n") << 400;
    QTest::newRow("HTTP/2.0") << QByteArray("GET /WSKorvel.dll/wsdl/Ikorvel HTTP/2.0\r\nHost: x\r\n\r\n") << 505;
    // Bytes that are not HTTP at all get a plain 400.
    QTest::newRow("garbage") << QByteArray("\x16\x03\x01\x02\x01\x01\xfc\x03\x03\r\n\r\n") << 400;
    QTest::newRow("unknown path") << QByteArray("GET /nada HTTP/1.1\r\nHost: x\r\n\r\n") << 404;
    // The SOAP endpoint takes POST only, hence 405.
    QTest::newRow("GET of the endpoint") << ("GET " + QByteArray(kEndpoint) + " HTTP/1.1\r\nHost: x\r\n\r\n") << 405;
    QTest::newRow("service description") << QByteArray("GET /WSKorvel.dll/wsdl/Ikorvel HTTP/1.1\r\nHost: x\r\n\r\n")
                                         << 200;
}

void TestSandboxProcess::malformedHttp()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    // A fresh connection for each row, so an earlier row's refusal cannot affect this one.
    Client c(m_sandbox->port());
    c.send(request);
    QCOMPARE(c.read().status, status);
}

void TestSandboxProcess::keepAliveAndPipelining()
{
    Client c(m_sandbox->port());
    const QByteArray version = envelope<ops::VersionWS>({});
    ops::GetEmpresa::Request company;
    company.ID = 1;
    // Three requests written at once are answered in order on one connection.
    c.send("GET /WSKorvel.dll/wsdl/Ikorvel HTTP/1.1\r\nHost: x\r\n\r\n"
           "POST "
           + QByteArray(kEndpoint) + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(version.size())
           + "\r\n\r\n" + version + "POST " + QByteArray(kEndpoint)
           + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(envelope<ops::GetEmpresa>(company).size())
           + "\r\n\r\n" + envelope<ops::GetEmpresa>(company));
    const Answer description = c.read();
    QCOMPARE(description.status, 200);
    QVERIFY(description.body.contains("Ikorvelservice"));
    const Answer first = c.read();
    QCOMPARE(first.status, 200);
    QVERIFY(first.body.contains("20192"));
    const Answer second = c.read();
    QCOMPARE(second.status, 200);
    QVERIFY(second.body.contains("El Sauz"));
    // "Connection: close" is honoured.
    c.send("GET /WSKorvel.dll/wsdl/Ikorvel HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QCOMPARE(c.read().status, 200);
    QVERIFY(c.closedWithin(3000) >= 0);
}

// HTTP/1.1 clients (gSOAP, .NET, Java) may send a body in chunks: it is
// taken however it is cut and however it arrives, extensions and trailer
// fields included, and the connection goes on.
void TestSandboxProcess::chunkedBodies_data()
{
    // An empty list sends the whole body in one chunk.
    QTest::addColumn<QList<int>>("cuts"); // chunk sizes; the rest goes in the last chunk
    QTest::addColumn<QByteArray>("extension");
    QTest::addColumn<QByteArray>("trailer");
    // 1 sends the request in a single write.
    QTest::addColumn<int>("pieces"); // separate writes of the request, with a pause between them
    QTest::newRow("one chunk") << QList<int>{} << QByteArray() << QByteArray() << 1;
    QTest::newRow("chunks of 7 bytes, bare LF") << QList<int>{7, 7, 7, 7, 7} << QByteArray() << QByteArray() << 1;
    QTest::newRow("extensions and trailer fields")
        << QList<int>{100, 1} << QByteArray(" ;name=\"valor\";x") << QByteArray("X-Firma: abc\r\nX-Otro: 1\r\n") << 1;
    QTest::newRow("written in 13 pieces")
        << QList<int>{50, 50, 50} << QByteArray(";a=b") << QByteArray("X-T: 1\r\n") << 13;
}

void TestSandboxProcess::chunkedBodies()
{
    QFETCH(QList<int>, cuts);
    QFETCH(QByteArray, extension);
    QFETCH(QByteArray, trailer);
    QFETCH(int, pieces);
    // The bare-LF case is chosen by the row's tag, so renaming that row drops it.
    const bool bareLf = QByteArray(QTest::currentDataTag()).contains("bare LF");
    const QByteArray eol = bareLf ? "\n" : "\r\n";
    const QByteArray body = envelope<ops::VersionWS>({});
    QByteArray chunks;
    qsizetype at = 0;
    for (int cut : cuts) {
        // Sizes go out in upper-case hex with the extension after them: a cut of 100 gives "64".
        chunks += QByteArray::number(cut, 16).toUpper() + extension + eol + body.mid(at, cut) + eol;
        at += cut;
    }
    // The last data chunk carries what the cuts left, its size in lower-case hex.
    chunks += QByteArray::number(body.size() - at, 16) + extension + eol + body.mid(at) + eol;
    // The zero chunk, then the trailer fields and the blank line that ends the body.
    chunks += "0" + extension + eol + trailer + eol;
    const QByteArray request = "POST " + QByteArray(kEndpoint) + " HTTP/1.1\r\nHost: x\r\n"
        + soapAction<ops::VersionWS>() + "Transfer-Encoding: chunked\r\n\r\n" + chunks;

    Client c(m_sandbox->port());
    // Rounded up so the request goes out in at most the asked number of writes: 1300 bytes in 13
    // pieces gives a step of 101 and 13 writes.
    const qsizetype step = request.size() / pieces + 1;
    for (qsizetype i = 0; i < request.size(); i += step) {
        c.send(request.mid(i, step));
        // The pause lets each piece reach the server separately.
        if (pieces > 1)
            QTest::qWait(20);
    }
    const Answer a = c.read();
    QCOMPARE(a.status, 200);
    QVERIFY2(a.body.contains("20192"), a.body.constData());
    // The connection goes on: the next request on it is answered.
    ops::VersionWS::Response rs;
    // The next call answering on the same connection shows the chunked body was consumed exactly.
    QCOMPARE(call<ops::VersionWS>(c, {}, &rs), QString());
    QCOMPARE(rs.result, 20192);
}

// The decoded size has the same bound as a body with Content-Length; the
// chunk that passes it is refused before its data is read.
void TestSandboxProcess::chunkedSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("status");
    QTest::newRow("4 MB in chunks of 1 MB") << kMaxBody << 500; // read whole, then refused as a request
    QTest::newRow("one byte more") << kMaxBody + 1 << 413;
}

void TestSandboxProcess::chunkedSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(int, status);
    Client c(m_sandbox->port());
    c.send("POST " + QByteArray(kEndpoint) + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    const QByteArray mega(1024 * 1024, ' ');
    // Whole 1 MiB chunks (0x100000) while they fit: the limit is exactly four of them.
    for (qint64 sent = 0; sent + mega.size() <= size; sent += mega.size())
        c.send("100000\r\n" + mega + "\r\n");
    // For one byte more only a size line of 1 is sent, so the 413 must come from the size alone.
    if (size % mega.size())
        c.send(QByteArray::number(size % mega.size(), 16) + "\r\n"); // its data never sent
    else
        c.send("0\r\n\r\n");
    const Answer a = c.read();
    QCOMPARE(a.status, status);
    if (status == 413)
        QVERIFY2(a.body.contains("4194304"), a.body.constData());
    else
        QVERIFY2(QString::fromUtf8(a.body).contains(QStringLiteral("no es un XML bien formado")),
                 a.body.left(400).constData());
}

// The description names nothing outside the sandbox: every schema it
// imports is served beside it, and that schema defines every type and
// attribute of the SOAP encoding the description refers to.
void TestSandboxProcess::descriptionLoadsOffline()
{
    // Relative schema locations are resolved against this address.
    const QString base = QStringLiteral("http://127.0.0.1:%1/WSKorvel.dll/wsdl/Ikorvel").arg(m_sandbox->port());
    auto get = [&](const QByteArray& path) {
        Client c(m_sandbox->port());
        c.send("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        return c.read();
    };
    const Answer description = get("/WSKorvel.dll/wsdl/Ikorvel");
    QCOMPARE(description.status, 200);
    const QString encodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
    QStringList locations;
    QSet<QString> encodingNames; // local names the description takes from the encoding namespace
    QXmlStreamReader r(description.body);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The description must be for the service's own namespace.
        if (r.name() == u"definitions")
            QCOMPARE(r.attributes().value(QLatin1String("targetNamespace")).toString(),
                     QStringLiteral("urn:korvelIntf-Ikorvel"));
        if (r.name() == u"import" || r.name() == u"include")
            locations.append(r.attributes().value(QLatin1String("schemaLocation")).toString());
        // Only values written with the literal "soapenc:" prefix are collected.
        for (const char* attribute : {"type", "base", "ref"}) {
            const QString value = r.attributes().value(QLatin1String(attribute)).toString();
            if (value.startsWith(QLatin1String("soapenc:")))
                encodingNames.insert(value.mid(8));
        }
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QVERIFY(!locations.isEmpty());
    QVERIFY(encodingNames.contains(QStringLiteral("Array")) && encodingNames.contains(QStringLiteral("arrayType")));
    for (const QString& location : std::as_const(locations)) {
        // A location must be relative; anything with "://" would send a loader outside the
        // sandbox.
        QVERIFY2(!location.isEmpty() && !location.contains(QLatin1String("://")), qPrintable(location));
        const QUrl url = QUrl(base).resolved(QUrl(location));
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        // Fetched by path only, from the same sandbox.
        const Answer schema = get(url.path(QUrl::FullyEncoded).toLatin1());
        QCOMPARE(schema.status, 200);
        QSet<QString> defined;
        QXmlStreamReader s(schema.body);
        while (!s.atEnd()) {
            if (s.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Every element with a name attribute, at any depth, counts as defined.
            if (s.name() == u"schema")
                QCOMPARE(s.attributes().value(QLatin1String("targetNamespace")).toString(), encodingNs);
            else if (s.attributes().hasAttribute(QLatin1String("name")))
                defined.insert(s.attributes().value(QLatin1String("name")).toString());
        }
        QVERIFY2(!s.hasError(), qPrintable(s.errorString()));
        for (const QString& name : std::as_const(encodingNames))
            QVERIFY2(defined.contains(name), qPrintable(name + QStringLiteral(" is not in the served schema")));
    }
}

void TestSandboxProcess::idleConnectionsClosed()
{
    // A server of its own with a one-second idle time-out, on the shared store.
    Sandbox quick(m_store, {"--idle-timeout", "1"});
    QVERIFY(quick.port() > 0);
    // A connection that never says anything.
    Client silent(quick.port());
    const qint64 closed = silent.closedWithin(5000);
    qInfo("silent connection closed after %lld ms (idle time-out 1 s)", closed);
    // Between 0.8 and 3 s: neither before the time-out nor long after it.
    QVERIFY(closed >= 800 && closed < 3000);
    // One that stops halfway through a request gets 408 first.
    Client halfway(quick.port());
    // 100 bytes announced but only 9 sent, so the time-out hits mid-request.
    halfway.send("POST " + QByteArray(kEndpoint) + " HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n<SOAP-ENV");
    QCOMPARE(halfway.read(5000).status, 408);
    QVERIFY(halfway.closedWithin(5000) >= 0);
    // A kept-alive connection after its answer.
    Client kept(quick.port());
    kept.send("GET /WSKorvel.dll/wsdl/Ikorvel HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(kept.read().status, 200);
    // A kept-alive connection is closed only after its own idle time, not at once after the
    // answer.
    QVERIFY(kept.closedWithin(5000) >= 800);
    // Before the time-out a connection stays.
    Client busy(quick.port());
    // Half the time-out: the connection must still be there to answer.
    QTest::qWait(500);
    busy.send("GET /WSKorvel.dll/wsdl/Ikorvel HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(busy.read().status, 200);
}

void TestSandboxProcess::lastErrorOfTheCallersOwnSession()
{
    const quint16 port = m_sandbox->port();
    ops::ListaProducto_Consulta::Request wrong;
    wrong.User = QStringLiteral("demo");
    wrong.Pass = QStringLiteral("mala");
    // Only the wrong password matters here; the filter is never reached.
    wrong.Filtro = QStringLiteral("@martillo");
    ops::Lista_CarroXID::Request missing;
    missing.User = QStringLiteral("vendedor");
    missing.Pass = QStringLiteral("vende123");
    missing.NuCarro = 99999999;

    Client a(port);
    QCOMPARE(call<ops::ListaProducto_Consulta>(a, wrong), QStringLiteral("Usuario o contraseña incorrectos"));
    QCOMPARE(lastError(a), QStringLiteral("Usuario o contraseña incorrectos"));

    // A fresh caller that sent no credentials learns nothing.
    Client stranger(port, QStringLiteral("127.0.0.2"));
    QVERIFY(stranger.connected());
    QCOMPARE(lastError(stranger), QString());

    // Another session fails otherwise; each connection hears its own.
    Client b(port);
    QCOMPARE(call<ops::Lista_CarroXID>(b, missing), QStringLiteral("No existe el pedido 99999999"));
    QCOMPARE(lastError(b), QStringLiteral("No existe el pedido 99999999"));
    QCOMPARE(lastError(a), QStringLiteral("Usuario o contraseña incorrectos"));

    // Credentials sent with UltimoError itself name the session.
    Client withCredentials(port, QStringLiteral("127.0.0.3"));
    // Hand-written envelope carrying credentials for the demo user, from an address that has made
    // no other call.
    withCredentials.post(
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<NS1:UltimoError xmlns:NS1=\"urn:korvelIntf-Ikorvel\"><User>demo</User><Pass>mala</Pass></NS1:UltimoError>"
        "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    QVERIFY(withCredentials.read().body.contains("Usuario o contraseña incorrectos"));

    // A client that opens a connection per call is known by its address for a while.
    Client next(port);
    QCOMPARE(lastError(next), QStringLiteral("No existe el pedido 99999999"));
}

void TestSandboxProcess::wrongPasswordsWait()
{
    // A server whose lock lasts 2 s, judging by the wait of 2.1 s below.
    Sandbox sb(m_store, {"--login-lock", "2"});
    QVERIFY(sb.port() > 0);
    // Five wrong passwords, each still checked and answered as wrong.
    for (int i = 0; i < 5; ++i) {
        const auto rs = login(sb.port(), QStringLiteral("gerente"), QStringLiteral("adivina%1").arg(i));
        QVERIFY(!rs.result);
        QCOMPARE(rs.Msg, QStringLiteral("Usuario o contraseña incorrectos"));
    }
    // The right password now waits too; the message says why and for how long.
    const auto locked = login(sb.port(), QStringLiteral("gerente"), QStringLiteral("gerente123"));
    QVERIFY(!locked.result);
    QVERIFY2(locked.Msg.startsWith(QStringLiteral("Demasiados intentos fallidos con el usuario gerente: espere "))
                 && locked.Msg.endsWith(QStringLiteral(" e intente de nuevo")),
             qPrintable(locked.Msg));
    // So does any other operation of that user; other users go on.
    Client c(sb.port());
    ops::ListaProducto_Consulta::Request products;
    products.User = QStringLiteral("gerente");
    products.Pass = QStringLiteral("gerente123");
    QVERIFY(call<ops::ListaProducto_Consulta>(c, products).startsWith(QStringLiteral("Demasiados intentos fallidos")));
    QVERIFY(login(sb.port(), QStringLiteral("vendedor"), QStringLiteral("vende123")).result);
    // The same login in the second company is counted apart.
    QVERIFY(login(sb.port(), QStringLiteral("1@gerente"), QStringLiteral("gerente123")).result);
    // Once the wait is over the right password works.
    QTest::qWait(2100);
    QVERIFY(login(sb.port(), QStringLiteral("gerente"), QStringLiteral("gerente123")).result);

    // What a guesser gets from 300 tries in a row (with the usual wait).
    Sandbox usual(m_store);
    QVERIFY(usual.port() > 0);
    QElapsedTimer t;
    t.start();
    int checked = 0;
    // Only answers beginning "Usuario" were really checked; lock answers begin "Demasiados".
    for (int i = 0; i < 300; ++i)
        checked +=
            login(usual.port(), QStringLiteral("almacen"), QStringLiteral("x%1").arg(i)).Msg.startsWith(u"Usuario") ? 1
                                                                                                                    : 0;
    qInfo("300 wrong passwords in %lld ms: %d of them checked, the rest told to wait", t.elapsed(), checked);
    QCOMPARE(checked, 5);
    // Still locked after the 300 tries, so even the right password is refused.
    QVERIFY(!login(usual.port(), QStringLiteral("almacen"), QStringLiteral("conteo123")).result);
}

void TestSandboxProcess::killedFirstStart_data()
{
    QTest::addColumn<int>("afterMs");
    // Kill times spread across the first start's store build.
    QTest::newRow("right away") << 100;
    QTest::newRow("while building") << 800;
    QTest::newRow("later") << 1300;
}

void TestSandboxProcess::killedFirstStart()
{
    QFETCH(int, afterMs);
    // A file of its own per row, so one row's leftovers cannot help the next.
    const QString db = m_dir.filePath(QStringLiteral("killed-%1.db").arg(afterMs));
    {
        QProcess first;
        first.start(QStringLiteral(KORVEL_SANDBOX_PATH), {"--port", "0", "--db", db});
        QVERIFY(first.waitForStarted(5000));
        QTest::qWait(afterMs);
        // SIGKILL gives the process no chance to clean up.
        first.kill(); // SIGKILL
        QVERIFY(first.waitForFinished(5000));
        // Either nothing was put in place or the whole store was.
        if (QFile::exists(db))
            qInfo("the build had finished before the kill");
    }
    // Whatever the kill left, the second start must come up and take the demo login.
    Sandbox second(db);
    QVERIFY2(second.port() > 0, second.process().readAllStandardError().constData());
    QVERIFY(login(second.port(), QStringLiteral("demo"), QStringLiteral("demo")).result);
}

void TestSandboxProcess::damagedStoreRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("says");
    QTest::newRow("pages overwritten") << "pages"
                                       << "está dañada";
    QTest::newRow("header overwritten") << "header"
                                        << "no se puede leer";
    QTest::newRow("empty file") << "empty"
                                << "no tiene los datos de demostración";
}

void TestSandboxProcess::damagedStoreRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, says);
    const QString db = m_dir.filePath(QStringLiteral("damaged-%1.db").arg(damage));
    // Removes a copy left by an earlier run so the copy below can succeed.
    QFile::remove(db);
    QVERIFY(QFile::copy(m_store, db));
    {
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray garbage(64 * 1024, '\0');
        // A fixed seed gives the same damage on every run.
        QRandomGenerator random(7);
        for (char& c : garbage)
            c = char(random.generate());
        if (damage == u"pages") {
            // Overwrites 64 KiB at about a third of the file, rounded down to a 4096-byte
            // boundary: a 3 MiB store is hit at 1048576.
            QVERIFY(f.seek(f.size() / 3 / 4096 * 4096));
            f.write(garbage);
        } else if (damage == u"header") {
            f.write(garbage.left(100));
        } else {
            f.resize(0);
        }
    }
    QProcess p;
    p.start(QStringLiteral(KORVEL_SANDBOX_PATH), {"--port", "0", "--db", db});
    // The server must quit by itself, with exit code 1, an error naming the damage and --reset,
    // and no "listening" line on standard output.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString error = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(error.contains(says) && error.contains(QStringLiteral("--reset")), qPrintable(error));
    QVERIFY(p.readAllStandardOutput().isEmpty());
    // --reset starts over.
    Sandbox reset(db, {"--reset"});
    QVERIFY(reset.port() > 0);
}

// Runs the test without creating a GUI application.
QTEST_GUILESS_MAIN(TestSandboxProcess)
#include "tst_sandbox_process.moc"
