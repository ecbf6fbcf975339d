/*
 * Serves HTTP/1.1 over a QTcpServer. Each accepted socket becomes a Connection, kept by id in the
 * front's map. A Connection buffers the bytes it reads and parses a head. It then reads the body
 * by Content-Length or through ChunkedBody, calls the handler and writes the serialized answer,
 * looping for pipelined requests. One timer per connection enforces idle, request and linger
 * timeouts according to its state. All connections share `m_buffered`, the count of body bytes
 * being received, which is checked against `maxBufferedBytes`. A connection is removed only
 * through a queued call, never from inside its own handlers.
 */
#include "server/http/HttpFront.h"

#include "platform/system/HalfClose.h"
#include "server/http/ChunkedBody.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <exception>
#include <optional>

namespace korvel::sandbox {
namespace {

// Size of the socket's read buffer and the most read at once.
constexpr qint64 kReadChunk = 64 * 1024;
// A client that does not read its answers gets no more of them until it does.
constexpr qint64 kMaxUnsent = 1024 * 1024;

// Content-Length is always computed from the body. The extra headers are written after the fixed
// ones, as given.
QByteArray serialize(const HttpResponse& r, bool keepAlive)
{
    QByteArray out;
    out.reserve(r.body.size() + 256);
    out += "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + httpReasonPhrase(r.status) + "\r\n";
    out += "Server: korvel-sandbox\r\n";
    out += "Content-Type: " + r.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    for (const auto& [name, value] : r.extraHeaders)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += r.body;
    return out;
}

// `close` is set so that `answer` never keeps the connection alive after these answers.
HttpResponse plain(int status, const QString& text)
{
    HttpResponse r;
    r.status = status;
    r.body = text.toUtf8() + '\n';
    r.close = true;
    return r;
}

} // namespace

class HttpFront::Connection {
public:
    // The bounded read buffer leaves unread bytes with the system instead of in memory. Using the
    // socket as the context means its signals stop once it is deleted. The final `pump` handles
    // bytes that may already be waiting.
    Connection(HttpFront& front, quint64 id, QTcpSocket* socket) : m_front(front), m_id(id), m_socket(socket)
    {
        m_socket->setReadBufferSize(kReadChunk);
        m_timer.setSingleShot(true);
        QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [this] { pump(); });
        QObject::connect(m_socket, &QTcpSocket::bytesWritten, m_socket, [this] { written(); });
        QObject::connect(m_socket, &QTcpSocket::disconnected, m_socket, [this] { gone(); });
        // Only an error that leaves the socket unconnected ends the connection.
        QObject::connect(m_socket, &QTcpSocket::errorOccurred, m_socket, [this] {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                gone();
        });
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { timedOut(); });
        armTimer();
        pump();
    }

    // Signals are disconnected before `abort`, so `gone` does not run during destruction.
    // `release` returns this connection's share of the shared byte count.
    ~Connection()
    {
        release();
        m_socket->disconnect();
        m_timer.stop();
        m_socket->abort();
        delete m_socket;
    }

private:
    enum class State { Head, Body, Linger, Closing, Gone };

    // A request is in progress when its body is being read, or when some of its head has arrived.
    bool partial() const { return m_state == State::Body || (m_state == State::Head && !m_buffer.isEmpty()); }

    // In Head and Body, the idle timeout applies, cut to whatever is left of the request timeout
    // while a request is partial. For example, with idle 60000, request 10000 and 7000 elapsed,
    // the timer is set to 3000. An overdue request is set to 0 and fires at once.
    void armTimer()
    {
        const HttpLimits& l = m_front.m_limits;
        switch (m_state) {
        case State::Linger: m_timer.start(l.lingerMs); return;
        case State::Closing:
            m_timer.start(l.idleTimeoutMs); // restarted while the last answer still goes out
            return;
        case State::Gone: m_timer.stop(); return;
        default: break;
        }
        qint64 ms = l.idleTimeoutMs;
        if (partial() && m_requestClock.isValid())
            ms = std::min<qint64>(ms, std::max<qint64>(0, l.requestTimeoutMs - m_requestClock.elapsed()));
        m_timer.start(int(ms));
    }

    // A partial request gets a 408. Unsent output at an idle timeout means the client is not
    // reading, so the connection is dropped. Otherwise it closes gracefully and the Closing timer
    // bounds that close.
    void timedOut()
    {
        switch (m_state) {
        case State::Linger:
        case State::Closing: finish(); return;
        case State::Gone: return;
        default: break;
        }
        if (partial()) {
            refuse(408, QStringLiteral("La solicitud no llegó completa a tiempo"));
            return;
        }
        // Idle between requests (or a client that stopped reading its answer).
        if (m_socket->bytesToWrite() > 0) {
            finish();
            return;
        }
        m_state = State::Closing;
        m_socket->disconnectFromHost();
        armTimer();
    }

    // In Linger, each write completion retries the half-close until the refusal is fully sent.
    // Outside Closing, it resumes reading once unsent output falls below `kMaxUnsent`, the point
    // where `pump` stopped.
    void written()
    {
        if (m_state == State::Linger) {
            halfClose();
            return;
        }
        if (m_state == State::Gone)
            return;
        armTimer();
        if (m_state == State::Closing)
            return;
        if (m_socket->bytesToWrite() < kMaxUnsent)
            pump();
    }

    // Runs only once. Later signals find the state Gone.
    void gone()
    {
        if (m_state == State::Gone)
            return;
        m_state = State::Gone;
        m_timer.stop();
        finish();
    }

    // Removes the connection once control is back in the event loop.
    void finish()
    {
        m_state = State::Gone;
        m_timer.stop();
        HttpFront* front = &m_front;
        const quint64 id = m_id;
        QMetaObject::invokeMethod(
            &m_front.m_server, [front, id] { front->remove(id); }, Qt::QueuedConnection);
    }

    void release()
    {
        m_front.m_buffered -= m_reserved;
        m_reserved = 0;
    }

    // In Linger, incoming bytes are discarded. Reading stops while too much output is unsent, and
    // `written` restarts it.
    void pump()
    {
        while (m_state == State::Head || m_state == State::Body || m_state == State::Linger) {
            if (m_state == State::Linger) {
                m_socket->skip(m_socket->bytesAvailable());
                return;
            }
            if (m_socket->bytesToWrite() >= kMaxUnsent)
                return;
            if (!step())
                break;
        }
        if (m_state == State::Head || m_state == State::Body)
            armTimer();
    }

    // One move forward: read, parse, answer. False when it must wait for bytes.
    bool step()
    {
        if (m_state == State::Head) {
            HttpHead head = readHttpHead(m_buffer, headLimits());
            if (head.state == HttpHead::State::NeedMore) {
                // The request clock starts with the first buffered head byte, so a slow head
                // counts against the request timeout.
                if (!m_buffer.isEmpty() && !m_requestClock.isValid())
                    m_requestClock.start();
                return readSome(kReadChunk);
            }
            if (head.state == HttpHead::State::Refused) {
                refuse(head.status, head.reason);
                return false;
            }
            if (!m_requestClock.isValid())
                m_requestClock.start();
            m_buffer.remove(0, head.headBytes);
            const HttpLimits& l = m_front.m_limits;
            // The declared body length is reserved in the shared budget before any of it is read.
            // A chunked body's decoded bytes are added as they grow in `chunkedStep`.
            if (m_front.m_buffered + head.contentLength > l.maxBufferedBytes) {
                refuse(503, QStringLiteral("El servidor está ocupado recibiendo otras solicitudes; intente de nuevo"));
                return false;
            }
            m_reserved = head.contentLength;
            m_front.m_buffered += m_reserved;
            if (head.chunked) {
                // The trailer bound reuses the head size limit.
                m_chunks.emplace(l.maxBodyBytes, l.maxHeadBytes);
                m_body = QByteArray();
            } else {
                // The body's room at once: no doubling while it grows.
                m_buffer.reserve(qsizetype(head.contentLength));
            }
            m_head = std::move(head);
            m_state = State::Body;
            // 100 Continue is sent only while the body has not already started arriving in the
            // buffer.
            const bool waiting = m_head.chunked ? m_buffer.isEmpty() : m_buffer.size() < m_head.contentLength;
            if (m_head.expectContinue && waiting)
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            return true;
        }
        if (m_head.chunked)
            return chunkedStep();
        // Body.
        const qint64 missing = m_head.contentLength - m_buffer.size();
        // Reads at most what the body still needs, so most bytes of a following request stay in
        // the socket. Any surplus already in the buffer is kept for the next head.
        if (missing > 0)
            return readSome(std::min(missing, kReadChunk));
        HttpRequest request = std::move(m_head.request);
        // When the buffer holds exactly the body, it is moved instead of copied.
        if (m_buffer.size() == m_head.contentLength) {
            request.body = std::move(m_buffer);
            m_buffer = QByteArray();
        } else {
            request.body = m_buffer.left(m_head.contentLength);
            m_buffer.remove(0, m_head.contentLength);
        }
        return complete(std::move(request));
    }

    // A chunked body: decoded as it comes, its size counted against the
    // room for bodies being received as it grows.
    bool chunkedStep()
    {
        const qsizetype before = m_body.size();
        // Bytes `feed` did not use stay in `m_buffer`, including a pipelined request after the
        // body.
        const qsizetype used = m_chunks->feed(m_buffer, &m_body);
        m_buffer.remove(0, used);
        const qint64 grown = m_body.size() - before;
        if (grown > 0) {
            m_reserved += grown;
            m_front.m_buffered += grown;
            if (m_front.m_buffered > m_front.m_limits.maxBufferedBytes) {
                refuse(503, QStringLiteral("El servidor está ocupado recibiendo otras solicitudes; intente de nuevo"));
                return false;
            }
        }
        switch (m_chunks->state()) {
        case ChunkedBody::State::Refused: refuse(m_chunks->status(), m_chunks->reason()); return false;
        case ChunkedBody::State::NeedMore: return readSome(kReadChunk);
        case ChunkedBody::State::Done: break;
        }
        HttpRequest request = std::move(m_head.request);
        request.body = std::move(m_body);
        m_body = QByteArray();
        m_chunks.reset();
        return complete(std::move(request));
    }

    // The reservation is freed before the handler runs. Returning true only while still in Head
    // lets `pump` go on to a pipelined request. After a non-keep-alive answer, the state is
    // Closing and the loop stops.
    bool complete(HttpRequest request)
    {
        const bool keepAlive = m_head.keepAlive;
        release();
        m_state = State::Head;
        m_requestClock.invalidate();
        answer(request, keepAlive);
        return m_state == State::Head;
    }

    // False means nothing is waiting, so `pump` stops and rearms the timer.
    bool readSome(qint64 most)
    {
        const qint64 available = m_socket->bytesAvailable();
        if (available <= 0)
            return false;
        m_buffer += m_socket->read(std::min(available, most));
        return true;
    }

    HttpHeadLimits headLimits() const
    {
        HttpHeadLimits h;
        h.maxHeadBytes = m_front.m_limits.maxHeadBytes;
        h.maxBodyBytes = m_front.m_limits.maxBodyBytes;
        return h;
    }

    void answer(const HttpRequest& request, bool keepAlive)
    {
        HttpResponse response;
        try {
            // An exception from the handler becomes a 500 answer, and the connection keeps
            // running.
            response = m_front.m_handler(request, HttpPeer{m_id, m_socket->peerAddress()});
        } catch (const std::exception& e) {
            qWarning("korvel-sandbox: request %s %s failed: %s", request.method.constData(), request.path.constData(),
                     e.what());
            response = plain(500, QStringLiteral("Error interno del servidor"));
        }
        // Either the client or the handler's `close` can end keep-alive. `disconnectFromHost`
        // closes only after the written answer is flushed.
        keepAlive = keepAlive && !response.close;
        m_socket->write(serialize(response, keepAlive));
        if (!keepAlive) {
            m_state = State::Closing;
            m_socket->disconnectFromHost();
            armTimer();
        }
    }

    // An answer after which the rest of the request cannot be read: sent,
    // then the connection half-closed and what still comes drained a moment.
    void refuse(int status, const QString& reason)
    {
        release();
        m_buffer.clear();
        m_buffer.squeeze();
        m_body = QByteArray();
        m_chunks.reset();
        m_socket->write(serialize(plain(status, reason), false));
        m_state = State::Linger;
        armTimer();
        // If the answer is still being sent, `written` half-closes later.
        if (m_socket->bytesToWrite() == 0)
            halfClose();
        m_socket->skip(m_socket->bytesAvailable());
    }

    // Runs once, and only after all output is sent. If shutting down the sending side fails, the
    // connection falls back to a full close.
    void halfClose()
    {
        if (m_socket->bytesToWrite() > 0 || m_halfClosed)
            return;
        m_halfClosed = true;
        if (!shutdownSending(*m_socket)) {
            m_state = State::Closing;
            m_socket->disconnectFromHost();
        }
    }

    HttpFront& m_front;
    quint64 m_id;
    QTcpSocket* m_socket;
    QTimer m_timer;
    State m_state = State::Head;
    QByteArray m_buffer;
    HttpHead m_head;
    std::optional<ChunkedBody> m_chunks; // while a chunked body is read
    QByteArray m_body;                   // its decoded bytes
    // Bytes this connection currently counts in the front's `m_buffered`.
    qint64 m_reserved = 0;
    // Invalid between requests.
    QElapsedTimer m_requestClock;
    bool m_halfClosed = false;
};

HttpFront::HttpFront(HttpLimits limits, Handler handler) : m_limits(limits), m_handler(std::move(handler))
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
}

// Clearing the map destroys each Connection, which aborts and deletes its socket.
HttpFront::~HttpFront()
{
    m_server.close();
    m_connections.clear();
}

quint16 HttpFront::listen(const QHostAddress& address, quint16 port)
{
    if (!m_server.listen(address, port))
        return 0;
    return m_server.serverPort();
}

// Clearing the parent makes the Connection, not the server, delete the socket. A socket over the
// limit gets a 503. It is deleted once it disconnects and aborted after the linger time if the
// peer keeps it open.
void HttpFront::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(nullptr);
        if (int(m_connections.size()) >= m_limits.maxConnections) {
            socket->write(
                serialize(plain(503, QStringLiteral("Demasiadas conexiones abiertas; intente de nuevo")), false));
            socket->disconnectFromHost();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(m_limits.lingerMs, socket, [socket] { socket->abort(); });
            continue;
        }
        // Ids only increase, so a queued `remove` never hits a newer connection.
        const quint64 id = m_nextId++;
        m_connections.emplace(id, std::make_unique<Connection>(*this, id, socket));
    }
}

// The closed callback runs only when a connection was actually erased.
void HttpFront::remove(quint64 id)
{
    if (m_connections.erase(id) > 0 && m_closed)
        m_closed(id);
}

} // namespace korvel::sandbox
