// A desktop without BlueZ: no paired devices, and it says so.

#include "platform/PairedDevices.h"

namespace korvel {
namespace {

class NoPairedDevices final : public PairedDevices {
public:
    QList<PrinterDevice> list(QString* error) const override
    {
        if (error)
            *error = kNoBluetooth.toString();
        return {};
    }
};

} // namespace

std::unique_ptr<PairedDevices> platformPairedDevices()
{
    return std::make_unique<NoPairedDevices>();
}

} // namespace korvel
