/*
 * Runs the printer link on a thread of its own. The constructor moves a LinkWorker onto a new
 * QThread and relays the worker's three signals back to this object's thread. Each public call
 * takes the next id and posts the request to the worker as a queued call, so it returns before any
 * work is done. Jobs handed to the worker are counted in m_pending with their sizes until their
 * jobFinished comes back, and those counts are what the limits in print() check.
 */
#include "printing/link/PrinterConnection.h"

#include "printing/link/LinkWorker.h"

#include <QThread>
#include <QTimer>

namespace korvel::printing {

PrinterConnection::PrinterConnection(LinkFactory factory, LinkTimeouts timeouts, QObject* parent)
    : QObject(parent), m_thread(new QThread(this)), m_worker(new LinkWorker(std::move(factory), timeouts))
{
    // Needed before the first queued jobFinished crosses threads carrying a JobOutcome argument.
    qRegisterMetaType<korvel::printing::JobOutcome>();
    m_thread->setObjectName(QStringLiteral("printer-link"));
    m_worker->moveToThread(m_thread);
    connect(m_worker, &LinkWorker::connectFinished, this,
            [this](quint64 id, bool ok, const QString& error) { emit connectFinished(id, ok, error); });
    connect(m_worker, &LinkWorker::connectedChanged, this, &PrinterConnection::setConnected);
    connect(m_worker, &LinkWorker::jobFinished, this, [this](quint64 id, const JobOutcome& outcome) {
        // take() yields 0 for an id that is not in the hash, so the byte total only drops for jobs
        // that were counted.
        m_pendingBytes -= m_pending.take(id);
        emit jobFinished(id, outcome);
    });
    m_thread->start();
}

PrinterConnection::~PrinterConnection()
{
    LinkWorker* worker = m_worker;
    // Blocks until shutdown() has run on the writer thread, so this must come before quit(): once
    // the thread's event loop has stopped, the call would never be served.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // The worker was created without a parent, so it is deleted here, only after its thread has
    // finished.
    delete m_worker;
}

quint64 PrinterConnection::connectTo(const PrinterDevice& device)
{
    // One counter serves connect, disconnect and print requests and starts at 1, so no request
    // ever gets id 0.
    const quint64 id = m_nextId++;
    m_device = device;
    LinkWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, id, device] { worker->connectTo(id, device); }, Qt::QueuedConnection);
    return id;
}

quint64 PrinterConnection::disconnectPrinter()
{
    const quint64 id = m_nextId++;
    LinkWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, id] { worker->disconnectPrinter(id); }, Qt::QueuedConnection);
    return id;
}

quint64 PrinterConnection::print(const PrintJob& job, bool reopen)
{
    const quint64 id = m_nextId++;
    // Example: with 31 MiB pending, a 2 MiB job is refused even when fewer than 32 jobs are
    // waiting.
    if (m_pending.size() >= kMaxPendingJobs || m_pendingBytes + job.bytes.size() > kMaxPendingBytes) {
        // Refused without queueing; reported like any other outcome, after this call returns.
        QTimer::singleShot(0, this, [this, id] {
            emit jobFinished(id, {false, tr("Hay demasiados trabajos de impresión pendientes"), 0, 0});
        });
        return id;
    }
    m_pending.insert(id, job.bytes.size());
    m_pendingBytes += job.bytes.size();
    LinkWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, id, job, reopen] { worker->print(id, job, reopen); }, Qt::QueuedConnection);
    return id;
}

void PrinterConnection::setConnected(bool connected)
{
    if (connected == m_connected)
        return;
    m_connected = connected;
    emit connectedChanged(connected);
}

} // namespace korvel::printing
