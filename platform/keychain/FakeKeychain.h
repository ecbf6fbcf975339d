#pragma once
// A keychain in memory for tests: answers on the next turn of the event loop
// (or only when released, to test what happens while an answer is awaited),
// and can be made absent.

#include "platform/keychain/Keychain.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace korvel {

class FakeKeychain : public QObject, public Keychain {
    Q_OBJECT
public:
    explicit FakeKeychain(QObject* parent = nullptr) : QObject(parent) {}

    // Absent: every call answers Unavailable and nothing is kept.
    void setAvailable(bool available) { m_available = available; }
    // Held: answers wait for release().
    void setHeld(bool held) { m_held = held; }
    // Sends the held answers, oldest first.
    void release();

    const QHash<QString, QString>& entries() const { return m_entries; }
    void setEntry(const QString& key, const QString& secret) { m_entries.insert(key, secret); }
    int calls() const { return m_calls; }

    void read(const QString& key, Done done) override;
    void write(const QString& key, const QString& secret, Done done) override;
    void remove(const QString& key, Done done) override;

private:
    void answer(std::function<Answer()> work, Done done);

    bool m_available = true;
    bool m_held = false;
    int m_calls = 0;
    QHash<QString, QString> m_entries;
    QList<std::function<void()>> m_heldAnswers;
};

} // namespace korvel
