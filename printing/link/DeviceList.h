#pragma once
// The printer picker's list: the paired devices, then the network printers.

#include "platform/PrinterDevice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvel::printing {

// `ListarDispositivos`: the names of the devices, in order.
QStringList ListarDispositivos(const QList<PrinterDevice>& devices);
// `BuscarDispositivo`: the last device whose name is exactly `name`.
std::optional<PrinterDevice> BuscarDispositivo(const QList<PrinterDevice>& devices, const QString& name);
// The paired devices followed by the valid network printers not already listed.
QList<PrinterDevice> withNetworkPrinters(QList<PrinterDevice> paired, const QStringList& networkNames);

} // namespace korvel::printing
