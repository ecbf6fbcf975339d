// The Android manifest entries of every platform service, in one place so the
// union is easy to read next to platform/android/AndroidManifest.xml.

#include "platform/AndroidPermission.h"
#include "platform/CameraFrames.h"
#include "platform/PairedDevices.h"
#include "platform/PlatformActions.h"
#include "platform/PositionSensor.h"
#include "platform/PrinterLink.h"

#include <algorithm>

namespace korvel {
namespace {

QString permission(const char* name)
{
    return QStringLiteral("android.permission.") + QLatin1String(name);
}

// Up to Android 11 (API 30) Bluetooth had two install-time permissions.
constexpr int kLastLegacyBluetoothApi = 30;

} // namespace

QList<AndroidPermission> networkPermissions()
{
    return {{permission("INTERNET")}};
}

QList<AndroidPermission> PrinterLink::androidPermissions()
{
    // Android 12+: connecting needs BLUETOOTH_CONNECT; cancelling a running
    // discovery before the connection (Android's advice, and what Qt's
    // Bluetooth permission asks with it) needs BLUETOOTH_SCAN, declared
    // without deriving a location. Older systems: BLUETOOTH and BLUETOOTH_ADMIN.
    return {{permission("BLUETOOTH_CONNECT")},
            {permission("BLUETOOTH_SCAN"), 0, true},
            {permission("BLUETOOTH"), kLastLegacyBluetoothApi},
            {permission("BLUETOOTH_ADMIN"), kLastLegacyBluetoothApi},
            {permission("INTERNET")}};
}

QList<AndroidPermission> PairedDevices::androidPermissions()
{
    // The bonded devices are read without any discovery.
    return {{permission("BLUETOOTH_CONNECT")}, {permission("BLUETOOTH"), kLastLegacyBluetoothApi}};
}

QList<AndroidPermission> CameraFrames::androidPermissions()
{
    return {{permission("CAMERA")}};
}

QList<AndroidPermission> allAndroidPermissions()
{
    QList<AndroidPermission> all;
    for (const QList<AndroidPermission>& service :
         {networkPermissions(), PrinterLink::androidPermissions(), PairedDevices::androidPermissions(),
          CameraFrames::androidPermissions(), PositionSensor::androidPermissions(),
          PlatformActions::androidPermissions()}) {
        for (const AndroidPermission& p : service) {
            if (!all.contains(p))
                all.append(p);
        }
    }
    std::sort(all.begin(), all.end(), [](const AndroidPermission& a, const AndroidPermission& b) {
        return a.name != b.name ? a.name < b.name : a.maxSdkVersion < b.maxSdkVersion;
    });
    return all;
}

} // namespace korvel
