/*
 * Carries one contract operation from an encoded request to a decoded answer over a pluggable
 * transport, first reading the endpoint from the service description when none is known. Two
 * mutexes split the work: InFlight holds the call mutex for a whole call, so calls run one at a
 * time, while the state mutex guards configuration, the in-flight token and the last request and
 * response and is held only briefly, so cancelCurrentCall and the accessors never wait for a
 * running call. A thread-local scope token lets one cancel stop a series of calls, and a
 * thread-local detail string keeps the technical text of the thread's last failure. The endpoint
 * is dropped when configure names another address, service or port, or when a described endpoint
 * cannot be reached, so the next call reads the description again.
 */
#include "service/ServiceClient.h"

#include "service/ServiceDescription.h"
#include "service/ServiceError.h"
#include "service/SoapDecoder.h"
#include "service/SoapEncoder.h"
#include "service/TransportErrors.h"

#include <QMutexLocker>

#include <memory>
#include <utility>

namespace korvel {
namespace {

// The innermost CancelScope's token on this thread, null outside any scope; InFlight takes its
// token from here, else a default CancelToken.
thread_local const CancelToken* t_scopeToken = nullptr;
// Per thread, so tasks on different threads each read their own failure; cleared when invoke or
// loadDescription starts and set when a ServiceError leaves them.
thread_local QString t_failureDetail;

// A task whose token is cancelled is refused before the proxy is touched,
// so a task still running while the program closes never reaches it again.
void refuseCancelledTask()
{
    // Runs before InFlight is built, so a cancelled task is refused without first waiting on the
    // call mutex behind another call.
    if (t_scopeToken && t_scopeToken->isCancelled())
        throw cancelledError();
}

// Address "A", service "S" and port "P" give "A\nS\nP"; compared with m_describedBy to tell
// whether the stored endpoint was read for the current configuration.
QString describedKey(const QString& address, const QString& service, const QString& port)
{
    return address + QLatin1Char('\n') + service + QLatin1Char('\n') + port;
}

} // namespace

// Scopes nest as a stack: the newest token wins and the destructor restores the outer one, so
// scopes must end in reverse order on the thread that made them.
ServiceClient::CancelScope::CancelScope(CancelToken token) : m_token(std::move(token)), m_outer(t_scopeToken)
{
    t_scopeToken = &m_token;
}

ServiceClient::CancelScope::~CancelScope()
{
    t_scopeToken = m_outer;
}

// A null transport falls back to HttpTransport; service and port start at their defaults, while
// the description address and endpoint stay empty until configure or setEndpoint.
ServiceClient::ServiceClient(std::unique_ptr<Transport> transport)
    : m_transport(transport ? std::move(transport) : std::make_unique<HttpTransport>()),
      m_service(QLatin1String(kServiceName)), m_port(QLatin1String(kPortName))
{}

ServiceClient::~ServiceClient()
{
    std::optional<CancelToken> current;
    {
        QMutexLocker lock(&m_stateMutex);
        // Once this is set under the state mutex, any InFlight built later throws a cancelled
        // error instead of registering; the token is copied out so it is cancelled without holding
        // the lock.
        m_closing = true;
        current = m_current;
    }
    // Cancelling first and then taking the call mutex makes destruction wait until the running
    // call, which holds that mutex, has left and no longer touches the client.
    if (current)
        current->cancel();
    // The caller of the abandoned call leaves with "Operación cancelada".
    QMutexLocker wait(&m_callMutex);
}

void ServiceClient::configure(const QString& descriptionUrl, const QString& service, const QString& port)
{
    QMutexLocker lock(&m_stateMutex);
    // Trimmed so the stored address, the key comparison and the fetch all use the same text.
    m_descriptionUrl = descriptionUrl.trimmed();
    m_service = service;
    m_port = port;
    // A directly set endpoint has an empty m_describedBy, which never equals a key (a key always
    // holds two newlines), so any configure after setEndpoint drops it.
    if (m_describedBy != describedKey(m_descriptionUrl, m_service, m_port)) {
        m_endpoint.clear();
        m_describedBy.clear();
    }
}

void ServiceClient::configure(const QString& descriptionUrl)
{
    configure(descriptionUrl, QLatin1String(kServiceName), QLatin1String(kPortName));
}

void ServiceClient::setEndpoint(const QUrl& endpoint)
{
    QMutexLocker lock(&m_stateMutex);
    m_endpoint = endpoint;
    // An empty m_describedBy marks the endpoint as set by hand: a later configure always replaces
    // it and a transport failure in call leaves it in place.
    m_describedBy.clear();
}

QUrl ServiceClient::endpoint() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_endpoint;
}

QString ServiceClient::descriptionUrl() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_descriptionUrl;
}

QString ServiceClient::serverAddress() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_descriptionUrl.isEmpty() ? m_endpoint.toString() : m_descriptionUrl;
}

void ServiceClient::setTimeouts(int connectMs, int receiveMs)
{
    QMutexLocker lock(&m_stateMutex);
    // Only the two time-outs change; the other limits keep their values.
    m_limits.connectTimeoutMs = connectMs;
    m_limits.receiveTimeoutMs = receiveMs;
}

void ServiceClient::setLimits(const CallLimits& limits)
{
    QMutexLocker lock(&m_stateMutex);
    m_limits = limits;
}

CallLimits ServiceClient::limits() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_limits;
}

void ServiceClient::cancelCurrentCall()
{
    std::optional<CancelToken> current;
    {
        QMutexLocker lock(&m_stateMutex);
        current = m_current;
    }
    // Same copy-then-cancel as the destructor; with no call registered m_current is empty and
    // nothing happens.
    if (current)
        current->cancel();
}

// Holds the call mutex and publishes the call's cancel token while a call runs.
class ServiceClient::InFlight {
public:
    // Member order matters: m_call locks the call mutex before the closing check, so a call first
    // waits for the previous one; if the constructor throws, m_call's destructor releases the
    // mutex again.
    explicit InFlight(ServiceClient& client)
        : m_client(client), m_call(&client.m_callMutex), m_token(t_scopeToken ? *t_scopeToken : CancelToken())
    {
        QMutexLocker lock(&m_client.m_stateMutex);
        if (m_client.m_closing)
            throw cancelledError();
        m_client.m_current = m_token;
    }
    ~InFlight()
    {
        QMutexLocker lock(&m_client.m_stateMutex);
        // Runs before the members are destroyed, so m_current is empty before the call mutex is
        // released and a late cancelCurrentCall does nothing.
        m_client.m_current.reset();
    }
    const CancelToken& token() const { return m_token; }

private:
    ServiceClient& m_client;
    QMutexLocker<QMutex> m_call;
    CancelToken m_token;
};

void ServiceClient::loadDescription()
{
    refuseCancelledTask();
    t_failureDetail.clear();
    InFlight call(*this);
    try {
        loadDescriptionLocked(call.token());
    } catch (const ServiceError& e) {
        t_failureDetail = e.detail();
        throw;
    }
}

QString ServiceClient::takeFailureDetail()
{
    // Leaves the detail empty, so a second take on the same thread returns an empty string.
    return std::exchange(t_failureDetail, {});
}

HttpReply ServiceClient::send(HttpRequest request, const CancelToken& cancel)
{
    {
        QMutexLocker lock(&m_stateMutex);
        // Limits are read at each send, so a setLimits during a call applies to its next request,
        // such as the POST after a description fetch.
        request.limits = m_limits;
    }
    HttpReply reply = m_transport->send(request, cancel);
    // An answer that raced a cancel is dropped all the same.
    if (cancel.isCancelled())
        throw cancelledError();
    return reply;
}

// Needs a live InFlight, whose call mutex it relies on; the configuration is copied once so a
// configure during the fetch cannot mix old and new values.
QUrl ServiceClient::loadDescriptionLocked(const CancelToken& cancel)
{
    QString address, service, port;
    {
        QMutexLocker lock(&m_stateMutex);
        address = m_descriptionUrl;
        service = m_service;
        port = m_port;
    }
    // The technical text names the address and keeps "Unable to load WSDL";
    // the user reads what happened in plain words.
    // Without the description the operation itself never leaves.
    auto fail = [&](const QString& plain, const QString& why) {
        ServiceError e = ServiceError::withDetail(ServiceError::Kind::Description, plain,
                                                  QStringLiteral("Unable to load WSDL from %1: %2").arg(address, why));
        // Marks the operation's request as never sent, whatever the failure was.
        e.setRequestNotSent(true);
        throw e;
    };
    const QString notADescription = QStringLiteral(
        "La dirección configurada no es la de un servicio Korvel. Verifique la dirección en Configurar.");
    const QUrl url = QUrl::fromUserInput(address);
    if (address.isEmpty() || !url.isValid())
        fail(transportFailureText({TransportFailure::InvalidAddress, address}), QStringLiteral("invalid address"));
    HttpReply reply;
    try {
        HttpRequest request;
        request.url = url;
        reply = send(request, cancel);
    } catch (const ServiceError& e) {
        // A cancel leaves unchanged; any other error becomes a Description error keeping its
        // message for the user and its detail, or else its message, as the reason.
        if (e.kind() == ServiceError::Kind::Cancelled)
            throw;
        fail(e.message(), e.detail().isEmpty() ? e.message() : e.detail());
    }
    {
        QMutexLocker lock(&m_stateMutex);
        // Stored even for a failed fetch, so lastResponse shows what the server actually returned.
        m_lastResponse = reply.body;
    }
    // Only 200 is accepted; a 404, say, reads as an HTTP status failure naming the host, with
    // detail "Unable to load WSDL from …: HTTP 404 " plus the reason phrase.
    if (reply.status != 200)
        fail(transportFailureText({TransportFailure::HttpStatus, url.host(), reply.status}),
             QStringLiteral("HTTP %1 %2").arg(reply.status).arg(QString::fromLatin1(reply.reason)));
    QString why;
    const QUrl endpoint = endpointFromDescription(reply.body, url, service, port, &why);
    if (endpoint.isEmpty())
        fail(notADescription, why);
    QMutexLocker lock(&m_stateMutex);
    // Kept only while the proxy still points at what was read.
    if (describedKey(m_descriptionUrl, m_service, m_port) == describedKey(address, service, port)) {
        m_endpoint = endpoint;
        m_describedBy = describedKey(address, service, port);
    }
    // Returned even when not stored, so the current call still posts to what it read.
    return endpoint;
}

void ServiceClient::invoke(const OperationInfo& op, const void* request, void* response)
{
    invoke(op, request, [&](const QByteArray& answer) { soap::decodeResponse(answer, op, response); });
}

void ServiceClient::invoke(const OperationInfo& op, const void* request,
                           const std::function<void(const QByteArray&)>& read)
{
    // Cleared first so a call that succeeds leaves no stale detail behind.
    t_failureDetail.clear();
    try {
        call(op, request, read);
    } catch (const ServiceError& e) {
        t_failureDetail = e.detail();
        throw;
    }
}

void ServiceClient::call(const OperationInfo& op, const void* request,
                         const std::function<void(const QByteArray&)>& read)
{
    refuseCancelledTask();
    InFlight call(*this);
    const CancelToken& cancel = call.token();
    // Checked again after InFlight because a cancel may have arrived while this thread waited for
    // the call mutex.
    if (cancel.isCancelled())
        throw cancelledError();
    HttpRequest post;
    post.post = true;
    post.url = endpoint();
    if (post.url.isEmpty())
        post.url = loadDescriptionLocked(cancel);
    post.soapAction = op.soapAction();
    post.body = soap::encodeRequest(op, request);
    {
        QMutexLocker lock(&m_stateMutex);
        // Stored before sending so lastRequest shows the body even when the transport fails.
        m_lastRequest = post.body;
    }
    HttpReply reply;
    try {
        reply = send(post, cancel);
    } catch (const ServiceError& e) {
        // No answer from an endpoint read from a description: read it again
        // before the next call, in case the server has moved.
        if (e.kind() == ServiceError::Kind::Transport) {
            QMutexLocker lock(&m_stateMutex);
            // Cleared only when the endpoint came from a description and is still the one just
            // used; a hand-set endpoint or one replaced meanwhile stays.
            if (!m_describedBy.isEmpty() && m_endpoint == post.url) {
                m_endpoint.clear();
                m_describedBy.clear();
            }
        }
        throw;
    }
    {
        QMutexLocker lock(&m_stateMutex);
        m_lastResponse = reply.body;
    }
    if (reply.status == 200) {
        // Exceptions from `read`, such as decoding errors, leave call and invoke unchanged.
        read(reply.body);
        return;
    }
    // Servers answer a Fault with status 500; any other error status, or a
    // 500 without a readable Fault, is reported as the HTTP error it is.
    const QString httpText =
        QStringLiteral("HTTP %1 %2").arg(reply.status).arg(QString::fromLatin1(reply.reason)).trimmed();
    try {
        // The body is decoded into a throwaway response record, freed by destroy on every path;
        // only a Fault escapes, so a 500 with garbage or with an ordinary answer ends as the HTTP
        // status error below.
        std::unique_ptr<void, void (*)(void*)> ignored(op.response->create(), op.response->destroy);
        soap::decodeResponse(reply.body, op, ignored.get());
    } catch (const ServiceError& e) {
        if (e.kind() == ServiceError::Kind::Fault)
            throw;
    }
    throw transportError({TransportFailure::HttpStatus, post.url.host(), reply.status}, httpText);
}

QByteArray ServiceClient::lastRequest() const
{
    QMutexLocker lock(&m_stateMutex);
    // Returns a copy taken under the lock, so it is consistent even while another thread's call
    // runs.
    return m_lastRequest;
}

QByteArray ServiceClient::lastResponse() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_lastResponse;
}

} // namespace korvel
