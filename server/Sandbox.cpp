/*
 * Holds the per-call state of the server's one-at-a-time handling. beginCall and endCall reset it,
 * and noteCredentials fixes the call's session key. The last-error methods use that key or,
 * failing it, the one LastErrors last tied to the caller's connection and address.
 */
#include "server/Sandbox.h"

namespace korvel::sandbox {

Sandbox::Sandbox(const SandboxOptions& options, Store& store) : m_options(options), m_store(store)
{
    m_clock.start();
    LoginThrottle::Rules rules;
    // Negative settings count as zero, and the multiply is done in 64 bits.
    rules.lockMs = qint64(std::max(0, options.loginLockSeconds)) * 1000;
    m_throttle.setRules(rules);
    m_operations.setGuard([this](const char* operation, const QString& user, const QString& pass) {
        return admitCall(*this, operation, user, pass);
    });
}

void Sandbox::beginCall(const Caller& caller)
{
    m_call = Call{};
    m_call.caller = caller;
}

void Sandbox::endCall()
{
    m_call = Call{};
}

void Sandbox::noteCredentials(const QString& login, const QString& pass)
{
    // Only a call's first credentials count. They also tie the caller to this key, so later calls
    // without credentials find the same session.
    if (!m_call.key.isEmpty())
        return;
    m_call.key = LastErrors::keyOf(login, pass);
    m_lastErrors.noteCaller(m_call.caller.connection, m_call.caller.address, m_call.key, nowMs());
}

LastErrors::Key Sandbox::sessionKey() const
{
    if (!m_call.key.isEmpty())
        return m_call.key;
    return m_lastErrors.callerKey(m_call.caller.connection, m_call.caller.address, nowMs());
}

QString Sandbox::lastError() const
{
    return m_lastErrors.lastFor(sessionKey());
}

void Sandbox::setLastError(const QString& text)
{
    m_lastErrors.record(sessionKey(), text, nowMs());
}

const Sandbox::Authentication* Sandbox::authenticationOf(const QString& login, const QString& pass) const
{
    const std::optional<Authentication>& a = m_call.authentication;
    // A kept check is reused only for the same login and password; other credentials get null and
    // must be checked anew.
    return a && a->login == login && a->pass == pass ? &*a : nullptr;
}

} // namespace korvel::sandbox
