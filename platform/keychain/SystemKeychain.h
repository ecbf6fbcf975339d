#pragma once
// The keychain of the system through QtKeychain, under one service name.
// QtKeychain runs its jobs one after the other on this thread's event loop,
// so nothing here blocks; a job that has not answered after `timeoutMs`
// (a keyring waiting for an unlock nobody types) is reported Unavailable and
// its late answer ignored.

#include "platform/keychain/Keychain.h"

#include <QObject>

namespace korvel {

class SystemKeychain : public QObject, public Keychain {
    Q_OBJECT
public:
    explicit SystemKeychain(QString service, int timeoutMs = 20000, QObject* parent = nullptr);

    const QString& service() const { return m_service; }

    void read(const QString& key, Done done) override;
    void write(const QString& key, const QString& secret, Done done) override;
    void remove(const QString& key, Done done) override;

private:
    QString m_service;
    int m_timeoutMs;
};

} // namespace korvel
