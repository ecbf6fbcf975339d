/*
 * Runs one worker thread over a queue of jobs guarded by a mutex. save and removeMarker push jobs
 * under m_mutex and wake the worker through m_wake. run pops one job at a time and performs it on
 * the DraftStore with the lock released. waitIdle and markerExpected read m_queue and m_working
 * under the same lock, and m_idle is signalled whenever the worker finds the queue empty after a
 * job.
 */
#include "orders/DraftAutosave.h"

#include <QMetaObject>

#include <chrono>

namespace korvel {

// m_thread is declared after every other member, so it starts only once the mutex, the condition
// variables and the queue already exist.
DraftAutosave::DraftAutosave(std::shared_ptr<DraftStore> store, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_thread([this] { run(); })
{}

DraftAutosave::~DraftAutosave()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DraftAutosave::save(const TPedido& order, const QList<CataloguePrice>& pricedOffline)
{
    {
        const std::lock_guard lock(m_mutex);
        m_lastIsRemoval = false;
        // Only a trailing Content is overwritten; after a RemoveMarker a new Content is appended,
        // so a save after a removal still writes, after it.
        if (!m_queue.empty() && std::holds_alternative<Content>(m_queue.back()))
            m_queue.back() = Content{order, pricedOffline};
        else
            m_queue.emplace_back(Content{order, pricedOffline});
    }
    m_wake.notify_one();
}

void DraftAutosave::removeMarker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_lastIsRemoval = true;
        m_queue.clear(); // writes not started belong to the draft being dropped
        m_queue.emplace_back(RemoveMarker{});
    }
    m_wake.notify_one();
}

bool DraftAutosave::waitIdle(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_queue.empty() && !m_working; });
}

std::optional<bool> DraftAutosave::markerExpected() const
{
    const std::lock_guard lock(m_mutex);
    // Nothing pending and nothing running means idle; m_lastIsRemoval no longer matters then.
    if (m_queue.empty() && !m_working)
        return std::nullopt;
    return !m_lastIsRemoval;
}

int DraftAutosave::written() const
{
    const std::lock_guard lock(m_mutex);
    return m_written;
}

void DraftAutosave::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // An empty queue after waking can only mean m_stop, so the destructor's join first drains
        // every queued job.
        if (m_queue.empty())
            return; // stopping, and everything asked for is written
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_working = true;
        // The store is called without m_mutex, so save and removeMarker can queue or replace jobs
        // while a write runs.
        lock.unlock();
        QList<DraftStore::Problem> problems;
        if (const Content* content = std::get_if<Content>(&job))
            problems = m_store->save(content->order, content->pricedOffline);
        else
            m_store->removeMarker();
        for (const DraftStore::Problem& p : problems)
            QMetaObject::invokeMethod(
                this, [this, p] { emit failed(p.title, p.text); }, Qt::QueuedConnection);
        lock.lock();
        m_working = false;
        if (std::holds_alternative<Content>(job))
            ++m_written;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

} // namespace korvel
