/*
 * Wraps a Qt position source made by a factory, turns it on at most once, and keeps the last valid
 * coordinate it reported. `fromEnvironment` picks the factory: an NMEA file replayed when the
 * variable names one, else the platform default. Sources are parented to the sensor, so they go
 * away with it.
 */
#include "deliveries/PositionSensor.h"

#include <QFile>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

#include <cmath>

namespace korvel {

PositionSensor::PositionSensor(SourceFactory factory, QObject* parent) : QObject(parent), m_factory(std::move(factory))
{}

PositionSensor::~PositionSensor() = default;

PositionSensor::SourceFactory PositionSensor::fromEnvironment()
{
    const QString nmea = qEnvironmentVariable("KORVEL_NMEA_FILE");
    // An unset or empty variable falls back to the platform's default source.
    if (!nmea.isEmpty())
        return nmeaFile(nmea);
    return [](QObject* parent) { return QGeoPositionInfoSource::createDefaultSource(parent); };
}

PositionSensor::SourceFactory PositionSensor::nmeaFile(const QString& path)
{
    return [path](QObject* parent) -> QGeoPositionInfoSource* {
        auto* file = new QFile(path);
        // An unreadable file gives no source; `start` then leaves the sensor unavailable at 0, 0.
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            return nullptr;
        }
        auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
        // The file is owned by the source and deleted with it.
        file->setParent(source);
        source->setDevice(file);
        return source;
    };
}

void PositionSensor::start()
{
    if (m_started)
        return;
    // The flag is set before the source is made, so a factory that gave null is not tried again.
    m_started = true;
    if (m_factory)
        m_source = m_factory(this);
    if (!m_source)
        return;
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &PositionSensor::LocationSensor1LocationChanged);
    m_source->startUpdates();
}

void PositionSensor::LocationSensor1LocationChanged(const QGeoPositionInfo& info)
{
    const QGeoCoordinate c = info.coordinate();
    // Invalid or non-finite readings are dropped; the last good position stays.
    if (!c.isValid() || !std::isfinite(c.latitude()) || !std::isfinite(c.longitude()))
        return;
    m_latitude = c.latitude();
    m_longitude = c.longitude();
    emit positionChanged(m_latitude, m_longitude);
}

} // namespace korvel
