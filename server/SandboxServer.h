#pragma once
// The sandbox back office over HTTP on 127.0.0.1: the service description,
// the SOAP endpoint, and the extra resources of the operation groups, behind
// the sandbox's own HTTP front (limits on sizes, time-outs and connections).

#include "server/Sandbox.h"
#include "server/http/HttpFront.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace korvel::sandbox {

class SandboxServer {
public:
    explicit SandboxServer(const SandboxOptions& options);
    ~SandboxServer();

    // Opens the store and listens; false with `error` set on failure.
    bool start(QString* error);
    quint16 port() const { return m_port; }
    QString descriptionUrl() const;
    QString endpointUrl() const;

    // One SOAP exchange: the envelope in, the answer (and its HTTP status) out.
    struct SoapCall {
        QByteArray body;
        QByteArray soapAction; // null: no SOAPAction header
        Caller caller;
    };
    QByteArray handleSoap(const SoapCall& call, int* status);
    // The same for a caller in this process (connection 0, no SOAPAction).
    QByteArray handleSoap(const QByteArray& body, int* status);

    // Every HTTP request the front receives.
    HttpResponse handleHttp(const HttpRequest& request, const HttpPeer& peer);

    Sandbox& sandbox() { return *m_sandbox; }
    const HttpLimits& httpLimits() const { return m_limits; }

private:
    SandboxOptions m_options;
    HttpLimits m_limits;
    Store m_store;
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<HttpFront> m_http;
    quint16 m_port = 0;
};

} // namespace korvel::sandbox
