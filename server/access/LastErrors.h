#pragma once
// What `UltimoError` answers: the last failure of the caller's own session.
// A session is the pair of credentials (login name and password) a caller
// sends; failures are kept per session. `UltimoError` itself takes no
// parameters, so the session of its caller is, in this order:
//   1. the User and Pass it sends anyway (extra elements of its request);
//   2. the credentials of the previous call on the same HTTP connection;
//   3. the credentials of the last call from the same client address within
//      the last `addressWindowMs` (clients that open a connection per call);
// and with none of these there is no session and the answer is empty. A
// failure of a call without credentials (a malformed request, GetEmpresa) is
// kept under its caller's session found the same way, if any.
//
// Sessions are identified by a hash of the credentials; every table is
// bounded, dropping its oldest entries.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace korvel::sandbox {

class LastErrors {
public:
    using Key = QByteArray; // empty: no session

    static constexpr qint64 addressWindowMs = 120000;

    static Key keyOf(const QString& login, const QString& pass);

    // A call on `connection` from `address` sent credentials of session `key`.
    void noteCaller(quint64 connection, const QString& address, const Key& key, qint64 nowMs);
    void forgetConnection(quint64 connection);
    // The session of a call that sent no credentials (rules 2 and 3 above).
    Key callerKey(quint64 connection, const QString& address, qint64 nowMs) const;

    void record(const Key& key, const QString& text, qint64 nowMs);
    QString lastFor(const Key& key) const;

private:
    struct Stamped {
        QByteArray value;
        qint64 at = 0;
    };
    template <class K>
    static void bound(QHash<K, Stamped>& table);

    QHash<quint64, Stamped> m_connections;
    QHash<QString, Stamped> m_addresses;
    QHash<QByteArray, Stamped> m_errors;
};

} // namespace korvel::sandbox
