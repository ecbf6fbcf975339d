// Paired devices from BlueZ over the system D-Bus: Qt 6 has no call that
// lists them. GetManagedObjects on org.bluez returns every object with its
// interfaces and properties; the paired Device1 objects are the printers the
// picker offers, in BlueZ's object path order.

#include "printing/link/PairedDevices.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>

#include <mutex>

namespace korvel::printing {
namespace {

using InterfaceList = QMap<QString, QVariantMap>;
using ManagedObjectList = QMap<QDBusObjectPath, InterfaceList>;

// The D-Bus call blocks the calling thread for up to five seconds.
constexpr int kCallTimeoutMs = 5000;
// More paired devices than any phone keeps; a larger answer is cut here.
constexpr int kMaxDevices = 256;

class BluezPairedDevices final : public PairedDevices {
public:
    QList<PrinterDevice> list(QString* error) const override
    {
        // Registers the nested map types once per process, and `call_once` keeps this safe when
        // listings run on several threads. Without it, the reply could not be demarshalled into
        // `ManagedObjectList`.
        static std::once_flag registered;
        std::call_once(registered, [] {
            qDBusRegisterMetaType<InterfaceList>();
            qDBusRegisterMetaType<ManagedObjectList>();
        });

        QDBusConnection bus = QDBusConnection::systemBus();
        // Without a system bus the error text carries the bus's last error and the list is empty.
        // `error` may be null, and it is left untouched on success.
        if (!bus.isConnected()) {
            if (error)
                *error = QObject::tr("Bluetooth no disponible: %1").arg(bus.lastError().message());
            return {};
        }
        // Asks BlueZ's object manager at the root path for all of its objects in one call.
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                           QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                           QStringLiteral("GetManagedObjects"));
        const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
        // An error reply, a timeout, or a reply with no arguments all report BlueZ's error message
        // and an empty list.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            if (error)
                *error = QObject::tr("Bluetooth no disponible: %1").arg(reply.errorMessage());
            return {};
        }
        const QVariant first = reply.arguments().constFirst();
        // The object tree arrives as a `QDBusArgument` that still has to be demarshalled.
        if (!first.canConvert<QDBusArgument>()) {
            if (error)
                *error = QObject::tr("Respuesta de Bluetooth no válida");
            return {};
        }
        ManagedObjectList objects;
        // `QMap` is keyed by `QDBusObjectPath`, so the loop below visits objects in path order.
        qvariant_cast<QDBusArgument>(first) >> objects;

        QList<PrinterDevice> devices;
        // Listing stops once 256 devices are collected, and any further objects are ignored.
        for (auto it = objects.cbegin(); it != objects.cend() && devices.size() < kMaxDevices; ++it) {
            // Objects without a Device1 interface, such as adapters, are skipped.
            const auto device = it->constFind(QStringLiteral("org.bluez.Device1"));
            if (device == it->cend())
                continue;
            // A device without a Paired property reads as false and is skipped.
            if (!device->value(QStringLiteral("Paired")).toBool())
                continue;
            PrinterDevice d;
            d.kind = PrinterDevice::Kind::Bluetooth;
            d.address = device->value(QStringLiteral("Address")).toString();
            // The name falls back from Alias to Name to the address, so the picker shows a blank
            // entry only when all three are empty.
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

// Each call returns a new object with no shared state beyond the one-time type registration.
std::unique_ptr<PairedDevices> platformPairedDevices()
{
    return std::make_unique<BluezPairedDevices>();
}

} // namespace korvel::printing
