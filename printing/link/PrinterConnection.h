#pragma once
// The one printer connection of the application. Opening the printer and
// writing jobs happen on a thread of its own, so a slow or vanished printer
// never holds up the window: the calls here return at once and the outcome
// comes back as a signal on the caller's thread.
//
// Requests run one at a time, in the order they were made. A job is written
// in chunks of at most 512 bytes, the next one only when the connection has
// passed the previous one on (cheap printers drop large writes). A printer
// that stops taking bytes for `stallMs`, or a connection that breaks, ends
// the job with an error, never with success; inside a section of the job
// (PrintJob::sections) the error ends only that section. At the job's reopen
// points the connection is closed and opened again when asked to
// ("Reconectar impresora en recibos"); the outcome of that reopening is not
// waited on beyond `connectMs` and does not stop the job.

#include "platform/PrinterDevice.h"
#include "platform/PrinterLink.h"
#include "printing/commands/PrintJob.h"

#include <QHash>
#include <QObject>
#include <QString>

class QThread;

namespace korvel::printing {

struct JobOutcome {
    bool ok = false;
    QString error;           // why the job (or the first cut section) failed
    qint64 bytesWritten = 0; // passed on to the connection
    int sectionsCut = 0;     // sections ended by an error, the job going on
    bool reachedEnd = false; // every part was tried: what failed was inside sections only
};

struct LinkTimeouts {
    int connectMs = 15000;
    int stallMs = 10000;
};

class LinkWorker;

class PrinterConnection : public QObject {
    Q_OBJECT

public:
    static constexpr int kChunkBytes = 512;
    static constexpr int kMaxPendingJobs = 32;
    static constexpr qint64 kMaxPendingBytes = 32 * 1024 * 1024;

    explicit PrinterConnection(LinkFactory factory = platformLinkFactory(), LinkTimeouts timeouts = {},
                               QObject* parent = nullptr);
    ~PrinterConnection() override;

    // A socket exists and reports itself connected (as last reported by the
    // writer thread).
    bool isConnected() const { return m_connected; }
    const PrinterDevice& device() const { return m_device; }

    // Disposes of the current connection and opens one to `device`:
    // connectFinished(id, ...) follows.
    quint64 connectTo(const PrinterDevice& device);
    // Closes the connection (after the requests already made).
    quint64 disconnectPrinter();
    // Queues a job: jobFinished(id, ...) follows. `reopen`: reopen the
    // connection at the job's reopen points.
    quint64 print(const PrintJob& job, bool reopen);
    int pendingJobs() const { return int(m_pending.size()); }

signals:
    void connectFinished(quint64 id, bool ok, const QString& error);
    void connectedChanged(bool connected);
    void jobFinished(quint64 id, const korvel::printing::JobOutcome& outcome);

private:
    void setConnected(bool connected);

    QThread* m_thread;
    LinkWorker* m_worker;
    quint64 m_nextId = 1;
    bool m_connected = false;
    PrinterDevice m_device;
    QHash<quint64, qint64> m_pending; // queued jobs and their sizes
    qint64 m_pendingBytes = 0;
};

} // namespace korvel::printing

Q_DECLARE_METATYPE(korvel::printing::JobOutcome)
