#pragma once
// Sends the outbox's orders, one at a time, on a thread of its own with a
// proxy of its own (the screens' calls never wait behind it). It works for
// the signed-in user only, on that user's orders for that server: it starts
// when woken (a new order, "Enviar pendientes", a sign-in with orders
// waiting) and, while orders wait and the server does not answer, probes it
// now and then with a cheap call; nothing runs while nothing waits.
//
// Changes the user makes on the outbox page are done on the same thread, in
// order, so they never cross a send. An order the order screen is showing
// is held: the worker leaves it alone until it is released.

#include "offline/LocalDatabase.h"
#include "offline/Outbox.h"
#include "offline/OutboxSend.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace korvel {

class Ikorvel;

class OutboxWorker : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int connectTimeoutMs = 8000;
        int receiveTimeoutMs = 30000;
        int deadlineMs = 60000;
        int probeMs = 20000; // between probes while the server does not answer
        int settleMs = 3000; // before a lost answer is looked up
    };

    explicit OutboxWorker(LocalDatabase database, Timing timing, QObject* parent = nullptr);
    explicit OutboxWorker(LocalDatabase database, QObject* parent = nullptr)
        : OutboxWorker(std::move(database), Timing{}, parent)
    {}
    // Abandons the call in flight (its order stays as the store says) and stops.
    ~OutboxWorker() override;

    const LocalDatabase& database() const { return m_database; }
    void setPriceCheck(PriceCheck check);

    // Opens the outbox on the worker's thread: the tables, and the sends a
    // previous run left on their way become unknown.
    void start();
    // The signed-in user, the service endpoint and the server's address
    // (the one orders are kept under).
    void signIn(const OutboxCredentials& who, const QUrl& endpoint, const QString& server);
    void signOut();
    // Try the waiting orders now.
    void wake();

    void hold(qint64 id);
    void release(qint64 id);
    bool held(qint64 id) const;

    // Runs `job` on the worker's thread with its store, then publishes.
    void post(std::function<void(Outbox&)> job);
    void sendChanges(qint64 id);
    void retry(qint64 id);
    void cancel(qint64 id);

    // For tests: waits until nothing is queued or running and no order can
    // be tried now; false on time-out.
    bool waitIdle(int timeoutMs);

signals:
    // The signed-in user's orders (waiting, and sent today), after every change.
    void entriesChanged(const QList<korvel::OutboxEntry>& entries);
    // Whether the last call reached the server.
    void reachableChanged(bool reachable);
    // A store failure (the database cannot be written).
    void failed(const QString& text);

private:
    void run();
    void cycle(Outbox& store);
    void publish(Outbox& store);

    LocalDatabase m_database;
    Timing m_timing;
    std::unique_ptr<Ikorvel> m_service;
    PriceCheck m_priceCheck;

    mutable std::mutex m_mutex;
    std::condition_variable m_wakeup;
    std::condition_variable m_idle;
    std::deque<std::function<void(Outbox&)>> m_jobs;
    bool m_woken = false;
    bool m_stop = false;
    bool m_busy = false;
    bool m_started = false;
    QSet<qint64> m_held;
    // Read and written under m_mutex; the worker copies them for a cycle.
    OutboxCredentials m_who;
    QUrl m_endpoint;
    QString m_server;
    bool m_signedIn = false;
    bool m_credentialsChanged = false;
    // Worker's own.
    bool m_waiting = false;     // orders can be tried later
    bool m_unreachable = false; // the last call did not reach the server
    int m_lostStreak = 0;
    std::thread m_thread;
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::OutboxEntry)
