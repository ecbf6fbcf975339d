/*
 * Routes each HTTP request to the service description, the encoding schema, the SOAP endpoint or
 * an extra resource registered by the sandbox, and answers 405 with an Allow header or 404
 * otherwise. start must succeed before any request is handled: it opens the store, optionally
 * grows the catalogue, builds the Sandbox and its operations, then listens and records the port
 * the URLs use. A SOAP call is bracketed by beginCall and endCall. It is checked envelope-first,
 * with credentials verified during that pass, then parsed, decoded, handled and encoded. Every
 * refusal becomes a status-500 fault whose text is also kept as the sandbox's last error.
 */
#include "server/SandboxServer.h"

#include "server/Operations.h"
#include "server/SandboxFault.h"
#include "server/access/Grants.h"
#include "server/demo/ScaledCatalogue.h"
#include "server/soap/DecodeError.h"
#include "server/soap/EnvelopeCheck.h"
#include "service/ServiceDescription.h"
#include "service/SoapDecoder.h"
#include "service/SoapEncoder.h"

#include <QFile>

#include <memory>

namespace korvel::sandbox {
namespace {

constexpr auto kDescriptionPath = "/WSKorvel.dll/wsdl/Ikorvel";
constexpr auto kEndpointPath = "/WSKorvel.dll/soap/Ikorvel";
// The SOAP encoding schema the description imports, beside it (its
// schemaLocation is relative to the description's address).
constexpr auto kEncodingSchemaPath = "/WSKorvel.dll/wsdl/soap-encoding.xsd";

// Read from the Qt resource once, on first use, and cached. If the resource cannot be opened, the
// schema route still answers 200, with an empty body.
const QByteArray& encodingSchema()
{
    static const QByteArray schema = [] {
        QFile f(QStringLiteral(":/korvel-sandbox/soap-encoding.xsd"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return schema;
}
const QString kClient = QStringLiteral("SOAP-ENV:Client");
const QString kServer = QStringLiteral("SOAP-ENV:Server");

HttpResponse answer(int status, const QByteArray& contentType, const QByteArray& body)
{
    HttpResponse r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    return r;
}

// The Allow header names the only method the path accepts.
HttpResponse notAllowed(const char* allowed)
{
    HttpResponse r = answer(405, "text/plain; charset=utf-8", QStringLiteral("Método no permitido\n").toUtf8());
    r.extraHeaders.append(qMakePair(QByteArray("Allow"), QByteArray(allowed)));
    return r;
}

// The handler of an extra resource for `path`: its prefix is followed by one
// non-empty segment, handed over as sent (percent-encoded).
const Sandbox::HttpHandler* extraResource(const QList<QPair<QString, Sandbox::HttpHandler>>& table,
                                          const QByteArray& path, QString* rest)
{
    // Prefixes are tried in table order and the first match wins. With prefix "/fotos/", the path
    // "/fotos/N123" gives rest "N123". The paths "/fotos/" and "/fotos/a/b" fall through to the
    // next prefix.
    for (const auto& [prefix, handler] : table) {
        const QByteArray p = prefix.toUtf8();
        if (!path.startsWith(p))
            continue;
        const QByteArray tail = path.mid(p.size());
        if (tail.isEmpty() || tail.contains('/'))
            continue;
        *rest = QString::fromUtf8(tail);
        return &handler;
    }
    return nullptr;
}

} // namespace

SandboxServer::SandboxServer(const SandboxOptions& options) : m_options(options)
{
    // Seconds below 1 are clamped to 1. An option of 0 gives 1000 ms, and 30 gives 30000.
    m_limits.idleTimeoutMs = std::max(1, options.idleTimeoutSeconds) * 1000;
}

SandboxServer::~SandboxServer() = default;

QString SandboxServer::descriptionUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(kDescriptionPath));
}

QString SandboxServer::endpointUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(kEndpointPath));
}

bool SandboxServer::start(QString* error)
{
    // The store must be open before the catalogue grows. growCatalogue reports failure as a
    // SandboxFault, which becomes the start error.
    if (!m_store.open(m_options.database, m_options.reset, error))
        return false;
    if (m_options.catalogueSize > 0) {
        try {
            growCatalogue(m_store, m_options.catalogueSize);
        } catch (const SandboxFault& f) {
            if (error)
                *error = QStringLiteral("no se pudo ampliar el catálogo: ") + f.text();
            return false;
        }
    }
    m_sandbox = std::make_unique<Sandbox>(m_options, m_store);
    // The handler reads m_sandbox when it is called, not when it is registered. It returns the
    // text that the fault lambda in handleSoap last stored.
    m_sandbox->operations().on<ops::UltimoError>(
        [this](const ops::UltimoError::Request&, ops::UltimoError::Response& rs) {
            rs.result = m_sandbox->lastError();
        });
    registerAllOperations(*m_sandbox);

    m_http = std::make_unique<HttpFront>(
        m_limits, [this](const HttpRequest& request, const HttpPeer& peer) { return handleHttp(request, peer); });
    // When a connection closes, the sandbox forgets what it held for that connection number.
    m_http->setClosedHandler([this](quint64 connection) { m_sandbox->forgetConnection(connection); });
    // A returned port of 0 means listening failed. The base URL is set only after this, so it
    // names the port actually bound.
    m_port = m_http->listen(QHostAddress::LocalHost, m_options.port);
    if (m_port == 0) {
        if (error)
            *error =
                QStringLiteral("no se puede escuchar en 127.0.0.1:%1 (¿el puerto está ocupado?)").arg(m_options.port);
        return false;
    }
    m_sandbox->setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
    return true;
}

HttpResponse SandboxServer::handleHttp(const HttpRequest& request, const HttpPeer& peer)
{
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    if (request.path == kDescriptionPath) {
        if (!get)
            return notAllowed("GET");
        // Generated on each request from endpointUrl, so the description points at the bound port.
        return answer(200, "text/xml; charset=utf-8", generateServiceDescription(endpointUrl()));
    }
    if (request.path == kEncodingSchemaPath) {
        if (!get)
            return notAllowed("GET");
        return answer(200, "text/xml; charset=utf-8", encodingSchema());
    }
    if (request.path == kEndpointPath) {
        if (!post)
            return notAllowed("POST");
        SoapCall call;
        call.body = request.body;
        call.soapAction = request.header("SOAPAction");
        call.caller.connection = peer.connection;
        call.caller.address = peer.address.toString();
        int status = 200;
        const QByteArray body = handleSoap(call, &status);
        return answer(status, "text/xml; charset=utf-8", body);
    }
    // The table is chosen by method: gets for GET, posts for any other method. If the path matches
    // only the other table, the answer is 405. For example, a POST to a GET-only resource gets
    // "Allow: GET".
    QString rest;
    if (const Sandbox::HttpHandler* h =
            extraResource(get ? m_sandbox->gets() : m_sandbox->posts(), request.path, &rest)) {
        const Sandbox::HttpAnswer a = (*h)(rest, request.body);
        return answer(a.status, a.contentType, a.body);
    }
    if (extraResource(get ? m_sandbox->posts() : m_sandbox->gets(), request.path, &rest))
        return notAllowed(get ? "POST" : "GET");
    return answer(404, "text/plain; charset=utf-8", QStringLiteral("No encontrado\n").toUtf8());
}

QByteArray SandboxServer::handleSoap(const QByteArray& body, int* status)
{
    // A default-constructed QByteArray is null, so the call is treated as having no SOAPAction
    // header. The default Caller is used.
    return handleSoap(SoapCall{body, QByteArray(), Caller{}}, status);
}

QByteArray SandboxServer::handleSoap(const SoapCall& call, int* status)
{
    Sandbox& sb = *m_sandbox;
    sb.beginCall(call.caller);
    // The guard calls endCall on every return and on every exception, so each beginCall is paired
    // with an endCall.
    struct EndCall {
        Sandbox& sandbox;
        ~EndCall() { sandbox.endCall(); }
    } endCall{sb};

    // Every fault path goes through here: it stores the text as the last error, sets status 500
    // and encodes the fault.
    auto fault = [&](const QString& code, const QString& text) {
        sb.setLastError(text);
        *status = 500;
        return soap::encodeFault(code, text);
    };
    QString opName;
    try {
        // The envelope first, in one streaming pass; an operation that needs a
        // module grant has its caller's password checked as soon as it is read,
        // before the rest of the request is read or decoded.
        const EnvelopeCheck check = checkEnvelope(call.body, call.soapAction,
                                                  [&sb](const QString& op, const QString& user, const QString& pass) {
                                                      // Credentials are noted for every operation. Only
                                                      // operations whose grant kind is Modules have their
                                                      // user and password checked by requireUser.
                                                      sb.noteCredentials(user, pass);
                                                      const OperationGrant* grant = grantOf(op.toStdString());
                                                      if (grant && grant->kind == OperationGrant::Kind::Modules)
                                                          requireUser(sb, user, pass);
                                                  });
        // Taken before the ok check, so that later log lines and fault texts can name the
        // operation.
        opName = check.operation;
        if (!check.ok)
            return fault(check.faultCode, check.faultText);
        // Two separate lookups. Missing operation metadata is a Client fault. Metadata without a
        // registered handler is a Server fault.
        const OperationInfo* op = findOperation(opName.toStdString());
        if (!op)
            return fault(kClient, QStringLiteral("Operación desconocida: ") + opName);
        const OperationRegistry::Handler* handler = sb.operations().find(opName);
        if (!handler)
            return fault(kServer, QStringLiteral("La operación %1 no es ofrecida por el sandbox").arg(opName));

        XmlTree tree;
        // The body is parsed a second time, into a tree. The parser's error goes only to the log,
        // and the caller gets a generic text.
        if (!tree.parse(call.body)) {
            qWarning("korvel-sandbox: %s: %s", qPrintable(opName), qPrintable(tree.error()));
            return fault(kClient, QStringLiteral("No se pudo leer la solicitud de %1").arg(opName));
        }
        // The request and response objects come from the operation's type hooks. Each unique_ptr
        // frees its object with the paired destroy on every exit path.
        std::unique_ptr<void, void (*)(void*)> request(op->request->create(), op->request->destroy);
        std::unique_ptr<void, void (*)(void*)> response(op->response->create(), op->response->destroy);
        try {
            // A ServiceError from decoding is caught here so it is answered as a Client fault, not
            // as an internal error.
            soap::decodeRequest(tree, *op, request.get());
        } catch (const ServiceError& e) {
            qWarning("korvel-sandbox: %s: %s", qPrintable(opName), qPrintable(e.message()));
            return fault(kClient, decodeErrorText(opName, e.message()));
        }
        (*handler)(request.get(), response.get());
        *status = 200;
        return soap::encodeResponse(*op, response.get());
    } catch (const SandboxFault& f) {
        // A SandboxFault thrown by the handler or by the credential check keeps its own fault
        // code.
        return fault(f.code(), f.text());
    } catch (const std::exception& e) {
        // Any other exception is logged with its detail, and the caller gets only a generic Server
        // fault.
        qWarning("korvel-sandbox: %s failed: %s", qPrintable(opName), e.what());
        return fault(kServer, QStringLiteral("Error interno del servidor al atender %1").arg(opName));
    }
}

} // namespace korvel::sandbox
