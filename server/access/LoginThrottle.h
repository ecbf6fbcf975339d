#pragma once
// Slows down password guessing: after `failures` wrong passwords for one
// login name within `windowMs`, every attempt for that name is refused for
// `lockMs`, whatever password it brings. The lock is per login name (known or
// not, so it tells nothing about which names exist); a right password once
// the wait is over logs in and clears the count. Times are milliseconds of a
// monotonic clock the caller passes in.

#include <QHash>
#include <QList>
#include <QString>

namespace korvel::sandbox {

class LoginThrottle {
public:
    struct Rules {
        int failures = 5;
        qint64 windowMs = 60000;
        qint64 lockMs = 30000;
    };

    LoginThrottle() = default;
    explicit LoginThrottle(Rules rules) : m_rules(rules) {}
    void setRules(Rules rules) { m_rules = rules; }
    const Rules& rules() const { return m_rules; }

    // Milliseconds `name` must still wait before its password is checked; 0 = check now.
    qint64 waitFor(const QString& name, qint64 nowMs) const;
    void failed(const QString& name, qint64 nowMs);
    void succeeded(const QString& name);

    qsizetype trackedNames() const { return m_names.size(); }

private:
    struct Entry {
        QList<qint64> failures; // within the window, oldest first
        qint64 lockedUntil = 0;
    };
    void prune(qint64 nowMs);

    Rules m_rules;
    QHash<QString, Entry> m_names;
};

} // namespace korvel::sandbox
