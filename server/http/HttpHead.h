#pragma once
// Reads the head of an HTTP/1.x request (request line and header fields) from
// the start of a buffer, within a size bound, and decides what the body is:
// its length or whether it comes in chunks, whether the client waits for "100 Continue", whether the
// connection stays open afterwards. Anything it cannot accept is an HTTP
// error status with a Spanish reason. Pure: no sockets.

#include "server/http/HttpMessage.h"

#include <QString>

namespace korvel::sandbox {

struct HttpHeadLimits {
    qsizetype maxHeadBytes = 32 * 1024;
    int maxHeaderFields = 100;
    qint64 maxBodyBytes = 4 * 1024 * 1024;
};

struct HttpHead {
    enum class State { NeedMore, Ready, Refused };
    State state = State::NeedMore;
    qsizetype headBytes = 0;  // bytes of the head, its blank line included (Ready)
    HttpRequest request;      // everything but the body (Ready)
    qint64 contentLength = 0; // 0 for a chunked body
    bool chunked = false;     // "Transfer-Encoding: chunked": the length comes with the chunks
    bool expectContinue = false;
    bool keepAlive = true;
    int status = 0; // Refused: the answer's status
    QString reason; // Refused: why, in Spanish
};

HttpHead readHttpHead(const QByteArray& buffer, const HttpHeadLimits& limits);

} // namespace korvel::sandbox
