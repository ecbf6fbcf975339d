/*
 * Remembers the last failure text of each credential session, and which session a connection or a
 * client address last used. noteCaller records the links, callerKey resolves them for calls that
 * send no credentials, and record and lastFor write and read the failure text. Every table goes
 * through bound before an insertion, which keeps its size limited.
 */
#include "server/access/LastErrors.h"

#include <QCryptographicHash>

#include <algorithm>

namespace korvel::sandbox {
namespace {

constexpr qsizetype kMaxEntries = 4096;
constexpr qsizetype kMaxText = 2000;

} // namespace

// The zero byte between the two parts keeps ("ab","c") and ("a","bc") apart. A SHA-256 result is
// never empty, so any pair of credentials, even empty ones, yields a real session.
LastErrors::Key LastErrors::keyOf(const QString& login, const QString& pass)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(login.toUtf8());
    h.addData(QByteArrayView("\0", 1));
    h.addData(pass.toUtf8());
    return h.result();
}

// Once a table holds 4096 entries, it drops every entry stamped at or before the median time,
// which is about half of them. Entries tied with the median go as well.
template <class K>
void LastErrors::bound(QHash<K, Stamped>& table)
{
    if (table.size() < kMaxEntries)
        return;
    QList<qint64> times;
    times.reserve(table.size());
    for (const Stamped& s : std::as_const(table))
        times.append(s.at);
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    const qint64 median = times.at(times.size() / 2);
    table.removeIf([&](const typename QHash<K, Stamped>::iterator& it) { return it->at <= median; });
}

void LastErrors::noteCaller(quint64 connection, const QString& address, const Key& key, qint64 nowMs)
{
    if (key.isEmpty())
        return;
    bound(m_connections);
    bound(m_addresses);
    m_connections.insert(connection, {key, nowMs});
    m_addresses.insert(address, {key, nowMs});
}

void LastErrors::forgetConnection(quint64 connection)
{
    m_connections.remove(connection);
}

// A link by connection applies however old it is; a link by address applies only within
// addressWindowMs of the last call noted from that address.
LastErrors::Key LastErrors::callerKey(quint64 connection, const QString& address, qint64 nowMs) const
{
    const auto c = m_connections.constFind(connection);
    if (c != m_connections.constEnd())
        return c->value;
    const auto a = m_addresses.constFind(address);
    if (a != m_addresses.constEnd() && nowMs - a->at <= addressWindowMs)
        return a->value;
    return {};
}

void LastErrors::record(const Key& key, const QString& text, qint64 nowMs)
{
    if (key.isEmpty())
        return;
    bound(m_errors);
    // Text is cut to 2000 characters before encoding, so each stored entry stays small.
    m_errors.insert(key, {text.left(kMaxText).toUtf8(), nowMs});
}

QString LastErrors::lastFor(const Key& key) const
{
    if (key.isEmpty())
        return {};
    // An unknown key reads a default Stamped, which gives an empty string.
    return QString::fromUtf8(m_errors.value(key).value);
}

} // namespace korvel::sandbox
