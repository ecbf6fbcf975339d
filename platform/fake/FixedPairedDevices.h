#pragma once
// Paired devices for tests: a fixed list, or none with a reason.

#include "platform/PairedDevices.h"

namespace korvel {

class FixedPairedDevices final : public PairedDevices {
public:
    explicit FixedPairedDevices(QList<PrinterDevice> devices = {}, QString error = {})
        : m_devices(std::move(devices)), m_error(std::move(error))
    {}
    QList<PrinterDevice> list(QString* error = nullptr) const override
    {
        if (error)
            *error = m_error;
        return m_devices;
    }

private:
    QList<PrinterDevice> m_devices;
    QString m_error;
};

} // namespace korvel
