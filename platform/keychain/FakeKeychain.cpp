/*
 * Runs each keychain call as deferred work that reads or changes the in-memory entries only when
 * its answer is sent, either on the next event loop turn or at release().
 */
#include "platform/keychain/FakeKeychain.h"

#include <QTimer>

namespace korvel {

void FakeKeychain::release()
{
    // The list is swapped out before sending, so an answer queued by a done callback during
    // release lands in the fresh list (while still held) and waits for the next release.
    const auto held = std::exchange(m_heldAnswers, {});
    for (const auto& send : held)
        send();
}

void FakeKeychain::answer(std::function<Answer()> work, Done done)
{
    // Counted when the call is made, even if it is later held or answered Unavailable.
    ++m_calls;
    // The work happens when the answer goes out, as a real keychain changes
    // its store only when it answers.
    auto send = [this, work = std::move(work), done = std::move(done)] {
        // Availability is checked when the answer goes out, not when the call was made;
        // Unavailable skips the work, so nothing is stored.
        const Answer a = m_available ? work() : Answer{Status::Unavailable, {}, QStringLiteral("no keychain")};
        if (done)
            done(a);
    };
    if (m_held)
        m_heldAnswers.append(send);
    else
        QTimer::singleShot(0, this, send);
}

void FakeKeychain::read(const QString& key, Done done)
{
    answer(
        [this, key] {
            const auto it = m_entries.constFind(key);
            return it == m_entries.cend() ? Answer{Status::NotFound, {}, {}} : Answer{Status::Ok, *it, {}};
        },
        std::move(done));
}

void FakeKeychain::write(const QString& key, const QString& secret, Done done)
{
    answer(
        [this, key, secret] {
            m_entries.insert(key, secret);
            return Answer{Status::Ok, {}, {}};
        },
        std::move(done));
}

void FakeKeychain::remove(const QString& key, Done done)
{
    answer(
        [this, key] {
            // QHash::remove returns how many entries went, so a missing key answers NotFound.
            return Answer{m_entries.remove(key) ? Status::Ok : Status::NotFound, {}, {}};
        },
        std::move(done));
}

} // namespace korvel
