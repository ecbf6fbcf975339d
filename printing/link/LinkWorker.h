#pragma once
// The writer thread's side of PrinterConnection: a queue of requests (open,
// close, write a job) worked off one at a time, driven by the link's signals
// and two timers, never blocking its thread.

#include "printing/link/PrinterConnection.h"

#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

namespace korvel::printing {

class LinkWorker : public QObject {
    Q_OBJECT

public:
    LinkWorker(LinkFactory factory, LinkTimeouts timeouts);
    ~LinkWorker() override;

    void connectTo(quint64 id, const PrinterDevice& device);
    void disconnectPrinter(quint64 id);
    void print(quint64 id, const PrintJob& job, bool reopen);
    // Drops every request and the link (the application is closing).
    void shutdown();

signals:
    void connectFinished(quint64 id, bool ok, const QString& error);
    void connectedChanged(bool connected);
    void jobFinished(quint64 id, const korvel::printing::JobOutcome& outcome);

private:
    struct Request {
        enum class Kind { Connect, Disconnect, Print } kind;
        quint64 id = 0;
        PrinterDevice device;
        PrintJob job;
        bool reopen = false;
    };

    void startNext();
    void finishRequest();
    // Opens a new link to `device` after disposing of the current one; `done`
    // runs once with the outcome.
    void openLink(const PrinterDevice& device, std::function<void(bool, const QString&)> done);
    void dropLink();
    void updateConnected();
    void openFinished(bool ok, const QString& error);

    // Writing the current job.
    void writeNext();
    void chunkPassedOn();
    void writeFailed(const QString& error);
    void finishJob(bool ok, const QString& error);
    qsizetype nextBoundary(qsizetype from) const;
    const PrintJob::Section* sectionAt(qsizetype offset) const;

    LinkFactory m_factory;
    LinkTimeouts m_timeouts;
    std::deque<Request> m_queue;
    std::unique_ptr<Request> m_current;

    PrinterLink* m_link = nullptr;
    PrinterDevice m_device;
    bool m_connected = false;
    QTimer* m_connectTimer;
    std::function<void(bool, const QString&)> m_openDone;

    // Job progress.
    qsizetype m_position = 0;
    qsizetype m_inFlight = 0;
    qsizetype m_lastReopen = -1;
    JobOutcome m_outcome;
    QTimer* m_stallTimer;
    bool m_writeScheduled = false;
};

} // namespace korvel::printing
