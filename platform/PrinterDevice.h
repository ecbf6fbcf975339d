#pragma once
// A printer the link can open: a paired Bluetooth device, a network ticket
// printer ("tcp://host:9100" in the device picker) or a file (tests, preview).

#include <QMetaType>
#include <QString>

#include <optional>

namespace korvel {

struct PrinterDevice {
    enum class Kind { Bluetooth, Tcp, File };

    Kind kind = Kind::Bluetooth;
    QString name;    // as the picker shows it
    QString address; // Bluetooth address, host name or file path
    quint16 port = 0;

    friend bool operator==(const PrinterDevice&, const PrinterDevice&) = default;
};

constexpr quint16 kRawPrintPort = 9100;

// "tcp://host" or "tcp://host:port" (port 1..65535, 9100 when absent; an IPv6
// host in brackets). Anything else, or a host with blanks or slashes, is not
// a network printer.
std::optional<PrinterDevice> networkPrinter(const QString& name);

PrinterDevice filePrinter(const QString& path);

} // namespace korvel

Q_DECLARE_METATYPE(korvel::PrinterDevice)
