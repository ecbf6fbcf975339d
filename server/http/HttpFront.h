#pragma once
// The sandbox's own HTTP/1.1 front on a QTcpServer. Qt HTTP Server reads a
// whole request body into memory before any handler sees it and never drops
// idle connections, so the sandbox reads its sockets itself, with limits:
// - a request head (request line and headers) of at most `maxHeadBytes`;
// - a body of at most `maxBodyBytes`, announced by Content-Length: a larger
//   one is answered 413 as soon as its head arrives, without reading it (the
//   rest is drained and dropped for a moment so the client sees the answer);
//   or sent in chunks (HTTP/1.1), answered 413 as soon as a chunk's size
//   takes the decoded body past the bound, and 400 when malformed;
// - all bodies being received at once together at most `maxBufferedBytes`
//   (503 beyond), so memory stays bounded whatever the clients send;
// - a connection with no traffic for `idleTimeoutMs` is closed (with 408 when
//   a request was half received), and a request must arrive whole within
//   `requestTimeoutMs`;
// - at most `maxConnections` connections (503 beyond).
// Requests on a connection are answered in order (keep-alive and pipelining),
// each by the synchronous handler, on the thread that owns the front.

#include "server/http/HttpHead.h"
#include "server/http/HttpMessage.h"

#include <QHostAddress>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <unordered_map>

namespace korvel::sandbox {

struct HttpLimits {
    qsizetype maxHeadBytes = 32 * 1024;
    qint64 maxBodyBytes = 4 * 1024 * 1024;
    qint64 maxBufferedBytes = 32 * 1024 * 1024;
    int idleTimeoutMs = 30000;
    int requestTimeoutMs = 120000;
    int maxConnections = 128;
    int lingerMs = 2000; // draining the rest of a refused body
};

class HttpFront {
public:
    using Handler = std::function<HttpResponse(const HttpRequest& request, const HttpPeer& peer)>;

    HttpFront(HttpLimits limits, Handler handler);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // The port listened on, or 0 on failure.
    quint16 listen(const QHostAddress& address, quint16 port);
    const HttpLimits& limits() const { return m_limits; }

    // Told when a connection is gone (its number as in HttpPeer).
    void setClosedHandler(std::function<void(quint64)> closed) { m_closed = std::move(closed); }
    int connectionCount() const { return int(m_connections.size()); }

private:
    class Connection;
    friend class Connection;

    void accept();
    void remove(quint64 id);

    HttpLimits m_limits;
    Handler m_handler;
    std::function<void(quint64)> m_closed;
    QTcpServer m_server;
    std::unordered_map<quint64, std::unique_ptr<Connection>> m_connections;
    quint64 m_nextId = 1;
    qint64 m_buffered = 0; // bodies announced by the requests being received
};

} // namespace korvel::sandbox
