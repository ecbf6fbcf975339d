#pragma once
// The remembered password, kept in the system keychain (never in a file)
// under a key made of the server address and the user name. Every answer
// comes later, on this thread: nothing here waits for the keychain.

#include "platform/keychain/Keychain.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace korvel {

class PasswordVault : public QObject {
    Q_OBJECT
public:
    enum class State { Unknown, Available, Unavailable };

    explicit PasswordVault(Keychain& keychain, QObject* parent = nullptr);

    static QString keyFor(const QString& address, const QString& user);

    // What the last answer of the keychain said about it.
    State state() const { return m_state; }

    // The password kept for (address, user): `done` gets it, or an empty
    // text when there is none or no keychain answers. Not called when
    // `context` is gone by then, nor for an empty user (nothing is kept
    // without a user name).
    void fetch(const QString& address, const QString& user, QObject* context, std::function<void(const QString&)> done);
    // Keeps `pass` for (address, user); `done(kept)` is false when no
    // keychain took it. An empty user or password keeps nothing (and
    // `done` is not called).
    void remember(const QString& address, const QString& user, const QString& pass, QObject* context = nullptr,
                  std::function<void(bool)> done = {});
    // Deletes the password kept for (address, user), and the one this run
    // last kept or fetched when that was under another key (the address or
    // the user may have been changed since).
    void forget(const QString& address, const QString& user);
    // Whether a keychain answers: `done` gets the known state at once, or
    // asks the keychain first.
    void whenKnown(QObject* context, std::function<void(bool available)> done);

signals:
    void stateChanged();

private:
    void note(Keychain::Status status);

    Keychain& m_keychain;
    State m_state = State::Unknown;
    QString m_lastKey; // kept or fetched in this run
};

} // namespace korvel
