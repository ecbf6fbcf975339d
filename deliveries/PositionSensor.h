#pragma once
// The device's position for the delivery (`CurrentLocation`): the location
// sensor is turned on at the first delivery search and stays on; every
// position it reports replaces the last one. Until one arrives, and where the
// device has no sensor, the position is 0, 0.

#include <QGeoPositionInfo>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include <QGeoPositionInfoSource>

namespace korvel {

class PositionSensor : public QObject {
    Q_OBJECT

public:
    // Creates the platform's source with the given parent; may return null
    // (no sensor).
    using SourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;

    explicit PositionSensor(SourceFactory factory, QObject* parent = nullptr);
    ~PositionSensor() override;

    // The platform's default source, or, when the environment variable
    // KORVEL_NMEA_FILE names a file of NMEA sentences, that file replayed.
    static SourceFactory fromEnvironment();
    // A file of NMEA sentences (GGA/RMC) replayed at the pace of its time stamps.
    static SourceFactory nmeaFile(const QString& path);

    // Turns the sensor on (once; later calls do nothing).
    void start();
    bool started() const { return m_started; }
    bool available() const { return m_source != nullptr; }

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }

signals:
    // `LocationSensor1LocationChanged`
    void positionChanged(double latitude, double longitude);

private:
    void LocationSensor1LocationChanged(const QGeoPositionInfo& info);

    SourceFactory m_factory;
    QPointer<QGeoPositionInfoSource> m_source;
    bool m_started = false;
    double m_latitude = 0;
    double m_longitude = 0;
};

} // namespace korvel
