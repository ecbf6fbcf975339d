#pragma once
// What a platform service needs declared in the Android manifest. Every
// service interface lists its own entries; platform/android/AndroidManifest.xml
// declares exactly their union (a test compares the two), so a service added
// or dropped cannot leave the manifest asking for too much or too little.

#include <QList>
#include <QString>

namespace korvel {

struct AndroidPermission {
    QString name;                  // "android.permission.CAMERA"
    int maxSdkVersion = 0;         // the last API level that needs it; 0 for all
    bool neverForLocation = false; // usesPermissionFlags="neverForLocation"

    friend bool operator==(const AndroidPermission&, const AndroidPermission&) = default;
};

// Talking to the company's server (and to network ticket printers).
QList<AndroidPermission> networkPermissions();

// Every entry of every platform service once, ordered by name, then by
// maxSdkVersion.
QList<AndroidPermission> allAndroidPermissions();

} // namespace korvel
