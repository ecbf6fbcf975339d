#include "server/access/LoginThrottle.h"

#include <algorithm>

namespace korvel::sandbox {
namespace {

// Names tracked at most; beyond it the ones without a recent failure go.
constexpr qsizetype kMaxNames = 10000;

} // namespace

qint64 LoginThrottle::waitFor(const QString& name, qint64 nowMs) const
{
    const auto it = m_names.constFind(name);
    if (it == m_names.constEnd())
        return 0;
    return std::max<qint64>(0, it->lockedUntil - nowMs);
}

void LoginThrottle::failed(const QString& name, qint64 nowMs)
{
    if (m_names.size() >= kMaxNames && !m_names.contains(name))
        prune(nowMs);
    Entry& e = m_names[name];
    while (!e.failures.isEmpty() && nowMs - e.failures.first() >= m_rules.windowMs)
        e.failures.removeFirst();
    e.failures.append(nowMs);
    if (e.failures.size() >= m_rules.failures)
        e.lockedUntil = nowMs + m_rules.lockMs;
    // The count never needs more than the failures that can lock.
    while (e.failures.size() > m_rules.failures)
        e.failures.removeFirst();
}

void LoginThrottle::succeeded(const QString& name)
{
    m_names.remove(name);
}

void LoginThrottle::prune(qint64 nowMs)
{
    m_names.removeIf([&](const QHash<QString, Entry>::iterator& it) {
        return it->lockedUntil <= nowMs && (it->failures.isEmpty() || nowMs - it->failures.last() >= m_rules.windowMs);
    });
    // Under a flood of distinct names within one window, drop the oldest half
    // (locks included: memory stays bounded whatever comes in).
    if (m_names.size() >= kMaxNames) {
        QList<qint64> last;
        for (const Entry& e : std::as_const(m_names))
            last.append(e.failures.isEmpty() ? 0 : e.failures.last());
        std::nth_element(last.begin(), last.begin() + last.size() / 2, last.end());
        const qint64 median = last.at(last.size() / 2);
        m_names.removeIf([&](const QHash<QString, Entry>::iterator& it) {
            return it->failures.isEmpty() || it->failures.last() <= median;
        });
    }
}

} // namespace korvel::sandbox
