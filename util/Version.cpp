/*
 * Builds the app's version text and its numeric build number from the major, minor and patch
 * macros, and stops compilation when any of them is undefined.
 */
#include "util/Version.h"

#if !defined(KORVEL_VERSION_MAJOR) || !defined(KORVEL_VERSION_MINOR) || !defined(KORVEL_VERSION_PATCH)
#error "CMake passes the project's version to this file"
#endif

namespace korvel {

QString appVersion()
{
    return QStringLiteral("%1.%2.%3").arg(KORVEL_VERSION_MAJOR).arg(KORVEL_VERSION_MINOR).arg(KORVEL_VERSION_PATCH);
}

int appBuildNumber()
{
    return KORVEL_VERSION_MAJOR * 10000 + KORVEL_VERSION_MINOR * 1000 + KORVEL_VERSION_PATCH;
}

} // namespace korvel
