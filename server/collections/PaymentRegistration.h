#pragma once
// Registering one payment of a client over several open documents
// (Cliente_AbonoMultiple): checks, allocation, the receipt with its folios,
// the new balances and, when a paid document is a CFDI, the stamped payment
// receipt. All of it in one transaction; a refusal throws SandboxFault and
// leaves the store as it was.
//
// A resend is not booked twice: a request with the same client, operation
// number, currency, amount and documents as one registered in the last 24
// hours is answered with the receipt of the first and changes nothing. This
// is the sandbox's rule, a courtesy to a client whose answer got lost; a
// client must not rely on a server doing it.

#include <QDate>
#include <QString>

namespace korvel::sandbox {

class Store;
struct SessionUser;

struct PaymentRequest {
    QString movements; // NUCLIENTE_MOVS
    int nuCorte = 0;
    int nuAlmacen = 0;       // 0 or less: the user's warehouse
    int currency = 1;        // PAGONUMONEDA
    double amount = 0;       // ABONO, in `currency`
    double exchangeRate = 0; // TCCOBRO, pesos per dollar
    QDate fechaPago;
    QString method;    // NUMETODOPAGOCOB
    QString operacion; // NUMOPERACION
    QString descripcion;
};

struct PaymentReceipt {
    int nuAbono = 0;
    QString serie;
    int folioAbono = 0;
    int folioInterno = 0;
    bool stamped = false;
    bool repeated = false; // the receipt of an earlier identical request
};

PaymentReceipt registerPayment(Store& store, const SessionUser& user, const PaymentRequest& request);

} // namespace korvel::sandbox
