#pragma once
// One open connection to a printer. Opening is asynchronous: open() returns
// at once and the link reports opened() or failed(). write() hands bytes to
// the connection and returns how many it took (-1 on error); bytesWritten()
// reports those the connection passed on, and bytesToWrite() what it still
// holds, which is the flow control the job writer waits on. A link lives on
// the job writer's thread and is used only there.

#include "platform/AndroidPermission.h"
#include "platform/PrinterDevice.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace korvel {

class PrinterLink : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Bluetooth serial links (connect, and stop a running discovery first, as
    // Android asks before a connection) and raw TCP printers.
    static QList<AndroidPermission> androidPermissions();

    virtual void open() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 write(const QByteArray& bytes) = 0;
    virtual qint64 bytesToWrite() const = 0;
    // Closes without waiting for unwritten bytes; never fails.
    virtual void close() = 0;

signals:
    void opened();
    // Opening failed, or an open link broke; the text says why.
    void failed(const QString& error);
    // The other side closed the connection.
    void closed();
    void bytesWritten(qint64 count);
};

// Creates the link for a device (on the writer thread); nullptr when the
// device cannot be opened by this build.
using LinkFactory = std::function<PrinterLink*(const PrinterDevice&)>;
// This device's links: Bluetooth serial port profile, raw TCP, a file.
LinkFactory platformLinkFactory();

} // namespace korvel
