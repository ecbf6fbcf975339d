#pragma once
// Payments sent to the server whose answer has not been read: a small file in
// the documents folder ("AbonosPendientes.json"), written atomically, so that
// neither Back, closing the collection, a restart nor a killed process lets a
// payment be sent a second time before the server has been asked whether it
// has the first.
//
// A payment is recorded before its request leaves and removed once its
// answer is read (registered or refused) or a lookup of the client's payments
// settles it. One payment per client and company at most: while one waits,
// no other payment of that client is sent.
//
// Safe to use from any thread; every change rewrites the whole file.

#include "collections/PaymentSender.h"

#include "IkorvelRecords.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

namespace korvel {

struct PendingPayment {
    QString company; // the company the payment was sent in
    TCliente client; // `NuClienteKorvel`, `RFC`, `Nombre`, `Comercial`, `Email`
    PaymentRequest request;
    PaymentKeys before;   // the client's payments on file before it was sent
    int formPosition = 0; // the payment form picked (`FP`)
    QString amountText;   // `EditPago` as typed
};

class PendingPaymentStore {
public:
    static const QString kFileName;
    // Beyond these a file is not ours: it is read as no payment at all is
    // waiting, and the next record rewrites it.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
    static constexpr int kMaxPayments = 200;

    explicit PendingPaymentStore(QString folder);

    // Records a payment about to be sent. False, with the reason, when a
    // payment of that client is already waiting or the file cannot be
    // written: the payment must not be sent then.
    bool add(const PendingPayment& payment, QString* why);
    // Forgets the waiting payment of the client.
    void remove(const QString& company, int client);
    std::optional<PendingPayment> find(const QString& company, int client) const;
    // The waiting payments of the company, the latest recorded last.
    QList<PendingPayment> all(const QString& company) const;

    QString path() const;

private:
    void loadLocked() const;
    bool writeLocked(const QList<PendingPayment>& payments, QString* why);

    QString m_folder;
    mutable QMutex m_mutex;
    mutable bool m_loaded = false;
    mutable QList<PendingPayment> m_payments;
};

} // namespace korvel
