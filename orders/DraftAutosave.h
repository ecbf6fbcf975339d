#pragma once
// Keeps the draft file in step with the order on the screen without holding
// up the window: every change hands a copy of the order to one worker thread
// that writes it with the draft store. Changes made while a write runs
// coalesce: only the latest order is written next. Deleting the marker goes
// through the same queue, so a write asked for before it can never bring a
// sent or declined draft back.
//
// Writing the draft takes a few milliseconds (`bench-draft-save`): a line is
// on disk about as soon as it is on the screen.

#include "IkorvelRecords.h"
#include "orders/DraftStore.h"

#include <QList>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

namespace korvel {

class DraftAutosave : public QObject {
    Q_OBJECT
public:
    explicit DraftAutosave(std::shared_ptr<DraftStore> store, QObject* parent = nullptr);
    // Writes what is queued, then stops the worker.
    ~DraftAutosave() override;

    // Writes the draft of `order` soon, replacing a write of an earlier state
    // that has not started yet.
    void save(const TPedido& order, const QList<CataloguePrice>& pricedOffline = {});
    // Deletes the marker once the writes under way are done; writes not
    // started yet are dropped.
    void removeMarker();
    // Waits until nothing is queued or being written; false on time-out.
    bool waitIdle(int timeoutMs);
    // Drafts written since the start.
    int written() const;
    // Whether the marker will exist once the work asked for is done, while
    // some is; nothing when all is done (the file then says).
    std::optional<bool> markerExpected() const;

signals:
    // A write failed ("Error 100", "Error 101", "Error 102"); delivered on
    // the thread that owns this object.
    void failed(const QString& title, const QString& text);

private:
    struct Content {
        TPedido order;
        QList<CataloguePrice> pricedOffline;
    };
    struct RemoveMarker {};
    using Job = std::variant<Content, RemoveMarker>;

    void run();

    std::shared_ptr<DraftStore> m_store;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_queue;
    bool m_working = false;
    bool m_lastIsRemoval = false;
    bool m_stop = false;
    int m_written = 0;
    std::thread m_thread;
};

} // namespace korvel
