#pragma once
// Where the paired Bluetooth printers come from. list() blocks (a D-Bus call
// on Linux), so it runs off the UI thread; it never throws: without an
// adapter or a Bluetooth service it returns nothing and says why.

#include "printing/link/PrinterDevice.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace korvel::printing {

class PairedDevices {
public:
    virtual ~PairedDevices() = default;
    virtual QList<PrinterDevice> list(QString* error = nullptr) const = 0;
};

// The platform's paired devices: on Linux BlueZ's org.bluez Device1 objects
// whose Paired property is true, named by their Alias (the name BlueZ shows).
std::unique_ptr<PairedDevices> platformPairedDevices();

// A fixed list (tests, or a platform without Bluetooth).
class FixedPairedDevices final : public PairedDevices {
public:
    explicit FixedPairedDevices(QList<PrinterDevice> devices = {}) : m_devices(std::move(devices)) {}
    QList<PrinterDevice> list(QString* = nullptr) const override { return m_devices; }

private:
    QList<PrinterDevice> m_devices;
};

} // namespace korvel::printing
