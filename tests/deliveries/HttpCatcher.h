/*
 * Listens on a loopback port chosen by the system, accepts every pending connection, and collects
 * each socket's bytes in its own buffer until the header block and the body announced by
 * Content-Length have both arrived. A complete request is then parsed, stored in arrival order,
 * answered with the configured status and a small JSON body, and the socket is closed. Tests hand
 * url() to the code under test and later inspect requests().
 */
#pragma once
// A one-shot HTTP endpoint on a free loopback port that keeps the requests it
// receives and answers each with a fixed status, for the web post of a
// delivery.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace korvel::testing {

class HttpCatcher : public QObject {
public:
    // A parsed request: header names are lower-cased and, when a name repeats, the last value
    // wins; the body is exactly Content-Length bytes, or empty when that header is absent.
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    // Port 0 lets the system pick a free port, which url() later reads back through serverPort().
    explicit HttpCatcher(int status = 200) : m_status(status)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so the loop drains
            // them all.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                // Each socket deletes itself once the peer or the reply closes the connection.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    // The path defaults to the delivery record route, so a test that needs only one endpoint
    // passes no argument.
    QString url(const QString& path = QStringLiteral("/entregas/registro")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    const QList<Request>& requests() const { return m_requests; }

private:
    // Called on every readyRead, so it must cope with partial data: it returns early until the
    // blank line ending the headers is buffered, and again until the whole body is there. For
    // example, if the headers end at offset 100 with Content-Length 20, nothing is stored until
    // the buffer holds 124 bytes.
    void read(QTcpSocket* s)
    {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request r;
        // Splitting on '\n' and trimming each piece also drops the '\r' of each CRLF line ending.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // A line with no colon, or one that starts with a colon, is skipped rather than stored
            // with an empty name.
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing or non-numeric Content-Length reads as 0, so such a request is complete as
        // soon as its headers end.
        const qsizetype length = r.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        // The buffer is dropped once one request is complete, so any bytes after its body are
        // discarded.
        m_buffers.remove(s);
        m_requests.append(r);
        const QByteArray answer = "{\"ok\":true}";
        // The reason phrase is always "Status", whatever the code; only the number and the JSON
        // body vary.
        s->write("HTTP/1.1 " + QByteArray::number(m_status)
                 + " Status\r\nContent-Type: application/json\r\n"
                   "Content-Length: "
                 + QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    int m_status;
    // Per-socket partial data, keyed by socket pointer until that socket's request is complete.
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
};

} // namespace korvel::testing
