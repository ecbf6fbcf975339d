#pragma once
// What every group of operations of the sandbox works with: the store, the
// registry to add its handlers to, the options of this run, the call being
// handled (who sends it, the credentials it brought, its authentication),
// the last failure of each caller's session (what `UltimoError` answers) and
// the throttle of wrong passwords.

#include "server/Access.h"
#include "server/OperationRegistry.h"
#include "server/Store.h"
#include "server/access/LastErrors.h"
#include "server/access/LoginThrottle.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>

namespace korvel::sandbox {

struct SandboxOptions {
    quint16 port = 0;
    QString database = QStringLiteral("korvel-sandbox.db");
    bool reset = false;
    int build = 20192;
    bool singleCompany = false;
    int idleTimeoutSeconds = 30; // an HTTP connection without traffic is closed after it
    int loginLockSeconds = 30;   // the wait after too many wrong passwords
    int catalogueSize = 0;       // --catalogue: products the catalogue is grown to (0: the demo's)
};

// Who sends the call being handled.
struct Caller {
    quint64 connection = 0; // 0: calls made in the same process (tests, tools)
    QString address = QStringLiteral("127.0.0.1");
};

class Sandbox {
public:
    Sandbox(const SandboxOptions& options, Store& store);

    Store& store() { return m_store; }
    OperationRegistry& operations() { return m_operations; }
    const SandboxOptions& options() const { return m_options; }

    // http://127.0.0.1:PORT, known once the server listens.
    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString& url) { m_baseUrl = url; }

    // The server handles one call at a time; these bracket it.
    void beginCall(const Caller& caller);
    void endCall();
    const Caller& caller() const { return m_call.caller; }
    // The credentials the current call sends (the first ones noted count).
    void noteCredentials(const QString& login, const QString& pass);

    // The last failure of the current caller's session (see LastErrors).
    QString lastError() const;
    void setLastError(const QString& text);
    void forgetConnection(quint64 connection) { m_lastErrors.forgetConnection(connection); }

    // The current call's check of a login name and password, done once
    // whatever asks for it (so a wrong password counts once).
    struct Authentication {
        QString login;
        QString pass;
        std::optional<SessionUser> user;
        QString reason;
    };
    const Authentication* authenticationOf(const QString& login, const QString& pass) const;
    void keepAuthentication(Authentication a) { m_call.authentication = std::move(a); }

    LoginThrottle& throttle() { return m_throttle; }
    // Milliseconds of a monotonic clock.
    qint64 nowMs() const { return m_clock.elapsed(); }

    // Extra HTTP resources some groups serve besides the SOAP endpoint
    // (product photos, the delivery post endpoint): path prefix -> handler
    // that gets the rest of the path and the body and returns status + body.
    struct HttpAnswer {
        int status = 404;
        QByteArray contentType = "text/plain";
        QByteArray body;
    };
    using HttpHandler = std::function<HttpAnswer(const QString& rest, const QByteArray& body)>;
    void addGet(const QString& prefix, HttpHandler h) { m_gets.append({prefix, std::move(h)}); }
    void addPost(const QString& prefix, HttpHandler h) { m_posts.append({prefix, std::move(h)}); }
    const QList<QPair<QString, HttpHandler>>& gets() const { return m_gets; }
    const QList<QPair<QString, HttpHandler>>& posts() const { return m_posts; }

private:
    LastErrors::Key sessionKey() const;

    struct Call {
        Caller caller;
        LastErrors::Key key; // of the credentials it sent; empty when none
        std::optional<Authentication> authentication;
    };

    SandboxOptions m_options;
    Store& m_store;
    OperationRegistry m_operations;
    QString m_baseUrl;
    Call m_call;
    LastErrors m_lastErrors;
    LoginThrottle m_throttle;
    QElapsedTimer m_clock;
    QList<QPair<QString, HttpHandler>> m_gets;
    QList<QPair<QString, HttpHandler>> m_posts;
};

} // namespace korvel::sandbox
