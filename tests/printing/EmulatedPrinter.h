#pragma once
// A network ticket printer on a loopback port: it accepts one connection at
// a time and keeps every byte it receives. It can stop reading after some
// bytes (a printer whose buffer is full) or close the connection.

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

#include <algorithm>
#include <limits>

class EmulatedPrinter : public QObject {
    Q_OBJECT

public:
    explicit EmulatedPrinter(QObject* parent = nullptr) : QObject(parent)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                m_socket = socket;
                socket->setParent(this);
                // Small buffers, so a printer that stops reading is felt at once.
                socket->setReadBufferSize(4096);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { take(socket); });
                take(socket);
            }
        });
    }

    bool listen()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            return false;
        const int size = 4096;
        ::setsockopt(int(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        return true;
    }
    quint16 port() const { return m_server.serverPort(); }
    QString deviceName() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(port()); }

    void stopReadingAfter(qsizetype bytes) { m_stopAfter = bytes; }
    void closeAfter(qsizetype bytes) { m_closeAfter = bytes; }

    const QByteArray& received() const { return m_received; }
    int connections() const { return m_connections; }

private:
    void take(QTcpSocket* socket)
    {
        if (m_received.size() >= m_stopAfter)
            return;
        m_received += socket->read(std::min(m_stopAfter - m_received.size(), socket->bytesAvailable()));
        if (m_received.size() >= m_closeAfter)
            socket->abort();
    }

    QTcpServer m_server;
    QTcpSocket* m_socket = nullptr;
    QByteArray m_received;
    qsizetype m_stopAfter = std::numeric_limits<qsizetype>::max();
    qsizetype m_closeAfter = std::numeric_limits<qsizetype>::max();
    int m_connections = 0;
};
