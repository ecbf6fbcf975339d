/*
 * Runs the outbox on a thread of its own: run opens the store, then loops waiting on m_wakeup
 * until it is woken or handed jobs, and each round runs the queued jobs, one cycle of sends and a
 * publish. Callers on other threads only change flags, the held set and the job queue under
 * m_mutex, then notify. The worker copies what it needs under the lock and does store and network
 * work with the lock released. cycle takes the signed-in user's tryable orders through
 * advanceOrder and records whether the server was reached; run uses that to choose between the
 * settle wait and the probe wait.
 */
#include "offline/OutboxWorker.h"

#include "service/Ikorvel.h"

#include <QDateTime>

#include <chrono>

namespace korvel {

OutboxWorker::OutboxWorker(LocalDatabase database, Timing timing, QObject* parent)
    : QObject(parent), m_database(std::move(database)), m_timing(timing), m_service(std::make_unique<Ikorvel>())
{
    // Registering the entry types lets entriesChanged carry them across queued connections to
    // other threads.
    qRegisterMetaType<korvel::OutboxEntry>();
    qRegisterMetaType<QList<korvel::OutboxEntry>>();
    // The worker's own proxy takes the connect, receive and overall limits from Timing and keeps
    // its other limits as they were.
    CallLimits limits = m_service->limits();
    limits.connectTimeoutMs = timing.connectTimeoutMs;
    limits.receiveTimeoutMs = timing.receiveTimeoutMs;
    limits.deadlineMs = timing.deadlineMs;
    m_service->setLimits(limits);
}

OutboxWorker::~OutboxWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wakeup.notify_all();
    // Cancelling after m_stop is set makes a call in flight return, so the worker reaches its stop
    // check and join does not wait for the network.
    m_service->cancelCurrentCall();
    if (m_thread.joinable())
        m_thread.join();
}

void OutboxWorker::setPriceCheck(PriceCheck check)
{
    std::lock_guard lock(m_mutex);
    m_priceCheck = std::move(check);
}

void OutboxWorker::start()
{
    std::lock_guard lock(m_mutex);
    if (m_started)
        return;
    m_started = true;
    // waitIdle treats the worker as busy until run has opened the store and clears this.
    m_busy = true; // until the store is open
    m_thread = std::thread([this] { run(); });
}

void OutboxWorker::signIn(const OutboxCredentials& who, const QUrl& endpoint, const QString& server)
{
    {
        std::lock_guard lock(m_mutex);
        m_who = who;
        m_endpoint = endpoint;
        m_server = server;
        m_signedIn = true;
        // Makes the next round give the new endpoint to the proxy before any job or send runs.
        m_credentialsChanged = true;
        m_woken = true;
    }
    m_wakeup.notify_all();
}

void OutboxWorker::signOut()
{
    {
        std::lock_guard lock(m_mutex);
        m_signedIn = false;
        m_who = {};
        m_credentialsChanged = true;
        m_woken = true;
    }
    // Called after unlocking: a send in flight returns, and cycle sees m_signedIn false and ends
    // the pass.
    m_service->cancelCurrentCall();
    m_wakeup.notify_all();
}

void OutboxWorker::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
        m_unreachable = false; // asked by the user: try at once
        // Clearing the lost streak as well puts the next idle wait back on settleMs.
        m_lostStreak = 0;
    }
    m_wakeup.notify_all();
}

void OutboxWorker::hold(qint64 id)
{
    std::lock_guard lock(m_mutex);
    m_held.insert(id);
}

void OutboxWorker::release(qint64 id)
{
    {
        std::lock_guard lock(m_mutex);
        m_held.remove(id);
        m_woken = true;
    }
    m_wakeup.notify_all();
}

bool OutboxWorker::held(qint64 id) const
{
    std::lock_guard lock(m_mutex);
    return m_held.contains(id);
}

void OutboxWorker::post(std::function<void(Outbox&)> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wakeup.notify_all();
}

void OutboxWorker::sendChanges(qint64 id)
{
    // The job runs on the worker thread in posting order, and wake then starts a round at once
    // without first probing the server.
    post([id](Outbox& store) { store.sendChanges(id); });
    wake();
}

void OutboxWorker::retry(qint64 id)
{
    post([id](Outbox& store) { store.retry(id); });
    wake();
}

void OutboxWorker::cancel(qint64 id)
{
    post([id](Outbox& store) { store.cancel(id); });
    wake();
}

bool OutboxWorker::waitIdle(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // m_waiting is part of the predicate, so while orders wait for a retry this returns false on
    // time-out.
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return !m_busy && m_jobs.empty() && !m_woken && !m_waiting; });
}

void OutboxWorker::run()
{
    // The store is local to run, so it is opened and used only on the worker thread.
    Outbox store(m_database);
    try {
        store.ensureSchema();
        store.recoverInterrupted();
    } catch (const OutboxError& e) {
        emit failed(QString::fromStdString(e.what()));
    }
    std::unique_lock lock(m_mutex);
    m_busy = false;
    m_woken = true;
    while (!m_stop) {
        const bool due = m_woken || !m_jobs.empty();
        if (!due) {
            m_idle.notify_all();
            if (m_waiting) {
                // Example with the default Timing: after a pass that left orders waiting, the next
                // try comes 3000 ms later, or 20000 ms later while the server is unreachable or
                // after three passes in a row each lost an answer.
                const int ms = m_unreachable || m_lostStreak >= 3 ? m_timing.probeMs : m_timing.settleMs;
                m_wakeup.wait_for(lock, std::chrono::milliseconds(ms),
                                  [this] { return m_stop || m_woken || !m_jobs.empty(); });
                m_woken = true; // the probe is due
            } else {
                m_wakeup.wait(lock, [this] { return m_stop || m_woken || !m_jobs.empty(); });
            }
            continue;
        }
        m_woken = false;
        m_busy = true;
        std::deque<std::function<void(Outbox&)>> jobs;
        // Swapping takes every queued job at once; jobs posted while this round runs wait for the
        // next round.
        jobs.swap(m_jobs);
        const bool credentialsChanged = m_credentialsChanged;
        m_credentialsChanged = false;
        const QUrl endpoint = m_endpoint;
        // The lock is released for jobs, sends and publishing, so callers never block behind a
        // network call.
        lock.unlock();
        try {
            if (credentialsChanged && endpoint.isValid())
                m_service->setEndpoint(endpoint);
            for (auto& job : jobs)
                job(store);
            cycle(store);
            publish(store);
        } catch (const OutboxError& e) {
            emit failed(QString::fromStdString(e.what()));
        }
        lock.lock();
        m_busy = false;
    }
    m_idle.notify_all();
}

// Must run with m_mutex unlocked, because held() locks it for each entry.
void OutboxWorker::cycle(Outbox& store)
{
    OutboxCredentials who;
    QString server;
    PriceCheck priceCheck;
    bool wasUnreachable = false;
    {
        std::lock_guard lock(m_mutex);
        wasUnreachable = m_unreachable;
        // When signed out nothing waits, so run sleeps until it is woken.
        if (!m_signedIn) {
            m_waiting = false;
            return;
        }
        who = m_who;
        server = m_server;
        priceCheck = m_priceCheck;
    }
    const QDate today = QDate::currentDate();
    auto tryable = [](const OutboxEntry& e) {
        return e.state == OutboxState::Pending || e.state == OutboxState::Unknown;
    };
    QList<OutboxEntry> entries = store.entries(who.user, server, today);
    bool any = false;
    for (const OutboxEntry& e : entries)
        any = any || (tryable(e) && !held(e.id));
    // With no order to try, clearing m_waiting stops the timed retries.
    if (!any) {
        std::lock_guard lock(m_mutex);
        m_waiting = false;
        return;
    }
    bool unreachable = false;
    bool lost = false;
    // The probe runs only after a pass that found the server unreachable. A NotSent failure skips
    // the whole pass; any other outcome lets the orders be tried.
    if (wasUnreachable) {
        // A cheap call first: is the server back?
        try {
            QString msg;
            m_service->VerificaConexion(who.user, who.pass, msg);
        } catch (const ServiceError& e) {
            if (classifyFailure(e) == FailureOutcome::NotSent)
                unreachable = true;
        }
    }
    for (const OutboxEntry& listed : entries) {
        if (unreachable)
            break;
        {
            std::lock_guard lock(m_mutex);
            // Checked for each order, so a sign-out or a stop ends the pass between sends.
            if (m_stop || !m_signedIn)
                break;
            if (m_held.contains(listed.id))
                continue;
        }
        // Read again: the user or the order screen may have changed it.
        const std::optional<OutboxEntry> e = store.entry(listed.id);
        if (!e || !tryable(*e))
            continue;
        const OutboxPass pass = advanceOrder(*m_service, store, *e, who, today, QDateTime::currentMSecsSinceEpoch(),
                                             m_timing.settleMs, priceCheck);
        // Published after each order so the page follows the pass as it goes.
        publish(store);
        if (pass == OutboxPass::Unreachable)
            unreachable = true;
        if (pass == OutboxPass::Lost)
            lost = true;
    }
    bool waiting = false;
    // Listed again after the sends, since orders may have been sent, parked or dropped.
    for (const OutboxEntry& e : store.entries(who.user, server, today))
        waiting = waiting || (tryable(e) && !held(e.id));
    const bool changed = wasUnreachable != unreachable;
    {
        std::lock_guard lock(m_mutex);
        m_unreachable = unreachable;
        // The streak grows only over consecutive passes that each lost an answer; a pass without a
        // loss resets it to zero.
        m_lostStreak = lost ? m_lostStreak + 1 : 0;
        m_waiting = waiting;
    }
    // Emitted only when the state flips between reachable and unreachable.
    if (changed)
        emit reachableChanged(!unreachable);
}

void OutboxWorker::publish(Outbox& store)
{
    OutboxCredentials who;
    QString server;
    bool signedIn = false;
    {
        std::lock_guard lock(m_mutex);
        who = m_who;
        server = m_server;
        signedIn = m_signedIn;
    }
    // When signed out, the page gets an empty list.
    emit entriesChanged(signedIn ? store.entries(who.user, server, QDate::currentDate()) : QList<OutboxEntry>{});
}

} // namespace korvel
