#include "platform/PrinterDevice.h"

#include <QUrl>

namespace korvel {

std::optional<PrinterDevice> networkPrinter(const QString& name)
{
    static const QLatin1String scheme("tcp://");
    if (!name.startsWith(scheme, Qt::CaseInsensitive) || name.size() > 300)
        return std::nullopt;
    const QString rest = name.mid(scheme.size());
    // Slashes, "@" and blanks are refused before parsing, so no path, user part or spaced host
    // gets through.
    if (rest.isEmpty() || rest.contains(QLatin1Char('/')) || rest.contains(QLatin1Char('@'))
        || rest.contains(QLatin1Char(' ')))
        return std::nullopt;
    const QUrl url(QStringLiteral("tcp://") + rest, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const int port = url.port(kRawPrintPort);
    if (port < 1 || port > 65535)
        return std::nullopt;
    PrinterDevice device;
    device.kind = PrinterDevice::Kind::Tcp;
    device.name = name;
    device.address = url.host();
    device.port = quint16(port);
    return device;
}

PrinterDevice filePrinter(const QString& path)
{
    PrinterDevice device;
    device.kind = PrinterDevice::Kind::File;
    device.name = path;
    device.address = path;
    return device;
}

} // namespace korvel
