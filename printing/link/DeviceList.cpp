/*
 * Converts device records into the picker's name list and back. Names keep their order, lookup
 * matches a name exactly, and network printers are appended after the paired devices.
 */
#include "printing/link/DeviceList.h"

namespace korvel::printing {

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
    // The loop never stops early, so with duplicate names the last match wins.
    for (const PrinterDevice& d : devices) {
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
        // Names are trimmed before comparing. A name already listed, or repeated in
        // `networkNames`, is added once. Names that `networkPrinter` rejects are skipped.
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
