#pragma once
// A network ticket printer on a loopback port, with an event loop of its own
// so it keeps taking bytes while a test waits for the app. The app reaches
// it as the device "tcp://127.0.0.1:PORT".

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace korvel::testing {

class EmulatedPrinter : public QThread {
public:
    EmulatedPrinter()
    {
        start();
        m_ready.acquire();
    }
    ~EmulatedPrinter() override
    {
        quit();
        wait();
    }
    QString deviceName() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(m_port); }
    QByteArray received() const
    {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }
    int connections() const
    {
        QMutexLocker lock(&m_mutex);
        return m_connections;
    }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, [&server, this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QMutexLocker lock(&m_mutex);
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, [socket, this] {
                    QMutexLocker lock(&m_mutex);
                    m_received += socket->readAll();
                });
            }
        });
        m_ready.release();
        exec();
    }

private:
    mutable QMutex m_mutex;
    QSemaphore m_ready;
    quint16 m_port = 0;
    QByteArray m_received;
    int m_connections = 0;
};

} // namespace korvel::testing
