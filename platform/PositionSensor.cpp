/*
 * Keeps the last valid position from a sensor subclass and announces each one; start() switches
 * updates on only once.
 */
#include "platform/PositionSensor.h"

#include <cmath>

namespace korvel {

QList<AndroidPermission> PositionSensor::androidPermissions()
{
    return {{QStringLiteral("android.permission.ACCESS_FINE_LOCATION")},
            {QStringLiteral("android.permission.ACCESS_COARSE_LOCATION")}};
}

void PositionSensor::start()
{
    // Later calls return here, so startUpdates() runs once.
    if (m_started)
        return;
    m_started = true;
    startUpdates();
}

void PositionSensor::report(double latitude, double longitude)
{
    // For example 91, 0 or a NaN is dropped silently, and the last position stays.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90.0
        || std::fabs(longitude) > 180.0)
        return;
    m_latitude = latitude;
    m_longitude = longitude;
    emit positionChanged(latitude, longitude);
}

} // namespace korvel
