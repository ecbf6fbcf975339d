/*
 * Opens an RFCOMM socket to a paired printer's serial port service and forwards the socket's
 * connect, error, disconnect and write-progress signals as the link's own.
 */
#include "platform/desktop/BluetoothLink.h"

#include <QBluetoothAddress>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QTimer>

namespace korvel {

BluetoothLink::BluetoothLink(QString address, QObject* parent)
    : PrinterLink(parent), m_address(std::move(address)),
      m_socket(new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this))
{
    m_socket->setPreferredSecurityFlags(QBluetooth::Security::NoSecurity);
    connect(m_socket, &QBluetoothSocket::connected, this, &PrinterLink::opened);
    connect(m_socket, &QBluetoothSocket::errorOccurred, this, [this](QBluetoothSocket::SocketError error) {
        // A remote hang-up counts as closed(); any other socket error is reported as failed() with
        // the socket's text.
        if (error == QBluetoothSocket::SocketError::RemoteHostClosedError)
            emit closed();
        else
            emit failed(m_socket->errorString());
    });
    connect(m_socket, &QBluetoothSocket::disconnected, this, &PrinterLink::closed);
    connect(m_socket, &QBluetoothSocket::bytesWritten, this, &PrinterLink::bytesWritten);
}

BluetoothLink::~BluetoothLink() = default;

void BluetoothLink::open()
{
    const QBluetoothAddress address(m_address);
    // A text that does not parse as a Bluetooth address gives a null address, and no connection is
    // tried.
    if (address.isNull()) {
        // Reported after open() returns, like every other outcome.
        QTimer::singleShot(0, this, [this] { emit failed(tr("Dirección Bluetooth no válida: %1").arg(m_address)); });
        return;
    }
    // The connection proceeds asynchronously; opened() comes from the socket's connected signal.
    m_socket->connectToService(address, QBluetoothUuid(QString::fromLatin1(SerialPortUuid)));
}

bool BluetoothLink::isOpen() const
{
    return m_socket->state() == QBluetoothSocket::SocketState::ConnectedState;
}

qint64 BluetoothLink::write(const QByteArray& bytes)
{
    // Writing before the socket reaches the connected state answers -1.
    if (!isOpen())
        return -1;
    return m_socket->write(bytes);
}

qint64 BluetoothLink::bytesToWrite() const
{
    return m_socket->bytesToWrite();
}

void BluetoothLink::close()
{
    m_socket->abort();
}

} // namespace korvel
