#pragma once
// Decodes a request body sent with "Transfer-Encoding: chunked" as its bytes
// arrive, within a bound on the decoded size: a chunk that would take the
// body past it is refused (413) as soon as its size line is read, before its
// data; a malformed size line, chunk end or trailer is a 400. Chunk
// extensions and trailer fields are read and ignored. Pure: no sockets.

#include <QByteArray>
#include <QString>

namespace korvel::sandbox {

class ChunkedBody {
public:
    enum class State { NeedMore, Done, Refused };

    ChunkedBody(qint64 maxBodyBytes, qsizetype maxTrailerBytes);

    // Takes what it can from the start of `input`, appends the decoded bytes
    // to `body` and returns how many bytes of `input` it used; the rest (an
    // incomplete line, or what follows the body) is left to the caller.
    qsizetype feed(QByteArrayView input, QByteArray* body);

    State state() const { return m_state; }
    int status() const { return m_status; }            // Refused: 400 or 413
    const QString& reason() const { return m_reason; } // Refused: why, in Spanish

private:
    enum class Step { Size, Data, DataEnd, Trailer };

    qsizetype refuse(int status, const QString& reason, qsizetype used);
    bool readSizeLine(QByteArrayView line);

    qint64 m_maxBody;
    qsizetype m_maxTrailer;
    Step m_step = Step::Size;
    State m_state = State::NeedMore;
    qint64 m_decoded = 0;
    qint64 m_chunkLeft = 0;
    qsizetype m_trailerBytes = 0;
    int m_status = 0;
    QString m_reason;
};

} // namespace korvel::sandbox
