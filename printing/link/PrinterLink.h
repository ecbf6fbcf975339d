#pragma once
// One open connection to a printer. Opening is asynchronous: open() returns
// at once and the link reports opened() or failed(). write() hands bytes to
// the connection and returns how many it took (-1 on error); bytesWritten()
// reports those the connection passed on, and bytesToWrite() what it still
// holds, which is the flow control the job writer waits on. A link lives on
// the job writer's thread and is used only there.

#include "printing/link/PrinterDevice.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace korvel::printing {

class PrinterLink : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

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
LinkFactory defaultLinkFactory();

} // namespace korvel::printing
