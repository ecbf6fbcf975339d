#pragma once
// Where the paired Bluetooth printers come from. list() may block (a D-Bus
// call on Linux), so it runs off the UI thread; it never throws: without an
// adapter or a Bluetooth service it returns nothing and says why in words a
// user understands (kNoBluetooth).

#include "platform/AndroidPermission.h"
#include "platform/PrinterDevice.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace korvel {

inline constexpr QStringView kNoBluetooth = u"Bluetooth no disponible en este equipo";

class PairedDevices {
public:
    virtual ~PairedDevices() = default;

    // Reading the list of bonded devices.
    static QList<AndroidPermission> androidPermissions();

    virtual QList<PrinterDevice> list(QString* error = nullptr) const = 0;
};

// This device's paired devices: on Linux BlueZ's org.bluez Device1 objects
// whose Paired property is true, named by their Alias (the name BlueZ shows);
// elsewhere none, with kNoBluetooth.
std::unique_ptr<PairedDevices> platformPairedDevices();

} // namespace korvel
