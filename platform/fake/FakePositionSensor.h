#pragma once
// A location sensor for tests: positions are reported by hand.

#include "platform/PositionSensor.h"

namespace korvel {

class FakePositionSensor final : public PositionSensor {
public:
    explicit FakePositionSensor(bool available = true) : m_available(available) {}

    bool available() const override { return m_available; }
    // Reports a position as the sensor would; nothing before start() or without a sensor.
    void move(double latitude, double longitude)
    {
        if (started() && m_available)
            report(latitude, longitude);
    }

protected:
    void startUpdates() override {}

private:
    bool m_available;
};

} // namespace korvel
