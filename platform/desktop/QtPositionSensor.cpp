// The location sensor through Qt Positioning: the platform's default source,
// or a file of NMEA sentences replayed (tests, demonstrations).

#include "platform/PositionSensor.h"

#include <QFile>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QPointer>

#include <functional>

namespace korvel {
namespace {

// Wraps a Qt position source that the factory creates only when updates start; available() stays
// false until startUpdates() has run and the factory returned a source.
class QtPositionSensor final : public PositionSensor {
public:
    // Creates the source with the given parent; may return null (no sensor).
    using SourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;

    explicit QtPositionSensor(SourceFactory factory) : m_factory(std::move(factory)) {}

    bool available() const override { return m_source != nullptr; }

protected:
    void startUpdates() override
    {
        // An empty factory, or one returning null, leaves no source, so nothing is ever reported
        // and available() stays false.
        if (m_factory)
            m_source = m_factory(this);
        if (!m_source)
            return;
        // The sensor is the connection's context, so the lambda is dropped with it; positions
        // without a valid coordinate (no fix yet) are skipped.
        connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
            const QGeoCoordinate c = info.coordinate();
            if (c.isValid())
                report(c.latitude(), c.longitude());
        });
        m_source->startUpdates();
    }

private:
    SourceFactory m_factory;
    // Parented to the sensor by the factory, so deleted with it; QPointer reads null if the source
    // is deleted first.
    QPointer<QGeoPositionInfoSource> m_source;
};

} // namespace

std::unique_ptr<PositionSensor> nmeaPositionSensor(const QString& path)
{
    return std::make_unique<QtPositionSensor>([path](QObject* parent) -> QGeoPositionInfoSource* {
        // The file is opened only when updates start; an unreadable path yields no source, so the
        // sensor reports itself unavailable.
        auto* file = new QFile(path);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            return nullptr;
        }
        auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
        // Parenting the file to the source ties the file's lifetime to it.
        file->setParent(source);
        source->setDevice(file);
        return source;
    });
}

std::unique_ptr<PositionSensor> platformPositionSensor()
{
    // A non-empty variable replaces the platform source with the replayed file;
    // createDefaultSource may return null when no source exists.
    const QString nmea = qEnvironmentVariable("KORVEL_NMEA_FILE");
    if (!nmea.isEmpty())
        return nmeaPositionSensor(nmea);
    return std::make_unique<QtPositionSensor>(
        [](QObject* parent) { return QGeoPositionInfoSource::createDefaultSource(parent); });
}

} // namespace korvel
