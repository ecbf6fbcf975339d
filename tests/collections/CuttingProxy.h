#pragma once
// A small HTTP forwarder on a free loopback port between the app and the
// sandbox. It counts the SOAP calls it sees and can lose the answer of the
// next call of an operation: either after the sandbox handled it (the
// request went through, the client never hears back) or before forwarding
// it (the sandbox never sees it), or held: the sandbox handles it and the
// client waits for an answer that never comes. Addresses of the sandbox in answers (the
// endpoint of the service description) are rewritten to the proxy's, so a
// client that reads the description keeps talking through the proxy.
// Everything runs on the event loop of the thread that created it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <memory>

namespace korvel::testing {

class CuttingProxy {
public:
    enum class Cut { AfterForward, BeforeForward, Hold };

    explicit CuttingProxy(quint16 upstreamPort) : m_upstreamPort(upstreamPort)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection())
                accept(client);
        });
    }

    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    // The next request naming `operation` loses its answer.
    void cutNext(const QByteArray& operation, Cut how)
    {
        m_cutOperation = operation;
        m_cut = how;
    }
    // Requests naming `operation` that reached the proxy.
    int seen(const QByteArray& operation) const { return m_seen.value(operation); }
    // Answers the sandbox gave to cut or held requests; readable from any thread.
    int cutAnswered() const { return m_cutAnswered; }

private:
    struct Connection {
        QPointer<QTcpSocket> client;
        QByteArray pending; // bytes of requests not handled yet
        bool busy = false;  // a request is with the sandbox
    };

    // Length of the first whole HTTP message in `data` (head and body), 0 while incomplete.
    static qsizetype messageLength(const QByteArray& data)
    {
        const qsizetype headEnd = data.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return 0;
        qsizetype bodyLength = 0;
        for (const QByteArray& line : data.left(headEnd).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-length:"))
                bodyLength = l.mid(15).trimmed().toLongLong();
        }
        const qsizetype total = headEnd + 4 + bodyLength;
        return data.size() >= total ? total : 0;
    }

    static QByteArray operationOf(const QByteArray& request)
    {
        // The call element of the envelope: "<prefix:Operation" right after the Body start.
        const qsizetype body = request.indexOf(":Body");
        if (body < 0)
            return {};
        const qsizetype open = request.indexOf('<', request.indexOf('>', body) + 1);
        qsizetype end = open + 1;
        while (end < request.size() && request[end] != ' ' && request[end] != '>' && request[end] != '/')
            ++end;
        const QByteArray name = request.mid(open + 1, end - open - 1);
        return name.mid(name.indexOf(':') + 1);
    }

    QByteArray rewritten(QByteArray answer) const
    {
        const QByteArray from = "127.0.0.1:" + QByteArray::number(m_upstreamPort);
        const QByteArray to = "127.0.0.1:" + QByteArray::number(port());
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        if (headEnd < 0 || !answer.contains(from))
            return answer;
        QByteArray head = answer.left(headEnd);
        QByteArray body = answer.mid(headEnd + 4);
        body.replace(from, to);
        QList<QByteArray> lines = head.split('\n');
        for (QByteArray& line : lines)
            if (line.trimmed().toLower().startsWith("content-length:"))
                line = "Content-Length: " + QByteArray::number(body.size()) + "\r";
        return lines.join('\n') + "\r\n\r\n" + body;
    }

    void accept(QTcpSocket* client)
    {
        auto connection = std::make_shared<Connection>();
        connection->client = client;
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, connection] {
            connection->pending += connection->client->readAll();
            next(connection);
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    void next(const std::shared_ptr<Connection>& c)
    {
        if (c->busy || !c->client)
            return;
        const qsizetype length = messageLength(c->pending);
        if (length == 0)
            return;
        const QByteArray request = c->pending.left(length);
        c->pending.remove(0, length);
        const QByteArray operation = operationOf(request);
        if (!operation.isEmpty())
            ++m_seen[operation];
        const bool cut = !operation.isEmpty() && operation == m_cutOperation;
        if (cut)
            m_cutOperation.clear();
        if (cut && m_cut == Cut::BeforeForward) {
            c->client->abort();
            return;
        }
        c->busy = true;
        auto* upstream = new QTcpSocket(&m_server);
        auto answer = std::make_shared<QByteArray>();
        QObject::connect(upstream, &QTcpSocket::connected, upstream, [upstream, request] { upstream->write(request); });
        QObject::connect(upstream, &QTcpSocket::readyRead, upstream, [this, upstream, answer, c, cut] {
            *answer += upstream->readAll();
            if (messageLength(*answer) == 0)
                return;
            upstream->disconnect();
            upstream->abort();
            upstream->deleteLater();
            c->busy = false;
            if (cut)
                ++m_cutAnswered;
            if (!c->client)
                return;
            if (cut && m_cut == Cut::Hold) {
                c->busy = true; // the client keeps waiting on this connection
                return;
            }
            if (cut) {
                c->client->abort(); // the sandbox handled it; its answer is lost
                return;
            }
            c->client->write(rewritten(*answer));
            next(c);
        });
        QObject::connect(upstream, &QTcpSocket::errorOccurred, upstream, [upstream, c] {
            upstream->deleteLater();
            if (c->client)
                c->client->abort();
        });
        upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
    }

    QTcpServer m_server;
    quint16 m_upstreamPort;
    QByteArray m_cutOperation;
    Cut m_cut = Cut::AfterForward;
    QHash<QByteArray, int> m_seen;
    std::atomic<int> m_cutAnswered{0};
};

} // namespace korvel::testing
