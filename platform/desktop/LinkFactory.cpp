/*
 * Chooses the desktop link class from the device kind; the returned object is created without a
 * parent.
 */
#include "platform/desktop/BluetoothLink.h"
#include "platform/desktop/FileLink.h"
#include "platform/desktop/TcpLink.h"

namespace korvel {

LinkFactory platformLinkFactory()
{
    return [](const PrinterDevice& device) -> PrinterLink* {
        switch (device.kind) {
        case PrinterDevice::Kind::Bluetooth: return new BluetoothLink(device.address);
        case PrinterDevice::Kind::Tcp: return new TcpLink(device.address, device.port);
        case PrinterDevice::Kind::File: return new FileLink(device.address);
        }
        // Reached only for a kind value outside the three enumerators.
        return nullptr;
    };
}

} // namespace korvel
