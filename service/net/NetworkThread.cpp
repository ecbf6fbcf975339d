/*
 * Runs an engine that owns the QNetworkAccessManager on a dedicated thread; other threads reach it
 * only through the shared Link, whose mutex-guarded engine pointer is cleared when the engine
 * dies. submit creates a PendingCall, keeps a weak reference to it in the Link, and posts start,
 * which gives the call its own ReplyWatcher. An abort posts back to the engine and finds the
 * watcher by call pointer.
 */
#include "service/net/NetworkThread.h"

#include "service/net/ReplyWatcher.h"

#include <QNetworkAccessManager>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace korvel {
namespace {

// Lives on the network thread: the manager, and a watcher per request in flight.
class NetworkEngine : public QObject {
public:
    NetworkEngine(QList<QSslCertificate> extraAuthorities, std::shared_ptr<NetworkThread::Link> link)
        : m_extraAuthorities(std::move(extraAuthorities)), m_link(std::move(link))
    {}
    ~NetworkEngine() override;

    void start(const std::shared_ptr<PendingCall>& call)
    {
        if (call->isDone())
            return; // abandoned before it reached this thread
        // Created on first use, inside work that runs on the network thread.
        if (!m_manager)
            m_manager = new QNetworkAccessManager(this);
        auto* watcher = new ReplyWatcher(
            *m_manager, call, m_extraAuthorities,
            [this](ReplyWatcher* w) {
                // The map entry is erased before deletion is deferred, so a later abort for the
                // same call finds nothing to act on.
                m_watchers.erase(w->call());
                w->deleteLater();
            },
            this);
        m_watchers.emplace(call.get(), watcher);
    }

    void abort(PendingCall* call)
    {
        // A call with no watcher is ignored; it may already have finished and removed itself.
        if (auto it = m_watchers.find(call); it != m_watchers.end())
            it->second->abandon();
    }

private:
    QList<QSslCertificate> m_extraAuthorities;
    std::shared_ptr<NetworkThread::Link> m_link;
    QNetworkAccessManager* m_manager = nullptr;
    std::unordered_map<PendingCall*, ReplyWatcher*> m_watchers;
};

} // namespace

struct NetworkThread::Link {
    std::mutex mutex;
    NetworkEngine* engine = nullptr;               // null once the engine is gone
    std::vector<std::weak_ptr<PendingCall>> calls; // submitted, so a stop can end them all

    // Runs `work` on the network thread; false once it has stopped. Events
    // posted to an engine that is deleted before they run are dropped by Qt.
    bool post(std::function<void(NetworkEngine&)> work)
    {
        std::lock_guard lock(mutex);
        if (!engine)
            return false;
        NetworkEngine* e = engine;
        QMetaObject::invokeMethod(
            e, [e, work = std::move(work)] { work(*e); }, Qt::QueuedConnection);
        return true;
    }
};

NetworkEngine::~NetworkEngine()
{
    {
        // Cleared first, so post refuses new work while the remaining watchers are being ended.
        std::lock_guard lock(m_link->mutex);
        m_link->engine = nullptr;
    }
    // Moved out before the loop, so any erase from m_watchers during it touches the emptied map,
    // not the one being walked.
    auto watchers = std::move(m_watchers);
    m_watchers.clear();
    for (auto& [call, watcher] : watchers) {
        call->fail(cancelledError());
        delete watcher;
    }
    delete m_manager;
}

NetworkThread::NetworkThread(QList<QSslCertificate> extraAuthorities) : m_link(std::make_shared<Link>())
{
    auto* engine = new NetworkEngine(std::move(extraAuthorities), m_link);
    engine->moveToThread(&m_thread);
    m_link->engine = engine;
    m_thread.setObjectName(QStringLiteral("korvel-network"));
    m_thread.start();
}

NetworkThread::~NetworkThread()
{
    NetworkEngine* engine = nullptr;
    {
        std::lock_guard lock(m_link->mutex);
        engine = m_link->engine;
    }
    if (engine) {
        // A blocking queued call made from the network thread itself would wait on its own event
        // loop, so that case deletes directly.
        if (QThread::currentThread() == &m_thread)
            delete engine;
        else
            QMetaObject::invokeMethod(
                engine, [engine] { delete engine; }, Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
    // Calls submitted but not yet started when the engine went.
    std::lock_guard lock(m_link->mutex);
    // Calls that already ended are unaffected, because fail returns false once a reply or error is
    // set.
    for (const auto& weak : m_link->calls)
        if (auto call = weak.lock())
            call->fail(cancelledError());
}

std::shared_ptr<PendingCall> NetworkThread::submit(HttpRequest request)
{
    auto call = std::make_shared<PendingCall>(std::move(request));
    // The abort holds the call only weakly, so the call storing its own abort does not keep itself
    // alive; a released call is skipped.
    call->setAbort([link = m_link, weak = std::weak_ptr<PendingCall>(call)] {
        link->post([weak](NetworkEngine& e) {
            if (auto c = weak.lock())
                e.abort(c.get());
        });
    });
    {
        std::lock_guard lock(m_link->mutex);
        // Expired entries are pruned on each submit, so the list does not grow with finished
        // calls.
        std::erase_if(m_link->calls, [](const std::weak_ptr<PendingCall>& c) { return c.expired(); });
        m_link->calls.push_back(call);
    }
    // When the engine is already gone, the call ends at once as cancelled instead of leaving its
    // waiter until timeout.
    if (!m_link->post([call](NetworkEngine& e) { e.start(call); }))
        call->fail(cancelledError());
    return call;
}

} // namespace korvel
