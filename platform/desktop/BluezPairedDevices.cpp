// Paired devices on Linux, from BlueZ over the system D-Bus (Qt 6 has no call
// that lists them). GetManagedObjects on org.bluez returns every object with its
// interfaces and properties; the paired Device1 objects are the printers the
// picker offers, in BlueZ's object path order.

#include "platform/PairedDevices.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QMap>
#include <QVariantMap>

#include <mutex>

namespace korvel {
namespace {

Q_LOGGING_CATEGORY(lcBluez, "korvel.platform.bluetooth")

using InterfaceList = QMap<QString, QVariantMap>;
using ManagedObjectList = QMap<QDBusObjectPath, InterfaceList>;

constexpr int kCallTimeoutMs = 5000;
// More paired devices than any phone keeps; a larger answer is cut here.
constexpr int kMaxDevices = 256;

class BluezPairedDevices final : public PairedDevices {
public:
    QList<PrinterDevice> list(QString* error) const override
    {
        static std::once_flag registered;
        std::call_once(registered, [] {
            qDBusRegisterMetaType<InterfaceList>();
            qDBusRegisterMetaType<ManagedObjectList>();
        });

        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            // No system bus ("Failed to connect to socket /run/dbus/..."): that
            // text is for the log, the user learns there is no Bluetooth.
            qCInfo(lcBluez) << "system bus:" << bus.lastError().message();
            if (error)
                *error = kNoBluetooth.toString();
            return {};
        }
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                           QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                           QStringLiteral("GetManagedObjects"));
        const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // Typically no bluetoothd (org.bluez is not on the bus).
            qCInfo(lcBluez) << "org.bluez:" << reply.errorName() << reply.errorMessage();
            if (error)
                *error = kNoBluetooth.toString();
            return {};
        }
        const QVariant first = reply.arguments().constFirst();
        if (!first.canConvert<QDBusArgument>()) {
            qCInfo(lcBluez) << "org.bluez: unexpected answer" << first.typeName();
            if (error)
                *error = kNoBluetooth.toString();
            return {};
        }
        ManagedObjectList objects;
        qvariant_cast<QDBusArgument>(first) >> objects;

        QList<PrinterDevice> devices;
        for (auto it = objects.cbegin(); it != objects.cend() && devices.size() < kMaxDevices; ++it) {
            const auto device = it->constFind(QStringLiteral("org.bluez.Device1"));
            if (device == it->cend())
                continue;
            if (!device->value(QStringLiteral("Paired")).toBool())
                continue;
            PrinterDevice d;
            d.kind = PrinterDevice::Kind::Bluetooth;
            d.address = device->value(QStringLiteral("Address")).toString();
            d.name = device->value(QStringLiteral("Alias")).toString();
            if (d.name.isEmpty())
                d.name = device->value(QStringLiteral("Name")).toString();
            if (d.name.isEmpty())
                d.name = d.address;
            devices.append(d);
        }
        return devices;
    }
};

} // namespace

std::unique_ptr<PairedDevices> platformPairedDevices()
{
    return std::make_unique<BluezPairedDevices>();
}

} // namespace korvel
