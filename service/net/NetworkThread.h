#pragma once
// The one thread that owns the network: a QNetworkAccessManager living on a
// thread of its own, so its connections are kept alive between calls and
// reused by them (one TCP and TLS set-up per server, not per call), and no
// call depends on a busy user interface. Workers submit requests from any
// thread and wait on the pending call they get back.

#include "service/net/PendingCall.h"

#include <QList>
#include <QSslCertificate>
#include <QThread>

#include <memory>

namespace korvel {

class NetworkThread {
public:
    explicit NetworkThread(QList<QSslCertificate> extraAuthorities = {});
    // Ends every call still in flight with "Operación cancelada" and stops the thread.
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    std::shared_ptr<PendingCall> submit(HttpRequest request);

    struct Link; // how other threads reach the engine while it lives

private:
    QThread m_thread;
    std::shared_ptr<Link> m_link;
};

} // namespace korvel
