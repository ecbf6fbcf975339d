#pragma once
// Sending one payment (`Cliente_AbonoMultiple`) and finding out, when its
// answer was lost, whether the server registered it. Before a payment is
// sent the client's payments on file are read; a payment whose answer never
// came is looked for among the payments that appeared since, with its amount.
// Everything here blocks: it runs on a task's worker.

#include "IkorvelRecords.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <optional>

namespace korvel {

class Ikorvel;
class ServiceError;

struct PaymentRequest {
    int client = 0;    // whose payments history shows it
    QString movements; // NUCLIENTE_MOVS
    int nuUser = 0;
    int nuAlmacen = 0;
    int currency = 1;        // PAGONUMONEDA
    double amount = 0;       // ABONO
    double exchangeRate = 0; // TCCOBRO
    QDate date;              // FECHAPAGO
    QString methodCode;      // NUMETODOPAGOCOB
    QString operationNumber; // NUMOPERACION
};

struct PaymentFolios {
    int payment = 0;  // FOLIOABONO
    int internal = 0; // FOLIOINTERNO
};

// The payments of the client on file before the payment was sent.
using PaymentKeys = QSet<QString>;
PaymentKeys paymentKeys(const TListaCobranza& payments);

// A payment of `amount` (to the cent) among those not in `before`.
std::optional<TCobranza> findNewPayment(const PaymentKeys& before, const TListaCobranza& after, double amount);
// The folios a payments-history row stands for.
PaymentFolios foliosOf(const TCobranza& payment);

// True when the server may have registered the payment although no answer
// was read (the connection broke, the answer was cut or unreadable, the call
// was abandoned); false when the server refused it or it was never sent.
bool answerMayBeLost(const ServiceError& error);

// Reads the client's payments on file (`ListaCliente_Pagos`).
TListaCobranza readPayments(Ikorvel& service, const QString& user, const QString& pass, int client);

// Sends the payment; true with the folios when the server registered it.
bool sendPayment(Ikorvel& service, const QString& user, const QString& pass, const PaymentRequest& payment,
                 PaymentFolios& folios);

} // namespace korvel
