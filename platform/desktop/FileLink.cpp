/*
 * Writes the print stream to a file and imitates a connection by signalling its outcomes through
 * the event loop.
 */
#include "platform/desktop/FileLink.h"

#include <QTimer>

namespace korvel {

FileLink::FileLink(const QString& path, QObject* parent) : PrinterLink(parent), m_file(path)
{}

void FileLink::open()
{
    // Append mode keeps earlier jobs in the file; a failure here still arrives later as failed().
    const bool ok = m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    // Outcomes arrive after open() returns, as with a real connection.
    QTimer::singleShot(0, this, [this, ok] {
        if (ok)
            emit opened();
        else
            emit failed(m_file.errorString());
    });
}

bool FileLink::isOpen() const
{
    return m_file.isOpen();
}

qint64 FileLink::write(const QByteArray& bytes)
{
    if (!m_file.isOpen())
        return -1;
    const qint64 n = m_file.write(bytes);
    if (n < 0 || !m_file.flush())
        return -1;
    // Because every write is flushed, bytesWritten reports the whole count and nothing is ever
    // left pending.
    QTimer::singleShot(0, this, [this, n] { emit bytesWritten(n); });
    return n;
}

void FileLink::close()
{
    m_file.close();
}

} // namespace korvel
