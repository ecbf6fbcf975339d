/*
 * Reads and writes whole files, reporting each failure as "path: reason" through an optional error
 * string. Writes go through QSaveFile, so the target file changes only when the new contents are
 * committed. Reads loop over 1 KB blocks until the end of the file.
 */
#include "util/ByteFile.h"

#include <QFile>
#include <QSaveFile>

namespace korvel {
namespace {

constexpr qint64 kBlockSize = 1024;

bool fail(QString* errorText, const QString& path, const QString& reason)
{
    if (errorText)
        *errorText = path + QStringLiteral(": ") + reason;
    return false;
}

} // namespace

bool writeBytes(const QString& path, const QByteArray& data, QString* errorText)
{
    if (path.isEmpty())
        return fail(errorText, path, QStringLiteral("No file name"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(errorText, path, file.errorString());
    // Also when it replaces a file that was open to others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        // cancelWriting discards the temporary file, so a partial write never replaces the
        // existing one.
        file.cancelWriting();
        return fail(errorText, path, reason);
    }
    // The target changes only when commit succeeds; if commit fails, the old file stays in place.
    if (!file.commit())
        return fail(errorText, path, file.errorString());
    return true;
}

std::optional<QByteArray> readBytes(const QString& path, QString* errorText)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // Only the message from fail is wanted here; its false return value is not used.
        fail(errorText, path, path.isEmpty() ? QStringLiteral("No file name") : file.errorString());
        return std::nullopt;
    }
    QByteArray data;
    // The size only reserves memory; the loop reads until read returns 0, so a file whose size is
    // reported as 0 is still read in full.
    if (file.size() > 0)
        data.reserve(file.size());
    char block[kBlockSize];
    for (;;) {
        const qint64 n = file.read(block, kBlockSize);
        if (n < 0) {
            fail(errorText, path, file.errorString());
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(block, n);
    }
    return data;
}

} // namespace korvel
