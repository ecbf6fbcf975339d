/*
 * Stores the draft as three files in one folder: the header, the lines and a marker whose presence
 * means a draft exists. save writes the lines to a pending file, then writes the header, then
 * renames the pending file over the lines file; both texts carry the same fresh save id. load and
 * settle use that id to pick the lines file that matches the header, so a save stopped between the
 * steps still reads back consistently. save, removeMarker and load hold m_mutex, and save calls
 * settle while holding it.
 */
#include "orders/DraftStore.h"

#include "shell/settings/DocumentsFolder.h"
#include "util/ByteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace korvel {

namespace {

const QString kPendingLinesFile = QStringLiteral("ZFKorvelDetNuevo.ini");

// The file, or nothing when it is missing, unreadable or too large to be a draft.
std::optional<QByteArray> readDraftFile(const QString& path, qint64 limit = draft::kMaxFileBytes)
{
    QFile file(path);
    // A file over the limit is rejected whole rather than cut; read(limit) also bounds a file that
    // grows after the size check.
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    return file.read(limit);
}

// The save id of a lines file: our writer puts it in the first section.
QString linesId(const QByteArray& data)
{
    // Only the first 4096 bytes are parsed, cut back to the last complete line so that a value
    // split at the boundary is not taken.
    QByteArray head = data.left(4096);
    if (head.size() < data.size())
        head.truncate(head.lastIndexOf('\n') + 1);
    return draft::IniSections(head).value(draft::kSaveSection, draft::kSaveKey).value_or(QString());
}

QString linesIdOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return linesId(file.read(4096));
}

QString headerIdOf(const QString& path)
{
    const std::optional<QByteArray> data = readDraftFile(path);
    return data ? draft::IniSections(*data).value(draft::kHeaderSection, draft::kSaveKey).value_or(QString())
                : QString();
}

bool replaceFile(const QString& from, const QString& to)
{
    std::error_code error;
    // std::filesystem::rename replaces an existing target file; a failure is reported through
    // error instead of an exception.
    std::filesystem::rename(QDir::toNativeSeparators(from).toStdWString(), QDir::toNativeSeparators(to).toStdWString(),
                            error);
    return !error;
}

} // namespace

DraftStore::DraftStore(QString folder, const QLocale& locale) : m_folder(std::move(folder)), m_locale(locale)
{}

QString DraftStore::path(const QString& name) const
{
    return QDir(m_folder).filePath(name);
}

QString DraftStore::headerPath() const
{
    return path(DocumentsFolder::OrderHeaderFile);
}

QString DraftStore::linesPath() const
{
    return path(DocumentsFolder::OrderLinesFile);
}

QString DraftStore::pendingLinesPath() const
{
    return path(kPendingLinesFile);
}

QString DraftStore::markerPath() const
{
    return path(DocumentsFolder::OrderMarkerFile);
}

QString DraftStore::newSaveId()
{
    // The milliseconds in hex, a counter per store and a random 32-bit value padded to 8 hex
    // digits; the counter keeps two saves made in the same millisecond apart.
    return QStringLiteral("%1-%2-%3")
        .arg(QDateTime::currentMSecsSinceEpoch(), 0, 16)
        .arg(++m_counter)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// This runs once per store. When the header's id matches the pending lines file but not the lines
// file, an earlier save stopped before its rename, so the pending file is moved into place before
// the next save overwrites it.
void DraftStore::settle()
{
    if (m_settled)
        return;
    const QString header = headerIdOf(headerPath());
    if (!header.isEmpty() && linesIdOf(linesPath()) != header && linesIdOf(pendingLinesPath()) == header)
        replaceFile(pendingLinesPath(), linesPath());
    m_settled = true;
}

QList<DraftStore::Problem> DraftStore::save(const TPedido& order, const QList<CataloguePrice>& pricedOffline)
{
    const QMutexLocker lock(&m_mutex);
    // A DocumentsError is reported as "Error 102" and nothing is written.
    try {
        DocumentsFolder(m_folder).filePath(DocumentsFolder::OrderMarkerFile); // creates the folder
    } catch (const DocumentsError& e) {
        return {{QStringLiteral("Error 102"), e.text()}};
    }
    settle();
    const QString id = newSaveId();
    QString why;
    // The lines go to the pending file first, so if the header write then fails, the lines file in
    // place is untouched.
    if (!writeBytes(pendingLinesPath(), draft::linesText(order.ArrayDetalle, id, m_locale), &why))
        return {{QStringLiteral("Error 102"), why}};
    if (!writeBytes(headerPath(), draft::headerText(order, id, m_locale, pricedOffline), &why))
        return {{QStringLiteral("Error 100"), why}};
    // The new draft counts from here; the pending lines move into place (or
    // the next save moves them).
    m_settled = replaceFile(pendingLinesPath(), linesPath());
    // Its content is never read: once it is there, it stays as it is.
    if (!QFileInfo::exists(markerPath()) && !writeBytes(markerPath(), QByteArray(kMarkerBytes, '\0'), &why))
        return {{QStringLiteral("Error 101"), why}};
    // An empty list means the lines, the header and the marker were all written.
    return {};
}

bool DraftStore::exists() const
{
    return QFile::exists(markerPath());
}

void DraftStore::removeMarker()
{
    const QMutexLocker lock(&m_mutex);
    QFile::remove(markerPath());
}

std::optional<DraftStore::Loaded> DraftStore::load(const QDateTime& now) const
{
    const QMutexLocker lock(&m_mutex);
    // Without the marker no draft is loaded, whatever the other files hold.
    if (!QFile::exists(markerPath()))
        return std::nullopt;
    Loaded out;
    out.header =
        draft::readHeader(draft::IniSections(readDraftFile(headerPath()).value_or(QByteArray())), m_locale, now);
    std::optional<QByteArray> lines = readDraftFile(linesPath());
    // When the header has an id and the lines file carries a different one, the pending file is
    // used if it matches; a header without an id takes the lines file as it is.
    if (!out.header.saveId.isEmpty() && linesId(lines.value_or(QByteArray())) != out.header.saveId) {
        std::optional<QByteArray> pending = readDraftFile(pendingLinesPath());
        if (pending && linesId(*pending) == out.header.saveId)
            lines = std::move(pending);
    }
    // header.count bounds the number of lines read.
    out.lines = draft::readLines(draft::IniSections(lines.value_or(QByteArray())), out.header.count, m_locale);
    return out;
}

} // namespace korvel
