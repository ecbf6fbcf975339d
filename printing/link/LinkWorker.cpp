/*
 * Serializes connect, disconnect and print requests over one printer link. Each call queues a
 * request; `startNext` runs them one at a time, and `finishRequest` starts the next from the event
 * loop. A print sends its bytes in chunks that never cross a reopen point or section edge. Each
 * chunk must be fully written before the next, watched by a stall timer that restarts on progress.
 * Link signals are accepted only from the current `m_link`. A failure inside a section skips to
 * that section's end; a failure outside any section ends the job.
 */
#include "printing/link/LinkWorker.h"

#include <algorithm>

namespace korvel::printing {
namespace {

QString notConnectedText()
{
    return QObject::tr("La impresora no está conectada");
}

} // namespace

LinkWorker::LinkWorker(LinkFactory factory, LinkTimeouts timeouts)
    : m_factory(std::move(factory)), m_timeouts(timeouts), m_connectTimer(new QTimer(this)),
      m_stallTimer(new QTimer(this))
{
    m_connectTimer->setSingleShot(true);
    // When the connect timeout expires, the half-open link is dropped and the pending open reports
    // failure.
    connect(m_connectTimer, &QTimer::timeout, this, [this] {
        dropLink();
        openFinished(false, tr("La impresora no respondió a tiempo"));
    });
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, [this] {
        // The bytes in the connection are in an unknown state: drop it.
        dropLink();
        // The link is already null, so this reports a change if the link was counted as connected.
        updateConnected();
        writeFailed(tr("La impresora dejó de recibir datos"));
    });
}

LinkWorker::~LinkWorker()
{
    // Queued and current requests disappear with no `connectFinished` or `jobFinished` emitted for
    // them.
    shutdown();
}

void LinkWorker::connectTo(quint64 id, const PrinterDevice& device)
{
    // The caller's id comes back unchanged in `connectFinished` or `jobFinished`.
    m_queue.push_back({Request::Kind::Connect, id, device, {}, false});
    startNext();
}

void LinkWorker::disconnectPrinter(quint64 id)
{
    m_queue.push_back({Request::Kind::Disconnect, id, {}, {}, false});
    startNext();
}

void LinkWorker::print(quint64 id, const PrintJob& job, bool reopen)
{
    m_queue.push_back({Request::Kind::Print, id, {}, job, reopen});
    startNext();
}

void LinkWorker::shutdown()
{
    m_queue.clear();
    m_current.reset();
    // Clearing the open callback keeps a late timeout or link signal from invoking it.
    m_openDone = nullptr;
    m_connectTimer->stop();
    m_stallTimer->stop();
    dropLink();
}

void LinkWorker::startNext()
{
    // Only one request runs at a time; the others wait in order.
    if (m_current || m_queue.empty())
        return;
    m_current = std::make_unique<Request>(std::move(m_queue.front()));
    m_queue.pop_front();
    const quint64 id = m_current->id;
    switch (m_current->kind) {
    case Request::Kind::Connect:
        openLink(m_current->device, [this, id](bool ok, const QString& error) {
            emit connectFinished(id, ok, error);
            finishRequest();
        });
        break;
    case Request::Kind::Disconnect:
        dropLink();
        updateConnected();
        finishRequest();
        break;
    case Request::Kind::Print:
        m_position = 0;
        m_inFlight = 0;
        // Starting at -1 lets a reopen point at offset 0 be honored.
        m_lastReopen = -1;
        m_outcome = {};
        writeNext();
        break;
    }
}

void LinkWorker::finishRequest()
{
    m_current.reset();
    // The next request starts from the event loop, not inside a signal of the link.
    QTimer::singleShot(0, this, [this] { startNext(); });
}

void LinkWorker::openLink(const PrinterDevice& device, std::function<void(bool, const QString&)> done)
{
    // Any previous link is dropped, even when it points at the same device.
    dropLink();
    m_device = device;
    m_link = m_factory ? m_factory(device) : nullptr;
    if (!m_link) {
        updateConnected();
        // The failure is reported from the event loop, so `done` never runs inside `openLink`.
        QTimer::singleShot(0, this, [done] { done(false, tr("Impresora no disponible")); });
        return;
    }
    m_link->setParent(this);
    m_openDone = std::move(done);
    PrinterLink* link = m_link;
    connect(link, &PrinterLink::opened, this, [this, link] {
        if (link == m_link)
            openFinished(true, {});
    });
    connect(link, &PrinterLink::failed, this, [this, link](const QString& error) {
        if (link != m_link)
            return;
        // A failure during an open fails the open. During a print with a chunk in flight it fails
        // the write. Otherwise only the connected state changes.
        updateConnected();
        if (m_openDone)
            openFinished(false, error);
        else if (m_current && m_current->kind == Request::Kind::Print && m_inFlight > 0)
            writeFailed(error);
    });
    connect(link, &PrinterLink::closed, this, [this, link] {
        if (link != m_link)
            return;
        updateConnected();
        if (m_openDone)
            openFinished(false, tr("La impresora cerró la conexión"));
        else if (m_current && m_current->kind == Request::Kind::Print && m_inFlight > 0)
            writeFailed(tr("La impresora cerró la conexión"));
    });
    connect(link, &PrinterLink::bytesWritten, this, [this, link](qint64) {
        if (link == m_link)
            chunkPassedOn();
    });
    // The connect timer is armed before `open()`, so a link that never signals still times out.
    m_connectTimer->start(m_timeouts.connectMs);
    link->open();
}

void LinkWorker::openFinished(bool ok, const QString& error)
{
    m_connectTimer->stop();
    updateConnected();
    // `done` is moved out and cleared before it runs, so it can start another open, such as the
    // reopen in `writeNext`, without being overwritten.
    auto done = std::move(m_openDone);
    m_openDone = nullptr;
    if (done)
        done(ok, error);
}

void LinkWorker::dropLink()
{
    if (!m_link)
        return;
    PrinterLink* link = m_link;
    m_link = nullptr;
    // The link is disconnected first so `close()` signals nothing into these handlers.
    // `deleteLater` is used because the drop may happen inside one of the link's own signals.
    link->disconnect(this);
    link->close();
    link->deleteLater();
}

void LinkWorker::updateConnected()
{
    // The signal fires only on a real change.
    const bool connected = m_link && m_link->isOpen();
    if (connected == m_connected)
        return;
    m_connected = connected;
    emit connectedChanged(connected);
}

qsizetype LinkWorker::nextBoundary(qsizetype from) const
{
    const PrintJob& job = m_current->job;
    // Returns the nearest reopen point or section edge strictly after `from`, or the end of the
    // job. For example, with 1000 bytes and a section [200,500), position 0 gives 200 and position
    // 200 gives 500.
    qsizetype boundary = job.bytes.size();
    for (qsizetype p : job.reopenPoints) {
        if (p > from)
            boundary = std::min(boundary, p);
    }
    for (const PrintJob::Section& s : job.sections) {
        if (s.begin > from)
            boundary = std::min(boundary, s.begin);
        if (s.end > from)
            boundary = std::min(boundary, s.end);
    }
    return boundary;
}

const PrintJob::Section* LinkWorker::sectionAt(qsizetype offset) const
{
    for (const PrintJob::Section& s : m_current->job.sections) {
        // Sections are half-open ranges; an offset at `end` is outside the section.
        if (offset >= s.begin && offset < s.end)
            return &s;
    }
    return nullptr;
}

void LinkWorker::writeNext()
{
    m_writeScheduled = false;
    if (!m_current || m_current->kind != Request::Kind::Print || m_inFlight > 0)
        return;
    const PrintJob& job = m_current->job;
    if (m_position >= job.bytes.size()) {
        finishJob(true, {});
        return;
    }
    // `m_lastReopen` keeps the callback's return to `writeNext` from reopening again at the same
    // offset. If the link is closed, the reopen is skipped and the not-connected failure below
    // applies.
    if (m_current->reopen && m_position != m_lastReopen && job.reopenPoints.contains(m_position)) {
        m_lastReopen = m_position;
        if (m_link && m_link->isOpen()) {
            // `ReAbrirImpresora`: close and open again; the job goes on whatever the outcome.
            const PrinterDevice device = m_device;
            openLink(device, [this](bool, const QString&) { writeNext(); });
            return;
        }
    }
    if (!m_link || !m_link->isOpen()) {
        writeFailed(notConnectedText());
        return;
    }
    // At position 0 with a boundary at 200, the chunk is 200 bytes, or `kChunkBytes` if that is
    // smaller.
    const qsizetype end = std::min(nextBoundary(m_position), m_position + qsizetype(PrinterConnection::kChunkBytes));
    const QByteArray chunk = job.bytes.mid(m_position, end - m_position);
    m_inFlight = chunk.size();
    m_stallTimer->start(m_timeouts.stallMs);
    const qint64 taken = m_link->write(chunk);
    // A short write counts as a failure, the same as a closed link.
    if (taken != chunk.size()) {
        m_stallTimer->stop();
        updateConnected();
        writeFailed(notConnectedText());
    }
}

void LinkWorker::chunkPassedOn()
{
    if (!m_current || m_current->kind != Request::Kind::Print || m_inFlight == 0)
        return;
    // Some bytes moved on: the printer is still reading.
    m_stallTimer->start(m_timeouts.stallMs);
    // The position advances only after the link's buffer is empty, meaning the whole chunk has
    // left.
    if (!m_link || m_link->bytesToWrite() > 0)
        return;
    m_stallTimer->stop();
    m_position += m_inFlight;
    m_outcome.bytesWritten += m_inFlight;
    m_inFlight = 0;
    // The flag collapses several progress signals into one queued `writeNext`.
    if (!m_writeScheduled) {
        m_writeScheduled = true;
        QTimer::singleShot(0, this, [this] { writeNext(); });
    }
}

void LinkWorker::writeFailed(const QString& error)
{
    if (!m_current || m_current->kind != Request::Kind::Print)
        return;
    m_stallTimer->stop();
    m_inFlight = 0;
    if (const PrintJob::Section* section = sectionAt(m_position)) {
        // Contained: this section ends here, the job goes on after it.
        if (m_outcome.error.isEmpty())
            m_outcome.error = error;
        // Only the first section's error is kept, while every cut section is counted.
        ++m_outcome.sectionsCut;
        m_position = section->end;
        if (!m_writeScheduled) {
            m_writeScheduled = true;
            QTimer::singleShot(0, this, [this] { writeNext(); });
        }
        return;
    }
    finishJob(false, error);
}

void LinkWorker::finishJob(bool ok, const QString& error)
{
    m_stallTimer->stop();
    JobOutcome outcome = m_outcome;
    // `reachedEnd` is true whenever the end was reached, but `ok` also needs zero cut sections.
    // For example, a job with one cut section ends with `reachedEnd` true, `ok` false and that
    // section's error.
    outcome.ok = ok && outcome.sectionsCut == 0;
    outcome.reachedEnd = ok;
    if (!ok)
        outcome.error = error;
    const quint64 id = m_current->id;
    emit jobFinished(id, outcome);
    finishRequest();
}

} // namespace korvel::printing
