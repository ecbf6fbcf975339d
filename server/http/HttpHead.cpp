/*
 * Parses the head of an HTTP/1.x request from the front of a byte buffer without changing the
 * buffer. It skips leading empty lines and looks for the blank line that ends the head within
 * maxHeadBytes. It then checks the request line, the header fields and the body framing, in that
 * order, and stops at the first problem. The answer is NeedMore until the end arrives, Refused
 * with a status and a Spanish reason, or Ready. A Ready answer carries the request without its
 * body, the bytes the head takes and how the body is framed.
 */
#include "server/http/HttpHead.h"

namespace korvel::sandbox {
namespace {

// The characters HTTP allows in a token (letters, digits and the punctuation below), used for the
// method and for header names.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~': return true;
    default: return false;
    }
}

bool isToken(QByteArrayView s)
{
    if (s.isEmpty())
        return false;
    for (char c : s) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

HttpHead refused(int status, const QString& reason)
{
    HttpHead h;
    h.state = HttpHead::State::Refused;
    h.status = status;
    h.reason = reason;
    h.keepAlive = false;
    return h;
}

// The end of the head: the first empty line (CRLF or a bare LF); -1 when not there yet.
qsizetype headEnd(const QByteArray& buffer, qsizetype from, qsizetype limit, qsizetype* blankLength)
{
    // Only a '\n' before limit can end the head, though the one or two bytes after it may lie past
    // limit. The returned index is just past the last header line's '\n', and blankLength is the
    // size of the blank line after it: for "GET / HTTP/1.1\r\nHost: a\r\n\r\n" (27 bytes) it
    // returns 25 with 2.
    const qsizetype end = std::min(buffer.size(), limit);
    for (qsizetype i = from; i < end; ++i) {
        if (buffer.at(i) != '\n')
            continue;
        if (i + 1 < buffer.size() && buffer.at(i + 1) == '\n') {
            *blankLength = 1;
            return i + 1;
        }
        if (i + 2 < buffer.size() && buffer.at(i + 1) == '\r' && buffer.at(i + 2) == '\n') {
            *blankLength = 2;
            return i + 1;
        }
    }
    return -1;
}

bool hasToken(QByteArrayView list, QByteArrayView token)
{
    // Compares each trimmed item of a comma list without case, so "Keep-Alive, Upgrade" holds
    // "keep-alive"; a null or empty list splits into one empty item and holds nothing.
    for (QByteArrayView part : QByteArray(list.toByteArray()).split(',')) {
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QByteArray httpReasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}

HttpHead readHttpHead(const QByteArray& buffer, const HttpHeadLimits& limits)
{
    // Empty lines before a request are ignored, as clients may send one after a body.
    qsizetype start = 0;
    while (start < buffer.size() && (buffer.at(start) == '\r' || buffer.at(start) == '\n'))
        ++start;
    if (start >= buffer.size()) {
        if (start > limits.maxHeadBytes)
            return refused(400, QStringLiteral("La solicitud HTTP no trae ningún encabezado"));
        return {};
    }
    qsizetype blank = 0;
    // The bound counts from the first non-empty byte, so skipped blank lines do not use up
    // maxHeadBytes, yet headBytes includes them because end indexes the whole buffer.
    const qsizetype end = headEnd(buffer, start, start + limits.maxHeadBytes, &blank);
    if (end < 0) {
        // No end within the bound once that many bytes are there means the head is too large; with
        // fewer bytes it may still come.
        if (buffer.size() - start >= limits.maxHeadBytes)
            return refused(431, QStringLiteral("Los encabezados HTTP pasan de %1 bytes").arg(limits.maxHeadBytes));
        return {};
    }

    HttpHead h;
    h.headBytes = end + blank;
    const QList<QByteArray> lines = buffer.mid(start, end - start).split('\n');
    QByteArray requestLine = lines.first();
    if (requestLine.endsWith('\r'))
        requestLine.chop(1);
    // Exactly one space must separate the parts: "GET  / HTTP/1.1" splits into four items and is
    // refused.
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty())
        return refused(400, QStringLiteral("La línea de solicitud HTTP no es válida"));
    const QByteArray& version = parts[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return refused(505,
                       QStringLiteral("Versión de HTTP no admitida: %1").arg(QString::fromLatin1(version.left(20))));
    h.request.method = parts[0];

    QByteArray target = parts[1];
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    if (!target.startsWith('/'))
        return refused(400, QStringLiteral("La dirección de la solicitud HTTP no es válida"));
    const qsizetype question = target.indexOf('?');
    h.request.path = question < 0 ? target : target.left(question);
    h.request.query = question < 0 ? QByteArray() : target.mid(question + 1);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(' ') || line.startsWith('\t'))
            return refused(400, QStringLiteral("Los encabezados HTTP no pueden continuar en otra línea"));
        const qsizetype colon = line.indexOf(':');
        // colon <= 0 covers both a missing colon and an empty name, and a name with a space in it,
        // as in "Bad Name: x", is no token.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return refused(400,
                           QStringLiteral("Encabezado HTTP no válido: %1").arg(QString::fromLatin1(line.left(40))));
        if (h.request.headers.size() >= limits.maxHeaderFields)
            return refused(431,
                           QStringLiteral("La solicitud trae más de %1 encabezados HTTP").arg(limits.maxHeaderFields));
        h.request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }

    const bool http11 = version == "HTTP/1.1";
    // header() gives an empty, non-null value for "Host:" with nothing after it, so only a missing
    // Host field is refused.
    if (http11 && h.request.header("Host").isNull())
        return refused(400, QStringLiteral("Falta el encabezado Host"));
    const QByteArray connection = h.request.header("Connection");
    h.keepAlive = http11 ? !hasToken(connection, "close") : hasToken(connection, "keep-alive");

    // A body is framed by "Transfer-Encoding: chunked" (HTTP/1.1 only, no
    // other coding) or by Content-Length, never by both: a request that sends
    // both is how requests are smuggled past proxies.
    QByteArray codings;
    bool transferEncoding = false;
    for (const auto& [name, value] : std::as_const(h.request.headers)) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) != 0)
            continue;
        // Repeated Transfer-Encoding fields are joined with commas, so two "chunked" fields become
        // "chunked,chunked" and are refused with 501, like "gzip, chunked".
        codings += (transferEncoding ? "," : "") + value;
        transferEncoding = true;
    }
    if (transferEncoding) {
        if (!http11)
            return refused(400, QStringLiteral("Transfer-Encoding requiere HTTP/1.1"));
        if (codings.trimmed().compare("chunked", Qt::CaseInsensitive) != 0)
            return refused(501,
                           QStringLiteral("Codificación de transferencia no admitida: %1 (solo chunked)")
                               .arg(QString::fromLatin1(codings.left(40))));
        if (!h.request.header("Content-Length").isNull())
            return refused(400, QStringLiteral("La solicitud no puede traer Content-Length y Transfer-Encoding"));
        h.chunked = true;
    }
    bool haveLength = false;
    for (const auto& [name, value] : std::as_const(h.request.headers)) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // Content-Length must be 1 to 18 decimal digits with no sign or spaces, so toLongLong
        // cannot overflow. Repeated fields pass only with equal values: "5" and "5" are accepted,
        // "5" and "6" get 400.
        bool ok = !value.isEmpty() && value.size() <= 18;
        for (char c : value)
            ok = ok && c >= '0' && c <= '9';
        const qint64 length = ok ? value.toLongLong(&ok) : -1;
        if (!ok || (haveLength && length != h.contentLength))
            return refused(400, QStringLiteral("Content-Length no es válido"));
        h.contentLength = length;
        haveLength = true;
    }
    if (!haveLength && !h.chunked && (h.request.method == "POST" || h.request.method == "PUT"))
        return refused(411, QStringLiteral("Falta el encabezado Content-Length"));
    // A chunked body still has contentLength 0 here, so only an announced length fails this check.
    // It comes before the Expect check, so a client waiting for 100 Continue gets 413 at once.
    if (h.contentLength > limits.maxBodyBytes)
        return refused(413,
                       QStringLiteral("La solicitud trae %1 bytes; el máximo es %2")
                           .arg(h.contentLength)
                           .arg(limits.maxBodyBytes));

    const QByteArray expect = h.request.header("Expect");
    if (!expect.isNull()) {
        if (expect.compare("100-continue", Qt::CaseInsensitive) != 0)
            return refused(417,
                           QStringLiteral("Expectativa no admitida: %1").arg(QString::fromLatin1(expect.left(40))));
        h.expectContinue = http11;
    }
    h.state = HttpHead::State::Ready;
    return h;
}

} // namespace korvel::sandbox
