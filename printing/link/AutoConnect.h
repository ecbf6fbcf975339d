#pragma once
// The printer auto-connect after login (`TimerBlueTimer`), in two phases one
// timer interval apart. Phase 0: unless another background operation shows
// the activity dialog (then the attempt is dropped), show "Impresoras
// Bluetooth" and the busy overlay "Recuperando Impresoras", list the paired
// devices on a background thread, refresh the device list with them, set
// "Conectando Impresora", and arm the timer for phase 99. Phase 99: connect
// the selected printer as "Conectar" does, then hide the dialog and overlay.
// The timer, the device list and every screen step are injected.

#include "platform/PrinterDevice.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace korvel::printing {

// `TimerBlue`: a one-second timer whose tick runs TimerBlueTimer.
class BlueTimer {
public:
    virtual ~BlueTimer() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    std::function<void()> onTick;
};
std::unique_ptr<BlueTimer> makeBlueTimer(int intervalMs = 1000);

struct AutoConnectSteps {
    // The platform activity dialog is showing (another background operation runs).
    std::function<bool()> activityShown;
    // Sets the dialog's message and shows it.
    std::function<void(const QString&)> showActivity;
    // Shows the busy overlay with its activity message.
    std::function<void(const QString&)> showBusy;
    std::function<void(const QString&)> setActivityMessage;
    std::function<void()> hideActivityAndBusy;
    // Lists the devices; runs on a background thread.
    std::function<QList<PrinterDevice>()> listDevices;
    // The device list refresh with that list (UI thread).
    std::function<void(const QList<PrinterDevice>&)> refreshList;
    // Connects the selected printer as "Conectar" started by code; calls done when it is over.
    std::function<void(std::function<void()> done)> connectPrinter;
};

class AutoConnect : public QObject {
    Q_OBJECT

public:
    static constexpr int kListingPhase = 0;
    static constexpr int kConnectPhase = 99;

    explicit AutoConnect(AutoConnectSteps steps, std::unique_ptr<BlueTimer> timer = makeBlueTimer(),
                         QObject* parent = nullptr);
    ~AutoConnect() override;

    // After a login with "Auto conectar al iniciar sesión" on: phase 0, timer on.
    void start();
    // Nothing more happens (logout, exit); a listing under way is ignored.
    void stop();

    void TimerBlueTimer();

    int tag() const { return m_tag; }
    bool timerEnabled() const { return m_timer->isEnabled(); }
    bool listing() const { return m_listing; }

signals:
    // The connect phase has run (or the attempt was dropped).
    void finished();

private:
    AutoConnectSteps m_steps;
    std::unique_ptr<BlueTimer> m_timer;
    int m_tag = kListingPhase;
    bool m_listing = false;
    bool m_stopped = false;
    quint64 m_generation = 0;
};

} // namespace korvel::printing
