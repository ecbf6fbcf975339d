/*
 * Sends HTTP requests by handing them to one shared network thread, which is created on first use.
 * The worker thread then waits for the answer, with a grace bound on the wait and a cancel handler
 * that can abandon the call.
 */
#include "service/Transport.h"

#include "service/TransportErrors.h"
#include "service/net/NetworkThread.h"

#include <algorithm>

namespace korvel {

HttpTransport::HttpTransport() = default;

HttpTransport::HttpTransport(QList<QSslCertificate> extraAuthorities) : m_extraAuthorities(std::move(extraAuthorities))
{}

HttpTransport::~HttpTransport() = default;

NetworkThread& HttpTransport::network()
{
    // The mutex keeps two concurrent first calls from creating two network threads.
    std::lock_guard lock(m_mutex);
    if (!m_network)
        m_network = std::make_unique<NetworkThread>(m_extraAuthorities);
    return *m_network;
}

HttpReply HttpTransport::send(const HttpRequest& request, const CancelToken& cancel)
{
    const QUrl& url = request.url;
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https"))
        throw transportError({TransportFailure::InvalidAddress, url.host()},
                             QStringLiteral("Dirección no válida: %1").arg(url.toString()));
    if (cancel.isCancelled())
        throw cancelledError();

    std::shared_ptr<PendingCall> call = network().submit(request);
    // If the handler cannot be installed, the token is treated as already fired: the submitted
    // call is abandoned and the cancel is thrown.
    if (!cancel.setHandler([call] { call->abandon(cancelledError()); })) {
        call->abandon(cancelledError());
        throw cancelledError();
    }
    // The network thread keeps the limits; this wait only guards against it
    // never answering at all.
    const qint64 grace = qint64(std::max(request.limits.deadlineMs, 0)) + 10000;
    // A timed-out wait does not throw here. The call is abandoned with an AnswerTimeout error, and
    // control still reaches clearHandler() and take().
    if (!call->wait(grace))
        call->abandon(transportError({TransportFailure::AnswerTimeout, url.host()},
                                     QStringLiteral("Sin respuesta de la red para %1").arg(url.host())));
    cancel.clearHandler();
    return call->take();
}

} // namespace korvel
