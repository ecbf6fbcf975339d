/*
 * Reads pictures into grey images for the frame pipeline and reports pictures that cannot be read
 * or hold no code. decodeFile reads on a worker thread through QtConcurrent, and the watcher's
 * finished handler, back on this object's thread, submits the result. decodeClipboard submits the
 * clipboard's image directly, or passes a copied local file to decodeFile. m_request numbers
 * requests so only the latest result counts, and m_pending counts reads in flight for busy.
 * m_awaitingCode limits the failure report to a still this object sent, and any pipeline start or
 * stop clears it.
 */
#include "scanning/StillImageScanner.h"

#include "scanning/BarcodeDecoder.h"
#include "scanning/FramePipeline.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace korvel {

namespace {

QString localPath(const QString& pathOrUrl)
{
    const QUrl url(pathOrUrl);
    if (url.isLocalFile())
        return url.toLocalFile();
    // A Windows drive letter reads as a URL scheme; anything else with a scheme is not a local file.
    if (url.scheme().size() > 1)
        return {};
    return pathOrUrl;
}

} // namespace

QImage readPictureForDecoding(const QString& pathOrUrl)
{
    const QString path = localPath(pathOrUrl);
    const QFileInfo info(path);
    // An empty path, a directory, a missing file or one over kMaxPictureFileBytes yields a null
    // image, which decodeFile reports as unreadable.
    if (path.isEmpty() || !info.isFile() || info.size() > kMaxPictureFileBytes)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Formats that can (JPEG) decode straight to a smaller size; the reader's
    // allocation limit refuses pictures too large to hold.
    const QSize size = reader.size();
    // A 4000×3000 picture becomes kMaxDecodeSide wide and three quarters of that tall. max(1, …)
    // keeps a very thin picture from scaling to zero, and an invalid size is read at full size.
    if (size.isValid() && std::max(size.width(), size.height()) > kMaxDecodeSide) {
        const double factor = double(kMaxDecodeSide) / std::max(size.width(), size.height());
        reader.setScaledSize(QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor))));
    }
    return greyForDecoding(reader.read());
}

StillImageScanner::StillImageScanner(FramePipeline& pipeline, QObject* parent) : QObject(parent), m_pipeline(pipeline)
{
    connect(&m_pipeline, &FramePipeline::stillWithoutCode, this, [this] {
        // Only the first stillWithoutCode after a submit is reported; the flag is cleared so later
        // ones stay silent.
        if (m_awaitingCode) {
            m_awaitingCode = false;
            emit failed(kPictureWithoutCode.toString());
        }
    });
    connect(&m_pipeline, &FramePipeline::runningChanged, this, [this] { m_awaitingCode = false; });
}

void StillImageScanner::submit(const QImage& picture)
{
    m_awaitingCode = true;
    m_pipeline.submitStill(picture);
}

void StillImageScanner::decodeFile(const QString& pathOrUrl)
{
    if (!m_pipeline.isRunning())
        return;
    const quint64 request = ++m_request;
    ++m_pending;
    // busyChanged fires only when the count goes from 0 to 1 here and from 1 to 0 below, not for
    // overlapping reads.
    if (m_pending == 1)
        emit busyChanged();
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, request] {
        const QImage picture = watcher->result();
        watcher->deleteLater();
        // The count drops before the staleness check, so busy clears even when the result is
        // discarded.
        if (--m_pending == 0)
            emit busyChanged();
        // A newer request, or a pipeline stopped meanwhile, makes this result stale and it is
        // dropped without a message.
        if (request != m_request || !m_pipeline.isRunning())
            return;
        if (picture.isNull())
            emit failed(kPictureUnreadable.toString());
        else
            submit(picture);
    });
    watcher->setFuture(QtConcurrent::run(readPictureForDecoding, pathOrUrl));
}

void StillImageScanner::decodeClipboard()
{
    if (!m_pipeline.isRunning())
        return;
    const QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (data && data->hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        if (!picture.isNull()) {
            // A file read still in progress will finish with an old request number and be ignored.
            ++m_request; // a file still being read no longer counts
            submit(picture);
            return;
        }
    }
    // Only the first URL is tried, and only if it names a local file.
    if (data && data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile()) {
        decodeFile(data->urls().constFirst().toString());
        return;
    }
    emit failed(kClipboardWithoutPicture.toString());
}

} // namespace korvel
