/*
 * Accepted sockets, plain or TLS, are wired by the newConnection handler to onData, which gathers
 * bytes per socket, cuts out each complete request, records it and passes it to answer to be
 * routed by path. The test thread reads m_last and m_requests under m_mutex, and m_connections and
 * m_endlessSent through atomics; m_buffers is touched only on the server thread. The constructor
 * returns once the server listens, so base() and serverPort() are ready at once. Streamed answers
 * refill from bytesWritten and keep about 1 MiB queued, so large or endless bodies never sit whole
 * in memory.
 */
#pragma once
// A local HTTP/1.1 server that misbehaves on purpose, answering by the path
// of each request. It keeps connections alive, counts them, counts requests
// per path, and speaks TLS when given a certificate. It runs on a thread of
// its own so a proxy's blocking call in the test thread meets a real server.

#include "service/Ikorvel.h"
#include "service/ServiceDescription.h"
#include "service/SoapEncoder.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace korvel::testing {

// Header values are trimmed and matched by lower-cased name; body is exactly Content-Length bytes,
// or empty when that header is absent.
struct SeenRequest {
    QByteArray path;
    QByteArray soapAction;
    QByteArray contentType;
    QByteArray body;
};

// The open result is not checked, so a missing file yields a null certificate.
inline QSslCertificate testCertificate(const char* name)
{
    QFile f(QStringLiteral(KORVEL_TEST_DATA "/tls/%1.crt").arg(QLatin1String(name)));
    f.open(QIODevice::ReadOnly);
    return QSslCertificate(f.readAll());
}

// A missing file yields a null key, and base() then reports plain http because it tests only
// m_key.
inline QSslKey testKey(const char* name)
{
    QFile f(QStringLiteral(KORVEL_TEST_DATA "/tls/%1.key").arg(QLatin1String(name)));
    f.open(QIODevice::ReadOnly);
    return QSslKey(f.readAll(), QSsl::Rsa);
}

class FakeHttpServer : public QTcpServer {
public:
    // A plain server, or a TLS one presenting the named test certificate.
    explicit FakeHttpServer(const char* certificate = nullptr)
    {
        // With no name both stay null, and incomingConnection then hands out plain QTcpSockets.
        if (certificate) {
            m_certificate = testCertificate(certificate);
            m_key = testKey(certificate);
        }
        // Drains every pending socket. readyRead uses the socket as context, so onData runs on the
        // socket's thread; on disconnect the partial buffer is dropped and deletion deferred to
        // the event loop.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    m_buffers.remove(s);
                    s->deleteLater();
                });
            }
        });
        // The thread must run before moveToThread so the blocking call below has a loop to run in;
        // listening there puts the server's notifier on that thread. Port 0 lets the system choose
        // a free port.
        m_thread.start();
        moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            this, [this] { listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    }

    ~FakeHttpServer() override
    {
        // Sockets and timers live on the server thread: end them there, then
        // hand the server back to the thread that deletes it.
        QThread* owner = QThread::currentThread();
        QMetaObject::invokeMethod(
            this,
            [this, owner] {
                close();
                // Each socket is disconnected from this first, so the disconnected lambda cannot
                // touch m_buffers or deleteLater a socket being deleted here.
                for (QTcpSocket* s : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
                    s->disconnect(this);
                    s->abort();
                    delete s;
                }
                m_buffers.clear();
                // Runs on the server thread, which owns the object, so it may push it back to the
                // deleting thread before that thread quits.
                moveToThread(owner);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    QString base() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_key.isNull() ? "http" : "https").arg(serverPort());
    }
    // Counts TCP connections, not requests, so a keep-alive client sending three requests on one
    // connection adds 1.
    int connections() const { return m_connections; }
    // A path never requested gives 0, the QHash default.
    int requests(const QByteArray& path) const
    {
        QMutexLocker l(&m_mutex);
        return m_requests.value(path);
    }
    SeenRequest last() const
    {
        QMutexLocker l(&m_mutex);
        return m_last;
    }
    // Counts bytes queued by pumpEndless, not bytes the client has read.
    qint64 endlessBytesSent() const { return m_endlessSent; }

protected:
    // TLS sockets start the server handshake before being queued, so onData only sees decrypted
    // bytes. Each socket is a child of the server, which the destructor relies on through
    // findChildren.
    void incomingConnection(qintptr descriptor) override
    {
        ++m_connections;
        if (m_key.isNull()) {
            auto* s = new QTcpSocket(this);
            s->setSocketDescriptor(descriptor);
            addPendingConnection(s);
            return;
        }
        auto* s = new QSslSocket(this);
        s->setSocketDescriptor(descriptor);
        s->setLocalCertificate(m_certificate);
        s->setPrivateKey(m_key);
        s->startServerEncryption();
        addPendingConnection(s);
    }

private:
    // Loops because one read can carry several pipelined requests; it returns when headers or body
    // are incomplete, keeping the rest. Example: headers ending at offset 100 with Content-Length
    // 50 need 154 bytes, and exactly 154 are then removed.
    void onData(QTcpSocket* s)
    {
        QByteArray& buf = m_buffers[s];
        buf += s->readAll();
        for (;;) {
            const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = buf.left(headerEnd);
            qsizetype length = 0;
            SeenRequest seen;
            for (const QByteArray& line : head.split('\n')) {
                const QByteArray l = line.trimmed();
                const qsizetype colon = l.indexOf(':');
                const QByteArray name = l.left(colon).toLower();
                const QByteArray value = l.mid(colon + 1).trimmed();
                if (name == "content-length")
                    length = value.toLongLong();
                else if (name == "soapaction")
                    seen.soapAction = value;
                else if (name == "content-type")
                    seen.contentType = value;
            }
            // Headers are reparsed on the next read until the body is complete.
            if (buf.size() < headerEnd + 4 + length)
                return;
            // The second space-separated token of the request line, with any query string kept.
            seen.path = head.split(' ').value(1);
            seen.body = buf.mid(headerEnd + 4, length);
            buf.remove(0, headerEnd + 4 + length);
            {
                // Recorded before answering, so a test that sees a reply also sees the count and
                // last().
                QMutexLocker l(&m_mutex);
                m_last = seen;
                ++m_requests[seen.path];
            }
            answer(s, seen);
        }
    }

    // A real VersionWS answer encoded by the app's own encoder, so the proxy decodes it normally.
    static QByteArray versionAnswer()
    {
        ops::VersionWS::Response r{20192};
        return soap::encodeResponse(ops::VersionWS::info(), &r);
    }

    // A zlib stream, which is what HTTP calls "deflate".
    static QByteArray deflate(const QByteArray& data) { return qCompress(data).mid(4); }

    // Content-Length always comes from the body; extraHeaders must end each header with CRLF,
    // since the blank line follows. The connection stays open.
    void reply(QTcpSocket* s, int status, const QByteArray& reason, const QByteArray& type, const QByteArray& body,
               const QByteArray& extraHeaders = {})
    {
        s->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: " + type
                 + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
    }

    void pumpEndless(QTcpSocket* s)
    {
        // One chunk: the hex size "10000", CRLF, 65536 'x', CRLF.
        static const QByteArray chunk = [] {
            const QByteArray data(64 * 1024, 'x');
            return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
        }();
        // Runs again on every bytesWritten, and it never writes the zero-size last chunk, so the
        // body ends only when the client stops.
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 1 << 20) {
            s->write(chunk);
            m_endlessSent += chunk.size();
        }
    }

    // A product list of `count` products in the multi-reference form,
    // generated while it is sent (chunked), so the server never holds it:
    // about 330 bytes a product, a few fields each.
    struct ProductStream {
        int count = 0;
        // Phase 0 sends the prologue, 1 the href list, 2 the product elements, 3 means only the
        // last chunk remains, 4 done; next indexes products within phases 1 and 2.
        int phase = 0;
        int next = 0;
    };

    // Each call returns one piece of at most 2000 items, which bounds the chunk size. The list is
    // id 1 and product k is id k+2: for count 3 the hrefs are #2, #3, #4 and the elements carry
    // IDs TRU-0 to TRU-2. With count 0, phase 1 closes the array at once.
    QByteArray productPiece(ProductStream& p)
    {
        QByteArray out;
        switch (p.phase) {
        case 0:
            out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
                  "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                  "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:NS2=\"urn:korvelIntf\">"
                  "<SOAP-ENV:Body><NS1:ListaProducto_ConsultaResponse xmlns:NS1=\"urn:korvelIntf-Ikorvel\">"
                  "<return href=\"#1\"/></NS1:ListaProducto_ConsultaResponse>"
                  "<NS2:TListaProducto id=\"1\" xsi:type=\"NS2:TListaProducto\"><Count xsi:type=\"xsd:int\">"
                + QByteArray::number(p.count)
                + "</Count><ArrayProducto xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TProducto["
                + QByteArray::number(p.count) + "]\">";
            p.phase = 1;
            break;
        case 1:
            for (int i = 0; i < 2000 && p.next < p.count; ++i, ++p.next)
                out += "<item href=\"#" + QByteArray::number(p.next + 2) + "\"/>";
            if (p.next == p.count) {
                out += "</ArrayProducto></NS2:TListaProducto>";
                p.phase = 2;
                p.next = 0;
            }
            break;
        case 2:
            for (int i = 0; i < 2000 && p.next < p.count; ++i, ++p.next) {
                const QByteArray n = QByteArray::number(p.next);
                out += "<NS2:TProducto id=\"" + QByteArray::number(p.next + 2)
                    + "\" xsi:type=\"NS2:TProducto\"><ID>TRU-" + n + "</ID><Descripcion>Llave ajustable cromada " + n
                    + " pulgadas, mango de vinil</Descripcion><Existencia>125.5</Existencia><Precio01>146.51"
                      "</Precio01><Precio02>139.2</Precio02><Unidad>PZA</Unidad><Barcode1>750"
                    + n + "</Barcode1></NS2:TProducto>";
            }
            if (p.next == p.count) {
                out += "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
                p.phase = 3;
            }
            break;
        default: break;
        }
        return out;
    }

    // The stream is kept alive by the bytesWritten lambda holding the shared_ptr. Once phase
    // reaches 4, later bytesWritten calls write nothing.
    void pumpProducts(QTcpSocket* s, const std::shared_ptr<ProductStream>& p)
    {
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 1 << 20 && p->phase < 4) {
            if (p->phase == 3) {
                s->write("0\r\n\r\n");
                p->phase = 4;
                break;
            }
            const QByteArray piece = productPiece(*p);
            s->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        }
    }

    // Exact paths and two prefixes choose the behaviour; anything else gets a 404 with an empty
    // body.
    void answer(QTcpSocket* s, const SeenRequest& seen)
    {
        const QByteArray p = seen.path;
        if (p == "/wsdl/ok") {
            reply(s, 200, "OK", "text/xml", generateServiceDescription(QStringLiteral("/WSKorvel.dll/soap/Ikorvel")));
        } else if (p.startsWith("/wsdl/to/")) { // a description whose endpoint is the rest of the path
            // mid(8) keeps the slash: "/wsdl/to/soap/stall" gives the endpoint "/soap/stall".
            reply(s, 200, "OK", "text/xml", generateServiceDescription(QString::fromLatin1(p.mid(8))));
        } else if (p == "/wsdl/other") {
            reply(s, 200, "OK", "text/xml", generateServiceDescription(QStringLiteral("/soap/ok")));
        } else if (p == "/wsdl/html") {
            reply(s, 200, "OK", "text/html", "<html><body><h1>Bienvenido</h1></body></html>");
        } else if (p == "/wsdl/xml") {
            reply(s, 200, "OK", "text/xml", "<?xml version=\"1.0\"?><config><item/></config>");
        } else if (p == "/wsdl/missing") {
            reply(s, 404, "Not Found", "text/plain", "no");
        } else if (p == "/WSKorvel.dll/soap/Ikorvel" || p == "/soap/ok") {
            reply(s, 200, "OK", "text/xml; charset=utf-8", versionAnswer());
        } else if (p == "/soap/close") {
            reply(s, 200, "OK", "text/xml; charset=utf-8", versionAnswer(), "Connection: close\r\n");
            // Queued bytes are flushed before the close, so the full answer arrives first.
            s->disconnectFromHost();
        } else if (p == "/soap/deflate") {
            reply(s, 200, "OK", "text/xml; charset=utf-8", deflate(versionAnswer()), "Content-Encoding: deflate\r\n");
        } else if (p == "/soap/bomb") {
            // 64 MB of spaces squeezed into a few tens of kilobytes.
            static const QByteArray bomb = deflate(QByteArray(64 << 20, ' '));
            reply(s, 200, "OK", "text/xml; charset=utf-8", bomb, "Content-Encoding: deflate\r\n");
        } else if (p == "/soap/slow") {
            QTimer::singleShot(600, s, [this, s] { reply(s, 200, "OK", "text/xml; charset=utf-8", versionAnswer()); });
        } else if (p == "/soap/fault") {
            reply(s, 500, "Internal Server Error", "text/xml",
                  soap::encodeFault(QStringLiteral("SOAP-ENV:Server"), QStringLiteral("Acceso denegado")));
        } else if (p.startsWith("/soap/products/")) {
            auto stream = std::make_shared<ProductStream>();
            // "/soap/products/" is 15 bytes: "/soap/products/620000" gives 620000, and a
            // non-number gives 0.
            stream->count = p.mid(15).toInt();
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n");
            // The status line and headers are queued first; the lambda then keeps the body flowing
            // after this first fill.
            connect(s, &QTcpSocket::bytesWritten, s, [this, s, stream] { pumpProducts(s, stream); });
            pumpProducts(s, stream);
        } else if (p == "/soap/fault-5mb") {
            static const QByteArray fault = soap::encodeFault(
                QStringLiteral("SOAP-ENV:Server"), QStringLiteral("Fallo ") + QString(5 << 20, QLatin1Char('x')));
            // Built once on first use and shared by later requests.
            reply(s, 500, "Internal Server Error", "text/xml", fault);
        } else if (p == "/soap/500") {
            reply(s, 500, "Internal Server Error", "text/html", "<html>Internal Server Error</html>");
        } else if (p == "/soap/garbage") {
            reply(s, 200, "OK", "text/xml", "<SOAP-ENV:Envelope><oops");
        } else if (p == "/soap/stall") {
            // never answers
        } else if (p == "/soap/cut") {
            // Promises 5000 bytes, delivers 19, then resets, so the client sees a short body.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 5000\r\n\r\n<SOAP-ENV:Envelope>");
            s->flush();
            s->abort();
        } else if (p == "/soap/reset") {
            s->abort();
        } else if (p == "/soap/huge") {
            // Announces 10 GB, sends a little and then nothing.
            s->write(
                "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 10737418240\r\n\r\n<SOAP-ENV:Envelope>");
        } else if (p == "/soap/endless") {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n");
            connect(s, &QTcpSocket::bytesWritten, s, [this, s] { pumpEndless(s); });
            pumpEndless(s);
        } else if (p == "/soap/drip") {
            // Promises 100000 bytes and adds one space every 100 ms; the timer is the socket's
            // child, so it dies with the socket.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100000\r\n\r\n<");
            auto* drip = new QTimer(s);
            connect(drip, &QTimer::timeout, s, [s] { s->write(" "); });
            drip->start(100);
        } else {
            reply(s, 404, "Not Found", "text/plain", "");
        }
    }

    // Declared first, so it is destroyed last, after the destructor has already stopped it.
    QThread m_thread;
    QSslCertificate m_certificate;
    QSslKey m_key;
    // Guards m_last and m_requests, which the test thread reads while the server thread writes.
    mutable QMutex m_mutex;
    SeenRequest m_last;
    QHash<QByteArray, int> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::atomic_int m_connections{0};
    std::atomic<qint64> m_endlessSent{0};
};

} // namespace korvel::testing
