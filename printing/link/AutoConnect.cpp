/*
 * Runs the two-phase printer auto-connect on an injected timer. Each tick first disables the
 * timer, so a phase runs once per arming. Phase 0 lists devices on a thread-pool thread, then on
 * the UI thread refreshes the list and re-arms for phase 99. Phase 99 hands off to
 * `connectPrinter` and returns to phase 0 without re-arming. A generation counter bumped by
 * `start` and `stop` makes a listing that ends after either call only hide the dialog.
 */
#include "printing/link/AutoConnect.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace korvel::printing {
namespace {

// Forwards each `QTimer` timeout to `onTick` only when it is set, so clearing `onTick` silences
// the timer even if it fires.
class QtBlueTimer final : public BlueTimer {
public:
    explicit QtBlueTimer(int intervalMs)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (onTick)
                onTick();
        });
    }
    void setEnabled(bool enabled) override
    {
        if (enabled)
            m_timer.start();
        else
            m_timer.stop();
    }
    bool isEnabled() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<BlueTimer> makeBlueTimer(int intervalMs)
{
    return std::make_unique<QtBlueTimer>(intervalMs);
}

AutoConnect::AutoConnect(AutoConnectSteps steps, std::unique_ptr<BlueTimer> timer, QObject* parent)
    : QObject(parent), m_steps(std::move(steps)), m_timer(std::move(timer))
{
    m_timer->onTick = [this] { TimerBlueTimer(); };
}

AutoConnect::~AutoConnect()
{
    // Clearing the callback before stopping keeps any tick from reaching this object while its
    // members are destroyed.
    m_timer->onTick = nullptr;
    m_timer->setEnabled(false);
}

void AutoConnect::start()
{
    m_stopped = false;
    // The bump makes a listing still running from an earlier `start` see a stale generation and
    // discard its result.
    ++m_generation;
    m_tag = kListingPhase;
    m_timer->setEnabled(true);
}

void AutoConnect::stop()
{
    m_stopped = true;
    ++m_generation;
    m_timer->setEnabled(false);
}

void AutoConnect::TimerBlueTimer()
{
    // Without this the repeating timer would tick again during the listing or the connect.
    m_timer->setEnabled(false);
    if (m_tag == kConnectPhase) {
        // The tag returns to phase 0 before the connect, so a later `start` or tick begins with
        // listing.
        m_tag = kListingPhase;
        // Through the `QPointer`, a `done` that arrives after this object is destroyed does
        // nothing.
        QPointer<AutoConnect> self(this);
        m_steps.connectPrinter([self] {
            if (!self)
                return;
            self->m_steps.hideActivityAndBusy();
            emit self->finished();
        });
        return;
    }
    // `m_listing` also catches this object's own listing when it is still running.
    if (m_listing || m_steps.activityShown()) {
        // Another background operation is showing its dialog: this attempt is dropped.
        emit finished();
        return;
    }
    m_steps.showActivity(tr("Impresoras Bluetooth"));
    m_steps.showBusy(tr("Recuperando Impresoras"));
    m_listing = true;
    const quint64 generation = m_generation;
    // The watcher is parented to this object and deletes itself with `deleteLater` once the
    // listing ends.
    auto* watcher = new QFutureWatcher<QList<PrinterDevice>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        m_listing = false;
        // A stop or restart since this listing began only hides the dialog; the devices are
        // dropped and the timer stays off.
        if (m_stopped || generation != m_generation) {
            m_steps.hideActivityAndBusy();
            return;
        }
        // Whatever happened before, the connect phase follows.
        const QList<PrinterDevice> devices =
            watcher->future().resultCount() > 0 ? watcher->result() : QList<PrinterDevice>{};
        m_steps.refreshList(devices);
        m_steps.setActivityMessage(tr("Conectando Impresora"));
        m_tag = kConnectPhase;
        m_timer->setEnabled(true);
    });
    // Captures a copy of the function so the worker thread never touches `m_steps`. A missing
    // function or a thrown exception yields an empty list.
    auto list = m_steps.listDevices;
    watcher->setFuture(QtConcurrent::run([list]() -> QList<PrinterDevice> {
        try {
            return list ? list() : QList<PrinterDevice>{};
        } catch (...) {
            return {};
        }
    }));
}

} // namespace korvel::printing
