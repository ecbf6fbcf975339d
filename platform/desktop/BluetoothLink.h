#pragma once
// A paired Bluetooth printer through the serial port profile: an insecure
// RFCOMM socket to the SPP service UUID (no authentication or encryption
// requested, as portable printers expect).

#include "platform/PrinterLink.h"

class QBluetoothSocket;

namespace korvel {

class BluetoothLink final : public PrinterLink {
    Q_OBJECT

public:
    static constexpr const char* SerialPortUuid = "{00001101-0000-1000-8000-00805F9B34FB}";

    explicit BluetoothLink(QString address, QObject* parent = nullptr);
    ~BluetoothLink() override;

    void open() override;
    bool isOpen() const override;
    qint64 write(const QByteArray& bytes) override;
    qint64 bytesToWrite() const override;
    void close() override;

private:
    QString m_address;
    QBluetoothSocket* m_socket;
};

} // namespace korvel
