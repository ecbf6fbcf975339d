#pragma once
// The app's own version: the VERSION of the project in CMakeLists.txt, and
// nowhere else.

#include <QString>

namespace korvel {

// For example "2.0.192".
QString appVersion();
// The same as a build number of the service: major × 10000 + minor × 1000 +
// patch (2.0.192: 20192). A service older than this lacks some of the app's features.
int appBuildNumber();

} // namespace korvel
