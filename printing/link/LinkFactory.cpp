/*
 * Maps a device kind to a new link: Bluetooth and file links take the address, TCP takes the
 * address and port. The link is returned without a parent, and an unknown kind returns `nullptr`.
 */
#include "printing/link/BluetoothLink.h"
#include "printing/link/FileLink.h"
#include "printing/link/TcpLink.h"

namespace korvel::printing {

LinkFactory defaultLinkFactory()
{
    return [](const PrinterDevice& device) -> PrinterLink* {
        switch (device.kind) {
        case PrinterDevice::Kind::Bluetooth: return new BluetoothLink(device.address);
        case PrinterDevice::Kind::Tcp: return new TcpLink(device.address, device.port);
        case PrinterDevice::Kind::File: return new FileLink(device.address);
        }
        return nullptr;
    };
}

} // namespace korvel::printing
