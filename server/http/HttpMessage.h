#pragma once
// One HTTP/1.1 request as the sandbox's front hands it to the server, and the
// answer it gets back.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>

namespace korvel::sandbox {

struct HttpRequest {
    QByteArray method;
    QByteArray path; // percent-encoded, without the query
    QByteArray query;
    QList<QPair<QByteArray, QByteArray>> headers; // names as sent, values trimmed
    QByteArray body;

    // The first value of a header (names compare without case); null when absent.
    QByteArray header(QByteArrayView name) const
    {
        for (const auto& [n, v] : headers) {
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return v.isNull() ? QByteArray("") : v;
        }
        return {};
    }
};

// Who sent a request: the connection it came on and the client's address.
struct HttpPeer {
    quint64 connection = 0;
    QHostAddress address;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> extraHeaders;
    bool close = false; // close the connection after this answer
};

// "OK", "Not Found"...
QByteArray httpReasonPhrase(int status);

} // namespace korvel::sandbox
