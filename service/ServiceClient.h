#pragma once
// The one connection to the server: where the service is (read from its
// description once per address), how a call travels, and the raw text of the
// last answer for diagnostics. The typed Ikorvel proxy derives from it. A call
// blocks the calling thread, so callers run it on a worker; the mutex makes
// sure two tasks never use the proxy at once. The call in flight can be
// abandoned from any thread.

#include "service/RecordInfo.h"
#include "service/Transport.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class ServiceClient {
public:
    explicit ServiceClient(std::unique_ptr<Transport> transport = nullptr);
    // Abandons the call in flight and waits for its caller to leave.
    virtual ~ServiceClient();
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // Points the proxy at a service description; it is read before the next
    // call unless it was already read from this same address, service and port.
    void configure(const QString& descriptionUrl, const QString& service, const QString& port);
    void configure(const QString& descriptionUrl);
    // Skips the description and posts straight to this endpoint.
    void setEndpoint(const QUrl& endpoint);
    // Empty after a call that could not reach the server: the description is
    // read again before the next one.
    QUrl endpoint() const;
    QString descriptionUrl() const;
    // The server as the user configured it (the description's address, else
    // the endpoint): what orders and catalogues kept on the device belong to.
    QString serverAddress() const;

    // Connect and receive (idle) time-outs of every later call.
    void setTimeouts(int connectMs, int receiveMs);
    // All the limits of every later call: the time-outs, the deadline of the
    // whole call and the largest answer accepted.
    void setLimits(const CallLimits& limits);
    CallLimits limits() const;

    // Reads the description now; throws ServiceError(Kind::Description) with a
    // text that contains "Unable to load WSDL".
    void loadDescription();

    // Sends one operation; `request` and `response` are the operation's
    // generated Request and Response records. Throws ServiceError.
    void invoke(const OperationInfo& op, const void* request, void* response);
    // The same, handing the answer's bytes (status 200) to `read` instead of
    // decoding them into a record: a caller may decode them as it goes.
    void invoke(const OperationInfo& op, const void* request, const std::function<void(const QByteArray&)>& read);

    // The technical detail of this thread's last call when it failed (empty
    // when it succeeded or had none), and forgets it. A task shows it one tap away from the
    // plain message, whatever text the feature chose to show.
    static QString takeFailureDetail();

    // Abandons the call in flight, from any thread (the user interface):
    // its caller gets ServiceError(Kind::Cancelled, "Operación cancelada")
    // at once and its late answer is dropped. Nothing happens when no call runs.
    void cancelCurrentCall();

    // Binds a token to the calls this thread makes while the scope lives: a
    // task that makes several calls is stopped by one cancel, whether it comes
    // during a call or between two (the next one is refused at once).
    class CancelScope {
    public:
        explicit CancelScope(CancelToken token);
        ~CancelScope();
        CancelScope(const CancelScope&) = delete;
        CancelScope& operator=(const CancelScope&) = delete;

    private:
        CancelToken m_token;
        const CancelToken* m_outer;
    };

    QByteArray lastRequest() const;
    QByteArray lastResponse() const;

private:
    class InFlight;
    QUrl loadDescriptionLocked(const CancelToken& cancel);
    HttpReply send(HttpRequest request, const CancelToken& cancel);
    void call(const OperationInfo& op, const void* request, const std::function<void(const QByteArray&)>& read);

    mutable QMutex m_callMutex;  // held for a whole call
    mutable QMutex m_stateMutex; // guards the fields below
    std::unique_ptr<Transport> m_transport;
    QString m_descriptionUrl;
    QString m_service;
    QString m_port;
    QUrl m_endpoint;
    QString m_describedBy; // the address, service and port m_endpoint was read for; empty when set directly
    CallLimits m_limits;
    std::optional<CancelToken> m_current; // of the call in flight
    bool m_closing = false;
    QByteArray m_lastRequest;
    QByteArray m_lastResponse;
};

} // namespace korvel
