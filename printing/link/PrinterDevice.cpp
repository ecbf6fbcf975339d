#include "printing/link/PrinterDevice.h"

#include <QUrl>

namespace korvel::printing {

std::optional<PrinterDevice> networkPrinter(const QString& name)
{
    static const QLatin1String scheme("tcp://");
    if (!name.startsWith(scheme, Qt::CaseInsensitive) || name.size() > 300)
        return std::nullopt;
    const QString rest = name.mid(scheme.size());
    // Slashes, "@" and spaces are refused before parsing, so the URL can carry only a host and a
    // port.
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

QStringList ListarDispositivos(const QList<PrinterDevice>& devices)
{
    QStringList names;
    names.reserve(devices.size());
    for (const PrinterDevice& d : devices)
        names << d.name;
    return names;
}

std::optional<PrinterDevice> BuscarDispositivo(const QList<PrinterDevice>& devices, const QString& name)
{
    std::optional<PrinterDevice> found;
    for (const PrinterDevice& d : devices) {
        // Every device is checked, so when names are duplicated the last match wins.
        if (d.name == name)
            found = d;
    }
    return found;
}

QList<PrinterDevice> withNetworkPrinters(QList<PrinterDevice> paired, const QStringList& networkNames)
{
    QStringList listed = ListarDispositivos(paired);
    for (const QString& name : networkNames) {
        const QString trimmed = name.trimmed();
        // Skips names already present, whether among the paired devices or among network names
        // added earlier, and drops any that networkPrinter rejects; the comparison uses the
        // trimmed name.
        if (listed.contains(trimmed))
            continue;
        if (const auto device = networkPrinter(trimmed)) {
            paired.append(*device);
            listed << trimmed;
        }
    }
    return paired;
}

} // namespace korvel::printing
