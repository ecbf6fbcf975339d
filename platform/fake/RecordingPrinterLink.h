#pragma once
// The printer link for tests: records every write in memory, holds each
// write for a moment before reporting it passed on (flow control), and can
// fail the writes that start in a window of offsets.

#include "platform/PrinterLink.h"

#include <QList>
#include <QTimer>

#include <memory>

namespace korvel {

// What the recording link saw, shared by every link the factory made.
struct LinkLog {
    QList<QByteArray> writes; // one entry per write call
    QList<int> linkOfWrite;   // which link (1, 2...) took it
    int links = 0;
    int closes = 0;
    bool overlapped = false; // a write while the previous one was still held
    qsizetype failFrom = -1; // writes starting in [failFrom, failTo) fail
    qsizetype failTo = -1;
    qsizetype offset = 0;

    QByteArray all() const
    {
        QByteArray bytes;
        for (const QByteArray& w : writes)
            bytes += w;
        return bytes;
    }
};

// Takes every write, holds it for a moment, then reports it passed on.
class RecordingLink final : public PrinterLink {
public:
    explicit RecordingLink(std::shared_ptr<LinkLog> log) : m_log(std::move(log)), m_number(++m_log->links) {}
    void open() override
    {
        m_open = true;
        QTimer::singleShot(0, this, [this] { emit opened(); });
    }
    bool isOpen() const override { return m_open; }
    qint64 write(const QByteArray& bytes) override
    {
        if (!m_open)
            return -1;
        if (m_log->offset >= m_log->failFrom && m_log->offset < m_log->failTo) {
            m_log->offset += bytes.size();
            return -1;
        }
        if (m_held > 0)
            m_log->overlapped = true;
        m_log->writes.append(bytes);
        m_log->linkOfWrite.append(m_number);
        m_log->offset += bytes.size();
        m_held = bytes.size();
        QTimer::singleShot(1, this, [this] {
            const qint64 n = m_held;
            m_held = 0;
            emit bytesWritten(n);
        });
        return bytes.size();
    }
    qint64 bytesToWrite() const override { return m_held; }
    void close() override
    {
        if (m_open)
            ++m_log->closes;
        m_open = false;
    }

private:
    std::shared_ptr<LinkLog> m_log;
    int m_number;
    bool m_open = false;
    qint64 m_held = 0;
};

inline LinkFactory recordingFactory(const std::shared_ptr<LinkLog>& log)
{
    return [log](const PrinterDevice&) -> PrinterLink* { return new RecordingLink(log); };
}

} // namespace korvel
