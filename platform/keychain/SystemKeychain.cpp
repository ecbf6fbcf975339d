#include "platform/keychain/SystemKeychain.h"

#include <qt6keychain/keychain.h>

#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace korvel {

namespace {

Keychain::Answer answerOf(QKeychain::Job& job, QString secret)
{
    Keychain::Answer a;
    switch (job.error()) {
    case QKeychain::NoError:
        a.status = Keychain::Status::Ok;
        a.secret = std::move(secret);
        break;
    case QKeychain::EntryNotFound: a.status = Keychain::Status::NotFound; break;
    default:
        // NoBackendAvailable, AccessDenied (locked, refused), OtherError (no
        // session bus, no secret service) and the rest: nothing can be kept.
        a.status = Keychain::Status::Unavailable;
        a.error = job.errorString();
        break;
    }
    return a;
}

// Starts `job` and answers once: with its result, or Unavailable after the time-out.
void run(QKeychain::Job* job, int timeoutMs, QObject* owner, std::function<QString(QKeychain::Job&)> secretOf,
         Keychain::Done done)
{
    auto pending = std::make_shared<Keychain::Done>(std::move(done));
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, [pending, timer] {
        timer->deleteLater();
        if (Keychain::Done d = std::exchange(*pending, {}))
            d({Keychain::Status::Unavailable, {}, QStringLiteral("the keychain did not answer in time")});
    });
    QObject::connect(job, &QKeychain::Job::finished, owner, [pending, timer, secretOf](QKeychain::Job* j) {
        timer->stop();
        timer->deleteLater();
        if (Keychain::Done d = std::exchange(*pending, {}))
            d(answerOf(*j, secretOf ? secretOf(*j) : QString()));
    });
    // The job lives until it finishes (the secret store's own callback
    // refers to it), even past this object; it then deletes itself.
    job->setAutoDelete(true);
    timer->start(timeoutMs);
    job->start();
}

} // namespace

SystemKeychain::SystemKeychain(QString service, int timeoutMs, QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_timeoutMs(timeoutMs)
{}

void SystemKeychain::read(const QString& key, Done done)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    run(
        job, m_timeoutMs, this,
        [](QKeychain::Job& j) { return static_cast<QKeychain::ReadPasswordJob&>(j).textData(); }, std::move(done));
}

void SystemKeychain::write(const QString& key, const QString& secret, Done done)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(secret);
    run(job, m_timeoutMs, this, {}, std::move(done));
}

void SystemKeychain::remove(const QString& key, Done done)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(key);
    run(job, m_timeoutMs, this, {}, std::move(done));
}

} // namespace korvel
