#pragma once
// A byte-for-byte HTTP proxy between the app and the sandbox, on its own
// thread, that can lose the answer of an order save: it forwards the
// `Guardar_Carro` request and cuts the connection once the sandbox has
// answered, before or within the answer (the order is stored, the app never
// hears it), or cuts it without forwarding (the order never arrives), or
// refuses every connection (the server cannot be reached at all). It counts
// the saves it saw and the ones it forwarded.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <memory>

namespace korvel::testing {

class CuttingProxy {
public:
    enum class Mode {
        Forward,
        CutBeforeAnswer,           // the save is stored; not a byte of its answer reaches the app
        CutMidAnswer,              // the save is stored; its answer stops after the status line
        CutBeforeAnswerThenRefuse, // as CutBeforeAnswer, then the server cannot be reached
        DropSave,                  // every save request is cut before it reaches the server
        RefuseAll,
    };

    explicit CuttingProxy(quint16 upstreamPort) : m_upstreamPort(upstreamPort)
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_anchor,
            [this] {
                m_server = std::make_unique<QTcpServer>();
                QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] { accept(); });
                m_server->listen(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    ~CuttingProxy()
    {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }
    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    int savesSeen() const { return m_seen; }
    int savesForwarded() const { return m_forwarded; }

private:
    struct Link {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> upstream;
        QByteArray pending; // client bytes not yet split into requests
        bool cutOnAnswer = false;
        bool cutMidAnswer = false;
    };

    void accept()
    {
        while (QTcpSocket* client = m_server->nextPendingConnection()) {
            if (m_mode == Mode::RefuseAll) {
                client->abort();
                client->deleteLater();
                continue;
            }
            auto link = std::make_shared<Link>();
            link->client = client;
            link->upstream = new QTcpSocket(client);
            link->upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, link] { fromClient(*link); });
            QObject::connect(client, &QTcpSocket::disconnected, client, [link] {
                if (link->upstream)
                    link->upstream->disconnectFromHost();
                link->client->deleteLater();
            });
            QObject::connect(link->upstream, &QTcpSocket::readyRead, client, [link] {
                const QByteArray answer = link->upstream->readAll();
                if (link->cutOnAnswer) {
                    // The sandbox stored the order and answered: the app never hears it (all of it).
                    if (link->cutMidAnswer)
                        link->client->write(answer.left(answer.indexOf("\r\n") + 2));
                    link->client->flush();
                    link->client->abort();
                    return;
                }
                link->client->write(answer);
            });
            QObject::connect(link->upstream, &QTcpSocket::disconnected, client, [link] {
                if (link->client)
                    link->client->disconnectFromHost();
            });
        }
    }

    void fromClient(Link& link)
    {
        link.pending += link.client->readAll();
        for (;;) {
            const qsizetype headerEnd = link.pending.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = link.pending.left(headerEnd);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                if (line.trimmed().toLower().startsWith("content-length:"))
                    length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
            const qsizetype total = headerEnd + 4 + length;
            if (link.pending.size() < total)
                return;
            const QByteArray request = link.pending.left(total);
            link.pending.remove(0, total);
            const bool save = request.contains("Guardar_Carro");
            if (m_mode == Mode::RefuseAll && !link.cutOnAnswer) {
                link.client->abort();
                return;
            }
            if (save) {
                ++m_seen;
                const Mode mode = m_mode;
                if (mode == Mode::DropSave) {
                    link.client->abort();
                    return;
                }
                if (mode == Mode::CutBeforeAnswer || mode == Mode::CutMidAnswer
                    || mode == Mode::CutBeforeAnswerThenRefuse) {
                    m_mode = mode == Mode::CutBeforeAnswerThenRefuse ? Mode::RefuseAll : Mode::Forward;
                    link.cutOnAnswer = true;
                    link.cutMidAnswer = mode == Mode::CutMidAnswer;
                }
                ++m_forwarded;
            }
            link.upstream->write(request);
        }
    }

    quint16 m_upstreamPort;
    QThread m_thread;
    QObject m_anchor; // lives in m_thread
    std::unique_ptr<QTcpServer> m_server;
    quint16 m_port = 0;
    std::atomic<Mode> m_mode{Mode::Forward};
    std::atomic_int m_seen{0};
    std::atomic_int m_forwarded{0};
};

} // namespace korvel::testing
