#pragma once
// A network ticket printer: raw bytes to a TCP port (9100 by convention).

#include "platform/PrinterLink.h"

class QTcpSocket;

namespace korvel {

class TcpLink final : public PrinterLink {
    Q_OBJECT

public:
    TcpLink(QString host, quint16 port, QObject* parent = nullptr);
    ~TcpLink() override;

    void open() override;
    bool isOpen() const override;
    qint64 write(const QByteArray& bytes) override;
    qint64 bytesToWrite() const override;
    void close() override;

private:
    QString m_host;
    quint16 m_port;
    QTcpSocket* m_socket;
};

} // namespace korvel
