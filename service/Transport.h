#pragma once
// HTTP for the service proxy. Calls are synchronous for their caller (a
// worker thread), which waits while one long-lived network thread does the
// work over one kept-alive connection per server.

#include "service/net/CancelToken.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <memory>
#include <mutex>

namespace korvel {

class NetworkThread;

// Every call is bounded in time and size; a failure of either ends it with a
// ServiceError(Kind::Transport) that says which limit and its value.
struct CallLimits {
    int connectTimeoutMs = 500000; // until the request is on the wire
    int receiveTimeoutMs = 500000; // longest silence once it is
    int deadlineMs = 600000;       // the whole call, connect to last byte
    // The answer as read, after decompression. With its element tree and the
    // records decoded from it (SoapDecoder caps those) an answer this size
    // keeps the app well under 600 MB; larger ones are refused, naming the size.
    qint64 maxAnswerBytes = 48 << 20;
};

struct HttpRequest {
    QUrl url;
    bool post = false; // POST `body` with `soapAction`, or GET
    QByteArray soapAction;
    QByteArray body;
    CallLimits limits;
};

struct HttpReply {
    int status = 0;
    QByteArray reason;
    QByteArray body;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Throws ServiceError(Kind::Transport) when no whole HTTP answer arrives
    // within the limits, and ServiceError(Kind::Cancelled) as soon as `cancel`
    // fires; an answer with an error status is returned, not thrown.
    virtual HttpReply send(const HttpRequest& request, const CancelToken& cancel) = 0;
};

class HttpTransport : public Transport {
public:
    HttpTransport();
    // Also trusts these certificate authorities (a company's own, or a test's).
    explicit HttpTransport(QList<QSslCertificate> extraAuthorities);
    ~HttpTransport() override;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    HttpReply send(const HttpRequest& request, const CancelToken& cancel) override;

private:
    NetworkThread& network();

    QList<QSslCertificate> m_extraAuthorities;
    std::mutex m_mutex;
    std::unique_ptr<NetworkThread> m_network; // started by the first call
};

} // namespace korvel
