#pragma once
// What the server holds of a new order whose save answer never came. An
// order is identified by its capture key: the user, the client, the capture
// date and time (fixed once the order is first sent), the total and the line
// count. The day's orders of the user for that client are searched for one
// with the same key; as an order may have been sent more than once with
// different contents (a line added after a lost answer), several totals and
// line counts can be asked at once.
//
// Also the result texts of saving and changing an order, which the order
// screen and the outbox both show.

#include "IkorvelRecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace korvel {

class Ikorvel;
class ServiceError;

struct SavedOrderKey {
    QDate fecha;
    QTime hora;
    int nuUser = 0;
    int nuCliente = 0;
    double total = 0;
    int lineCount = 0;

    // The same total (to the cent) and line count.
    bool sameContent(const SavedOrderKey& other) const;
};

SavedOrderKey savedOrderKey(const TPedido& order, int nuUser);

// The number of the order stored under `key`, or nothing; throws ServiceError.
std::optional<int> findStoredOrder(Ikorvel& service, const QString& user, const QString& pass,
                                   const SavedOrderKey& key);

struct StoredOrder {
    int nuPedido = 0;
    SavedOrderKey key; // the one of `keys` it was stored under
};
// The order stored under any of `keys` (which share user, client, date and
// time), the first key listed winning; throws ServiceError.
std::optional<StoredOrder> findStoredOrder(Ikorvel& service, const QString& user, const QString& pass,
                                           const QList<SavedOrderKey>& keys);

// A failure after which the request may have reached the server: no answer,
// a cut or unreadable answer, an error status, an abandoned call.
bool mayHaveReachedServer(const ServiceError& e);

QString guardarCarroMessage(int code);
QString modificarCarroMessage(int code);

} // namespace korvel
