#pragma once
// The device's location sensor. start() turns it on (once; later calls do
// nothing); every valid position it reports replaces the last one. Until one
// arrives, and where the device has no sensor, the position is 0, 0.

#include "platform/AndroidPermission.h"

#include <QObject>
#include <QString>

#include <memory>

namespace korvel {

class PositionSensor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A precise fix (fine location; Android asks for coarse with it).
    static QList<AndroidPermission> androidPermissions();

    void start();
    bool started() const { return m_started; }
    // The device has a sensor this build can read (known once started).
    virtual bool available() const = 0;

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }

signals:
    void positionChanged(double latitude, double longitude);

protected:
    virtual void startUpdates() = 0;
    // A position from the sensor; one that is not finite or out of range is ignored.
    void report(double latitude, double longitude);

private:
    bool m_started = false;
    double m_latitude = 0;
    double m_longitude = 0;
};

// This device's sensor, or, when the environment variable KORVEL_NMEA_FILE
// names a file of NMEA sentences, that file replayed.
std::unique_ptr<PositionSensor> platformPositionSensor();
// A file of NMEA sentences (GGA/RMC) replayed at the pace of its time stamps;
// unavailable when the file cannot be read.
std::unique_ptr<PositionSensor> nmeaPositionSensor(const QString& path);

} // namespace korvel
