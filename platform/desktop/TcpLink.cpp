#include "platform/desktop/TcpLink.h"

#include <QTcpSocket>

namespace korvel {
namespace {

// A small kernel send buffer keeps the writer's flow control close to the
// printer: when it stops reading, writes stall within a few kilobytes
// instead of the job vanishing into megabytes of socket buffers.
constexpr int kSendBufferBytes = 8192;

} // namespace

TcpLink::TcpLink(QString host, quint16 port, QObject* parent)
    : PrinterLink(parent), m_host(std::move(host)), m_port(port), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit opened();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            emit closed();
        else
            emit failed(m_socket->errorString());
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &PrinterLink::closed);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &PrinterLink::bytesWritten);
}

TcpLink::~TcpLink() = default;

void TcpLink::open()
{
    m_socket->connectToHost(m_host, m_port);
}

bool TcpLink::isOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

qint64 TcpLink::write(const QByteArray& bytes)
{
    if (!isOpen())
        return -1;
    return m_socket->write(bytes);
}

qint64 TcpLink::bytesToWrite() const
{
    return m_socket->bytesToWrite();
}

void TcpLink::close()
{
    m_socket->abort();
}

} // namespace korvel
