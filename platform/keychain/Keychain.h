#pragma once
// The system keychain, where the app keeps its one secret (the remembered
// password): Secret Service on Linux, the Android Keystore or the Apple
// Keychain elsewhere. Every call answers exactly once, later (never before it
// returns), on the thread that made it; a keychain that does not answer in
// time counts as absent. There is no fallback to a file.

#include <QString>

#include <functional>

namespace korvel {

class Keychain {
public:
    enum class Status {
        Ok,          // done; for a read, secret holds the value
        NotFound,    // a read or a removal found no entry under that key
        Unavailable, // no keychain answered: none installed, locked, no session bus, time-out
    };
    struct Answer {
        Status status = Status::Unavailable;
        QString secret;
        QString error; // why, for the log; empty when Ok
    };
    using Done = std::function<void(const Answer&)>;

    virtual ~Keychain() = default;

    virtual void read(const QString& key, Done done) = 0;
    virtual void write(const QString& key, const QString& secret, Done done) = 0;
    virtual void remove(const QString& key, Done done) = 0;
};

} // namespace korvel
