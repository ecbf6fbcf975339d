/*
 * Keeps one password per key of the form user@address in an asynchronous Keychain, and tracks
 * whether a keychain answers. Each call issues a read, write or remove whose answer arrives later
 * through a callback wrapped by guarded. Every answer goes through note, which updates the shared
 * state and emits stateChanged only when that state changes. m_lastKey holds the key last read or
 * written successfully, so forget can also delete a password stored under an earlier address or
 * user.
 */
#include "shell/settings/PasswordVault.h"

#include <QDebug>

namespace korvel {

namespace {

// A key nobody writes: reading it only tells whether the keychain answers.
const QString kProbeKey = QStringLiteral("korvel-probe");

// Runs `f` only while both the vault and the caller's context still exist.
template <typename F>
auto guarded(PasswordVault* vault, QObject* context, F f)
{
    // A QPointer turns null once its object is destroyed. hadContext separates a caller that
    // passed no context, whose callback runs while the vault lives, from one whose context has
    // since gone.
    return [vault = QPointer<PasswordVault>(vault), context = QPointer<QObject>(context),
            hadContext = context != nullptr, f = std::move(f)](const Keychain::Answer& a) {
        if (!vault || (hadContext && !context))
            return;
        f(a);
    };
}

} // namespace

PasswordVault::PasswordVault(Keychain& keychain, QObject* parent) : QObject(parent), m_keychain(keychain)
{}

QString PasswordVault::keyFor(const QString& address, const QString& user)
{
    return user + QLatin1Char('@') + address;
}

void PasswordVault::note(Keychain::Status status)
{
    // Any status other than Unavailable means the keychain answered, so it counts as available.
    const State s = status == Keychain::Status::Unavailable ? State::Unavailable : State::Available;
    if (s == m_state)
        return;
    m_state = s;
    emit stateChanged();
}

void PasswordVault::fetch(const QString& address, const QString& user, QObject* context,
                          std::function<void(const QString&)> done)
{
    if (user.isEmpty())
        return;
    const QString key = keyFor(address, user);
    m_keychain.read(key, guarded(this, context, [this, key, done](const Keychain::Answer& a) {
                        note(a.status);
                        if (a.status == Keychain::Status::Ok)
                            m_lastKey = key;
                        else if (a.status == Keychain::Status::Unavailable)
                            qInfo("The password is not remembered: %s", qPrintable(a.error));
                        // done gets the secret only for Ok; any other status gives an empty text.
                        done(a.status == Keychain::Status::Ok ? a.secret : QString());
                    }));
}

void PasswordVault::remember(const QString& address, const QString& user, const QString& pass, QObject* context,
                             std::function<void(bool)> done)
{
    if (user.isEmpty() || pass.isEmpty())
        return;
    const QString key = keyFor(address, user);
    m_keychain.write(key, pass, guarded(this, context, [this, key, done](const Keychain::Answer& a) {
                         note(a.status);
                         const bool kept = a.status == Keychain::Status::Ok;
                         if (kept)
                             m_lastKey = key;
                         else
                             qInfo("The password could not be remembered: %s", qPrintable(a.error));
                         if (done)
                             done(kept);
                     }));
}

void PasswordVault::forget(const QString& address, const QString& user)
{
    QStringList keys;
    if (!user.isEmpty())
        keys << keyFor(address, user);
    // Example: after a fetch stored "ana@old", forget("new", "ana") removes both "ana@new" and
    // "ana@old", and the same key is never queued twice. m_lastKey is cleared at once, before any
    // answer arrives.
    if (!m_lastKey.isEmpty() && !keys.contains(m_lastKey))
        keys << m_lastKey;
    m_lastKey.clear();
    for (const QString& key : keys)
        m_keychain.remove(key, guarded(this, nullptr, [this](const Keychain::Answer& a) { note(a.status); }));
}

void PasswordVault::whenKnown(QObject* context, std::function<void(bool)> done)
{
    if (m_state != State::Unknown) {
        done(m_state == State::Available);
        return;
    }
    // Reading the probe key only fills in the state; done gets that state once the answer has been
    // noted.
    m_keychain.read(kProbeKey, guarded(this, context, [this, done](const Keychain::Answer& a) {
                        note(a.status);
                        done(m_state == State::Available);
                    }));
}

} // namespace korvel
