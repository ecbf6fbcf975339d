/*
 * Hands frames to a BarcodeDecoder on a worker thread and reports results back on the owner's
 * thread. submit keeps only the latest frame under the mutex and queues drain only when no drain
 * is already running. drain converts and decodes frames, then queues deliver back to the owner.
 * deliver drops results whose generation is stale, skips duplicate texts, stops the pipeline and
 * emits. Every start or stop increments the generation.
 */
#include "scanning/FramePipeline.h"

#include "scanning/BarcodeDecoder.h"
#include "scanning/FrameLuma.h"

#include <QThread>

#include <chrono>

namespace korvel {

FramePipeline::FramePipeline(QObject* parent)
    : QObject(parent), m_decoder(std::make_unique<BarcodeDecoder>()), m_thread(new QThread),
      m_threadContext(new QObject), m_clock([] {
          return qint64(
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count());
      })
{
    m_thread->setObjectName(QStringLiteral("barcode decoder"));
    // Moving the context object means functors invoked on it run on m_thread.
    m_threadContext->moveToThread(m_thread);
    m_thread->start();
}

FramePipeline::~FramePipeline()
{
    // Stopping first makes submit refuse new frames. quit and wait then let a queued drain finish
    // before the decoder and the context are deleted.
    stop();
    m_thread->quit();
    m_thread->wait();
    delete m_threadContext;
    delete m_thread;
}

bool FramePipeline::isRunning() const
{
    QMutexLocker lock(&m_mutex);
    return m_running;
}

void FramePipeline::setRunning(bool running)
{
    {
        QMutexLocker lock(&m_mutex);
        // A new generation either way: results of frames handed in before are stale.
        ++m_generation;
        m_waiting.reset();
        // The generation was still bumped above, so calling start while already running discards
        // results from frames already in flight.
        if (m_running == running)
            return;
        m_running = running;
    }
    emit runningChanged(running);
}

void FramePipeline::start()
{
    setRunning(true);
}

void FramePipeline::stop()
{
    setRunning(false);
}

void FramePipeline::clearLastCode()
{
    // Not locked: these fields are touched only on the owner's thread.
    m_hasLast = false;
    m_lastText.clear();
}

void FramePipeline::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

FramePipeline::Counters FramePipeline::counters() const
{
    QMutexLocker lock(&m_mutex);
    return m_counters;
}

void FramePipeline::submitFrame(const QVideoFrame& frame)
{
    submit({frame, {}, false});
}

void FramePipeline::submitFrame(const QImage& frame)
{
    submit({{}, frame, false});
}

void FramePipeline::submitStill(const QImage& picture)
{
    submit({{}, picture, true});
}

void FramePipeline::submit(Frame frame)
{
    QMutexLocker lock(&m_mutex);
    if (!m_running)
        return;
    ++m_counters.submitted;
    // Example: while the decoder is busy, frames A and B arrive. A waits, then B replaces it, so
    // submitted rises by 2 and dropped by 1.
    if (m_waiting)
        ++m_counters.dropped;
    m_waiting = std::move(frame);
    // A running drain picks up m_waiting in its loop. The flag stops a second drain from being
    // queued.
    if (m_decoding)
        return;
    m_decoding = true;
    QMetaObject::invokeMethod(
        m_threadContext, [this] { drain(); }, Qt::QueuedConnection);
}

// Decoder thread: decodes the waiting frame until none is left.
void FramePipeline::drain()
{
    for (;;) {
        Frame frame;
        quint64 generation;
        {
            QMutexLocker lock(&m_mutex);
            // The flag is cleared under the same lock as the emptiness check, so a frame submitted
            // right after queues a new drain rather than being stranded.
            if (!m_waiting) {
                m_decoding = false;
                return;
            }
            frame = std::move(*m_waiting);
            m_waiting.reset();
            // The generation is taken together with the frame, so a stop during decoding makes the
            // result stale.
            generation = m_generation;
        }
        const bool still = frame.still;
        QImage picture = frame.video.isValid() ? lumaFromFrame(std::move(frame.video)) : std::move(frame.image);
        // Releasing the QVideoFrame here frees the camera buffer before the slow decode.
        frame = {}; // the camera's buffer goes back before decoding
        // One pass per camera frame keeps each frame within budget; consecutive
        // frames see the same code both ways. A chosen picture gets both at once.
        DecodePasses passes = DecodePasses::Both;
        if (!still) {
            // Camera frames alternate passes: Smoothed, Sharp, Smoothed, and so on. A still always
            // gets Both.
            passes = m_sharpNext ? DecodePasses::Sharp : DecodePasses::Smoothed;
            m_sharpNext = !m_sharpNext;
        }
        const QList<DecodedCode> codes = m_decoder->decode(picture, passes);
        picture = {};
        {
            QMutexLocker lock(&m_mutex);
            ++m_counters.decoded;
        }
        // Empty camera results are not sent to the owner; a still is always sent, so a picture
        // without a code can be reported.
        if (!codes.isEmpty() || still) {
            QMetaObject::invokeMethod(
                this, [this, generation, codes, still] { deliver(generation, codes, still); }, Qt::QueuedConnection);
        }
    }
}

// Owner's thread.
void FramePipeline::deliver(quint64 generation, const QList<DecodedCode>& codes, bool still)
{
    {
        QMutexLocker lock(&m_mutex);
        // Results for a stopped pipeline or an older generation are discarded.
        if (!m_running || generation != m_generation)
            return;
    }
    const qint64 now = m_clock();
    for (const DecodedCode& code : codes) {
        // Example: with the last code at 4000 ms, the same text at 5000 ms is skipped and the next
        // code in the list is tried; at 6000 ms the gap of 2000 is not below the window, so it is
        // delivered.
        if (!still && m_hasLast && code.text == m_lastText && now - m_lastTime < kDuplicateWindowMs)
            continue;
        m_lastText = code.text;
        m_lastTime = now;
        m_hasLast = true;
        // Stopping before emitting means handlers see a stopped pipeline and may start it again.
        stop();
        emit decoded(code.text, code.symbology);
        return;
    }
    // A still ignores the duplicate check, so this is reached only when its list of codes is
    // empty.
    if (still)
        emit stillWithoutCode();
}

} // namespace korvel
