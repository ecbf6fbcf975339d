/*
 * Implements the payment helpers. paymentKeys snapshots the client's payments before a send, and
 * sendPayment makes the blocking registration call. When an error leaves the outcome unknown,
 * answerMayBeLost decides whether to look again. findNewPayment then picks the new row with the
 * same amount, and foliosOf turns it into the folios a registered answer would have carried.
 */
#include "collections/PaymentSender.h"

#include "service/Ikorvel.h"
#include "util/LenientReaders.h"

#include <cmath>

namespace korvel {

namespace {

QString keyOf(const TCobranza& p)
{
    // A payment is identified by series, folio and client movement joined with bars, e.g. series
    // A, folio 12, movement 7 gives "A|12|7".
    return p.SerieFactura + QLatin1Char('|') + QString::number(p.FolioFactura) + QLatin1Char('|')
        + QString::number(p.NuCliente_Mov);
}

qint64 cents(double amount)
{
    // Amounts are compared in whole cents, so 150.25 and 150.2500001 both give 15025; infinite,
    // NaN or huge amounts give -1.
    return std::isfinite(amount) && std::fabs(amount) < 1e15 ? std::llround(amount * 100.0) : -1;
}

} // namespace

PaymentKeys paymentKeys(const TListaCobranza& payments)
{
    PaymentKeys keys;
    for (const TCobranza& p : payments.ArrayCobranza)
        keys.insert(keyOf(p));
    return keys;
}

std::optional<TCobranza> findNewPayment(const PaymentKeys& before, const TListaCobranza& after, double amount)
{
    const qint64 wanted = cents(amount);
    std::optional<TCobranza> found;
    for (const TCobranza& p : after.ArrayCobranza) {
        if (before.contains(keyOf(p)) || cents(p.ImporteOriginal) != wanted)
            continue;
        // Of two new ones (another collector's identical payment), the later folio.
        if (!found || p.FolioFactura > found->FolioFactura)
            found = p;
    }
    return found;
}

PaymentFolios foliosOf(const TCobranza& payment)
{
    return {payment.FolioFactura, readInteger(payment.FolioUnico)};
}

bool answerMayBeLost(const ServiceError& error)
{
    switch (error.kind()) {
    case ServiceError::Kind::Transport:
    case ServiceError::Kind::Malformed:
    case ServiceError::Kind::Cancelled: return true;
    case ServiceError::Kind::Description:
    case ServiceError::Kind::Fault:
    case ServiceError::Kind::Usage: return false;
    }
    // A kind not listed in the switch is treated as possibly lost.
    return true;
}

TListaCobranza readPayments(Ikorvel& service, const QString& user, const QString& pass, int client)
{
    return service.ListaCliente_Pagos(user, pass, client);
}

bool sendPayment(Ikorvel& service, const QString& user, const QString& pass, const PaymentRequest& payment,
                 PaymentFolios& folios)
{
    qint32 folioAbono = 0;
    qint32 folioInterno = 0;
    XsDate date;
    date.date = payment.date;
    const bool registered =
        service.Cliente_AbonoMultiple(user, pass, payment.movements, payment.nuUser, 0, payment.nuAlmacen,
                                      payment.currency, payment.amount, payment.exchangeRate, date, payment.methodCode,
                                      payment.operationNumber, QStringLiteral("Abono"), folioAbono, folioInterno);
    // The folios are copied out whatever the call returned.
    folios = {folioAbono, folioInterno};
    return registered;
}

} // namespace korvel
