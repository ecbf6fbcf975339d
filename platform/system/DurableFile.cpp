/*
 * Forces a file's data to disk by opening it read-only and calling fsync; only on Unix, elsewhere
 * it reports false.
 */
#include "platform/system/DurableFile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace korvel {

bool syncFileToDisk(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#else
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace korvel
