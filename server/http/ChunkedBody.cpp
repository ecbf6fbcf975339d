/*
 * Decodes a chunked body as a state machine over four steps: size line, chunk data, chunk end and
 * trailer lines. Each `feed` call consumes whole units from the start of its input and keeps its
 * place between calls. Its state moves once from NeedMore to Done or Refused. After that, `feed`
 * consumes nothing more, and `status`/`reason` describe a refusal.
 */
#include "server/http/ChunkedBody.h"

namespace korvel::sandbox {
namespace {

// A size line ("1a2b;name=value") longer than this is not a size line.
constexpr qsizetype kMaxSizeLine = 1024;

// Returns -1 for any byte that is not a hexadecimal digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The line at the start of `input` without its end (CRLF or a bare LF), and
// the bytes it takes with its end; -1 when the end has not arrived.
qsizetype lineAt(QByteArrayView input, QByteArrayView* line)
{
    const qsizetype lf = input.indexOf('\n');
    if (lf < 0)
        return -1;
    *line = input.first(lf);
    if (line->endsWith('\r'))
        line->chop(1);
    return lf + 1;
}

} // namespace

ChunkedBody::ChunkedBody(qint64 maxBodyBytes, qsizetype maxTrailerBytes)
    : m_maxBody(maxBodyBytes), m_maxTrailer(maxTrailerBytes)
{}

// Setting Refused ends the loop in `feed`. Returning `used` lets callers hand back their count in
// one statement.
qsizetype ChunkedBody::refuse(int status, const QString& reason, qsizetype used)
{
    m_state = State::Refused;
    m_status = status;
    m_reason = reason;
    return used;
}

// Reads a size line and bounds it against the body limit. For example, with a limit of 1000 and
// 900 bytes already decoded, "65" passes after '6' (6 ≤ 100) but is refused with 413 after '5'
// (101 > 100). This happens before any of that chunk's data is read.
bool ChunkedBody::readSizeLine(QByteArrayView line)
{
    qsizetype i = 0;
    qint64 size = 0;
    while (i < line.size() && hexValue(line[i]) >= 0) {
        size = size * 16 + hexValue(line[i]);
        ++i;
        // Past the bound already: no need to read more digits (nor to overflow).
        if (size > m_maxBody - m_decoded) {
            refuse(413, QStringLiteral("El cuerpo de la solicitud pasa del máximo de %1 bytes").arg(m_maxBody), 0);
            return false;
        }
    }
    // No hex digit at all, as in an empty line or ";x", is a 400.
    if (i == 0) {
        refuse(400, QStringLiteral("El tamaño de un trozo del cuerpo no es válido"), 0);
        return false;
    }
    // Optional white space, then nothing or chunk extensions.
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    // After the size and any blanks, only ';' may start the rest. For example, "1a z" is refused.
    if (i < line.size() && line[i] != ';') {
        refuse(400, QStringLiteral("El tamaño de un trozo del cuerpo no es válido"), 0);
        return false;
    }
    m_chunkLeft = size;
    // A zero size is the last chunk. Trailer lines follow it.
    m_step = size == 0 ? Step::Trailer : Step::Data;
    return true;
}

qsizetype ChunkedBody::feed(QByteArrayView input, QByteArray* body)
{
    qsizetype used = 0;
    while (m_state == State::NeedMore) {
        const QByteArrayView rest = input.sliced(used);
        QByteArrayView line;
        switch (m_step) {
        case Step::Size: {
            // Looks for the line end only within the longest allowed line plus CRLF. If no LF is
            // there and more than 1024 bytes are waiting, the line is too long. Otherwise it waits
            // for more input.
            const qsizetype n = lineAt(rest.first(std::min(rest.size(), kMaxSizeLine + 2)), &line);
            if (n < 0) {
                if (rest.size() > kMaxSizeLine)
                    return refuse(400, QStringLiteral("El tamaño de un trozo del cuerpo no es válido"), used);
                return used;
            }
            // A refused size line is not counted as used.
            if (!readSizeLine(line))
                return used;
            used += n;
            break;
        }
        case Step::Data: {
            // Returns once the input is exhausted. A partial chunk is appended and the rest is
            // awaited in the Data step.
            const qsizetype n = qsizetype(std::min<qint64>(m_chunkLeft, rest.size()));
            if (n == 0)
                return used;
            body->append(rest.first(n));
            m_chunkLeft -= n;
            m_decoded += n;
            used += n;
            if (m_chunkLeft == 0)
                m_step = Step::DataEnd;
            break;
        }
        case Step::DataEnd:
            // Nothing yet, or a lone '\r', waits for the rest of the line end.
            if (rest.isEmpty() || (rest.size() == 1 && rest[0] == '\r'))
                return used;
            if (rest.startsWith("\r\n"))
                used += 2;
            else if (rest.startsWith("\n"))
                used += 1;
            else
                return refuse(400, QStringLiteral("Un trozo del cuerpo no termina donde su tamaño indica"), used);
            m_step = Step::Size;
            break;
        case Step::Trailer: {
            const qsizetype n = lineAt(rest, &line);
            if (n < 0) {
                // Bytes of an unfinished trailer line count against the bound while they wait. A
                // trailer line that never ends is therefore refused once it grows past the limit.
                if (m_trailerBytes + rest.size() > m_maxTrailer)
                    return refuse(
                        431, QStringLiteral("Los campos finales del cuerpo pasan de %1 bytes").arg(m_maxTrailer), used);
                return used;
            }
            // The counted bytes include each line's end.
            m_trailerBytes += n;
            if (m_trailerBytes > m_maxTrailer)
                return refuse(431, QStringLiteral("Los campos finales del cuerpo pasan de %1 bytes").arg(m_maxTrailer),
                              used);
            used += n;
            // The empty line ends the body. Anything after it, such as a pipelined request, is not
            // consumed.
            if (line.isEmpty()) {
                m_state = State::Done;
                return used;
            }
            const qsizetype colon = line.indexOf(':');
            // A field needs a non-empty name before ':'. A line that starts with a space or tab,
            // which would be a folded continuation, is refused.
            if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t'))
                return refuse(400, QStringLiteral("Un campo final del cuerpo no es válido"), used);
            break;
        }
        }
    }
    return used;
}

} // namespace korvel::sandbox
