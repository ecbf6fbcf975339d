/*
 * Runs a small HTTP forwarder inside the proxy thread. The constructor starts the thread and waits
 * for `run` to publish the listening port, so `port()` is ready to hand to the client. Each client
 * connection collects bytes until it has one whole request. Only a save has a `Fault` chosen for
 * it; every other request goes straight through. Each request gets its own connection to the
 * sandbox, and the chosen fault decides what the client gets back. The test thread talks to the
 * proxy thread only through atomics and the mutex. To hold an answer, call `holdNext` before the
 * save, wait until `heldStored` rises, then call `releaseHeld`.
 */
#pragma once
// A loopback forwarder between the outbox and the sandbox, on a thread of its
// own, that spoils the answers to `Guardar_Carro` by a seeded plan: the answer
// dropped after the sandbox stored the order, the connection cut in the
// middle of the answer, an HTTP 500 instead of forwarding, or an answer held
// past the client's time-out (then dropped). `holdNext` keeps the next save's
// answer until released, so that the client can be killed while it waits.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <random>

namespace korvel::testing {

enum class Fault { None, DropAfterStore, CutMidAnswer, Http500, SlowPastTimeout, HeldForKill };

class FaultProxy : public QThread {
public:
    FaultProxy(quint16 upstream, unsigned seed, double faultRate, int slowMs)
        : m_upstream(upstream), m_rng(seed), m_rate(faultRate), m_slowMs(slowMs)
    {
        // `start` runs `run` on the new thread, and `run` sets `m_port` only once the server is
        // listening; the loop blocks until then.
        start();
        while (m_port == 0)
            QThread::msleep(5);
    }
    ~FaultProxy() override
    {
        // `quit` ends `exec` in `run`, which then destroys the server, the poll timer and every
        // socket parented to the server; `wait` blocks until that has finished.
        quit();
        wait();
    }
    quint16 port() const { return m_port; }
    void setFaulty(bool on) { m_faulty = on; }
    void holdNext() { m_holdNext = true; }
    // The next `count` saves get `fault`, whatever the plan says.
    void forceNext(Fault fault, int count)
    {
        QMutexLocker lock(&m_mutex);
        m_forced = fault;
        m_forcedCount = count;
    }
    void releaseHeld() { m_release = true; }
    int heldStored() const { return m_heldStored; }
    int saves() const { return m_saves; }
    QMap<Fault, int> tally() const
    {
        QMutexLocker lock(&m_mutex);
        return m_tally;
    }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* c = server.nextPendingConnection())
                accept(&server, c);
        });
        QTimer poll;
        // `releaseHeld` may be called from any thread, so it only sets a flag; this timer checks
        // the flag every 10 ms and aborts the held sockets from the proxy thread, which owns them.
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            if (m_release.exchange(false))
                for (auto& held : m_held)
                    if (held)
                        held->abort();
        });
        poll.start(10);
        m_port = server.serverPort();
        exec();
    }

private:
    static qsizetype messageLength(const QByteArray& data)
    {
        // Returns the size of the first whole HTTP message, or 0 while it is incomplete. For
        // example, a blank line at index 96 with "Content-Length: 50" needs at least 96 + 4 + 50 =
        // 150 bytes, and the result is 150. A head without Content-Length ends at the blank line.
        const qsizetype headEnd = data.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return 0;
        qsizetype body = 0;
        for (const QByteArray& line : data.left(headEnd).split('\n'))
            if (line.trimmed().toLower().startsWith("content-length:"))
                body = line.trimmed().mid(15).trimmed().toLongLong();
        return data.size() >= headEnd + 4 + body ? headEnd + 4 + body : 0;
    }

    Fault pick()
    {
        // Precedence is a pending hold first, then forced faults, then the seeded plan.
        if (m_holdNext.exchange(false))
            return Fault::HeldForKill;
        {
            QMutexLocker lock(&m_mutex);
            if (m_forcedCount > 0) {
                --m_forcedCount;
                return m_forced;
            }
        }
        // When faults are off, the short-circuit skips the random draw, so switching faults off
        // does not use up draws of the plan. With a rate of 0.3, a draw of 0.25 gives a fault, and
        // a second draw from 0 to 3 picks its kind, e.g. 2 gives Http500.
        if (!m_faulty || std::uniform_real_distribution<double>(0, 1)(m_rng) >= m_rate)
            return Fault::None;
        static const Fault kinds[] = {Fault::DropAfterStore, Fault::CutMidAnswer, Fault::Http500,
                                      Fault::SlowPastTimeout};
        return kinds[std::uniform_int_distribution<int>(0, 3)(m_rng)];
    }

    void accept(QTcpServer* server, QTcpSocket* client)
    {
        // Each connection has its own buffer, shared with the lambda below so that partial reads
        // add up across readyRead calls.
        auto pending = std::make_shared<QByteArray>();
        // The client deletes itself on disconnect, and the sandbox may answer after that; `guard`
        // turns null in that case.
        QPointer<QTcpSocket> guard(client);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QTcpSocket::readyRead, client, [=, this] {
            *pending += client->readAll();
            const qsizetype length = messageLength(*pending);
            if (length == 0)
                return;
            // Only one message is taken per readyRead; whatever follows it stays in `pending`.
            const QByteArray request = pending->left(length);
            pending->remove(0, length);
            const bool save = request.contains("Guardar_Carro");
            // Only saves call `pick`, so other requests never take a hold, a forced count or a
            // random draw.
            const Fault fault = save ? pick() : Fault::None;
            if (save) {
                ++m_saves;
                QMutexLocker lock(&m_mutex);
                // Every save is counted under its fault, Fault::None included, so the tally's
                // values add up to `saves()`.
                ++m_tally[fault];
            }
            if (fault == Fault::Http500) {
                // The sandbox is never contacted, so this order is not stored.
                client->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                client->disconnectFromHost();
                return;
            }
            // The parent is the server, so a socket still alive when `run` returns is freed with
            // it.
            auto* upstream = new QTcpSocket(server);
            auto answer = std::make_shared<QByteArray>();
            QObject::connect(upstream, &QTcpSocket::connected, upstream, [=] { upstream->write(request); });
            QObject::connect(upstream, &QTcpSocket::readyRead, upstream, [=, this] {
                *answer += upstream->readAll();
                if (messageLength(*answer) == 0)
                    return;
                // Cuts every signal of this socket, so the error raised when the sandbox later
                // closes cannot abort a client that has already been handled.
                upstream->disconnect();
                upstream->deleteLater();
                if (!guard)
                    return;
                switch (fault) {
                case Fault::None: guard->write(*answer); break;
                case Fault::DropAfterStore: guard->abort(); break;
                case Fault::CutMidAnswer:
                    // Half of the answer, e.g. 400 of 801 bytes; `flush` hands those bytes to the
                    // system before `abort` drops the connection.
                    guard->write(answer->left(answer->size() / 2));
                    guard->flush();
                    guard->abort();
                    break;
                case Fault::SlowPastTimeout:
                    // The answer is never written; the client is cut after `m_slowMs`, which the
                    // test sets past the client's time-out.
                    QTimer::singleShot(m_slowMs, guard, [guard] {
                        if (guard)
                            guard->abort();
                    });
                    break;
                case Fault::HeldForKill:
                    ++m_heldStored;
                    // Kept open with no answer until `releaseHeld` aborts it.
                    m_held << guard;
                    break;
                case Fault::Http500: break;
                }
            });
            // Failing to reach the sandbox, or losing it before a whole answer arrives, aborts the
            // client as well.
            QObject::connect(upstream, &QTcpSocket::errorOccurred, upstream, [=] {
                upstream->deleteLater();
                if (guard)
                    guard->abort();
            });
            upstream->connectToHost(QHostAddress::LocalHost, m_upstream);
        });
    }

    quint16 m_upstream;
    std::atomic<quint16> m_port{0};
    // Seeded, so the same seed and the same order of saves give the same faults.
    std::mt19937 m_rng;
    double m_rate;
    int m_slowMs;
    std::atomic<bool> m_faulty{true};
    std::atomic<bool> m_holdNext{false};
    std::atomic<bool> m_release{false};
    std::atomic<int> m_heldStored{0};
    std::atomic<int> m_saves{0};
    // Used only on the proxy thread; entries become null once their sockets are deleted.
    QList<QPointer<QTcpSocket>> m_held;
    // Guards `m_tally`, `m_forced` and `m_forcedCount`, which both threads touch.
    mutable QMutex m_mutex;
    QMap<Fault, int> m_tally;
    Fault m_forced = Fault::None;
    int m_forcedCount = 0;
};

} // namespace korvel::testing
