#pragma once
// Sending an order to the server: the operations of the send panel with the
// step, ticket title and processing code of each, the SAT items of the panel,
// the result texts of saving, modifying and processing, and the whole send
// as one worker call.
//
// A new order is never saved twice. When the answer to `Guardar_Carro` is
// lost (time-out, connection cut, unreadable answer) the order may or may not
// be on the server, so it is not resent blindly: the day's orders of the
// user for that client are searched for one with the same capture time,
// total and line count. Found, the send goes on with that number; not found,
// the user is asked before sending again; when the search itself fails, the
// order stays "unconfirmed" and the next "Guardar" searches first. An answer
// "Ya existe Pedido" (1) is checked the same way: the order found under its
// key is this one, saved by an earlier attempt.

#include "IkorvelRecords.h"
#include "offline/CataloguePrices.h"
#include "offline/ServerOrders.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace korvel {

class Ikorvel;

enum class SendOperation {
    EnviarPedido = 0,
    GenerarCotizacion = 1,
    DejarEnCaptura = 2,
    GenerarFactura = 3,
    GenerarTicket = 4,
    SoloEntregar = 5,
};

struct SendOperationInfo {
    QString item;      // the text of the panel's operation picker
    int nuPaso;        // the step the order is saved in
    QString title;     // the order ticket's title (`PedidoPrintTitle`)
    int proceso;       // `Procesar_Carro` code after saving, 0 for none
    QString processed; // the message after processing
};

const SendOperationInfo& sendOperationInfo(SendOperation operation);
// The operation items offered: the first three, and with the invoicing
// module the three that process the order.
QStringList sendOperationItems(bool invoicing);
// The processing code for an operation (2 for any that does not process).
int procesoFor(SendOperation operation);

// The SAT items of the send panel and the code each sends.
const QStringList& metodoPagoItems();
const QStringList& formaPagoItems();
const QStringList& usoCfdiItems();
QString metodoPagoCode(const QString& item); // 3 characters
QString formaPagoCode(const QString& item);  // 2 characters
QString usoCfdiCode(const QString& item);    // 3 characters
// The first item whose text contains `code` (the first item for an empty code).
int itemIndexFor(const QStringList& items, const QString& code);
inline constexpr int kFormaPorDefinir = 5;    // "99 - Por Definir"
inline constexpr int kUsoGastosGenerales = 2; // "G03 - Gastos en general"
inline constexpr int kMetodoCredito = 1;      // "PPD - Crédito"

QString procesarCarroMessage(int code);

// `Procesar_Carro` for one order: the result code and the sale folio.
struct ProcessResult {
    int code = 0;
    int folioVenta = 0;
};
ProcessResult procesarCarro(Ikorvel& service, const QString& user, const QString& pass, int nuPedido, int proceso);

struct SendMessage {
    QString title;
    QString text;
    int kind = 0; // 0 error, 1 information
};

struct SendRequest {
    TPedido order;     // with the panel's data, totals and lines
    bool isNew = true; // `Guardar_Carro`, else `Modificar_Carro`
    SendOperation operation = SendOperation::EnviarPedido;
    bool needsAuthorization = false; // `Req_Auth` is "R"
    QDate fechaEntrega;
    QDate today;
    QString user;
    QString pass;
    int nuUser = 0;
    // Saves whose answers were lost (the contents sent each time): searched
    // for before anything is sent.
    QList<SavedOrderKey> unconfirmed;
    bool sendAgain = false; // the user chose to send again after "not found"
    // The order was found stored with other contents and the user chose to
    // send what it has now: `Modificar_Carro` of that number.
    int modifyStored = 0;
    // Lines priced from the local catalogue: their live prices are asked for
    // first, and a changed one stops the send.
    QList<CataloguePrice> pricedOffline;
    PriceCheck priceCheck;
};

struct SendOutcome {
    enum class State {
        Refused,       // nothing saved; the panel stays open
        Saved,         // on the server (and processed when asked)
        Unconfirmed,   // the answer was lost and the search failed
        NotStored,     // the answer was lost and the order is not there: ask
        Unreachable,   // nothing reached the server (no connection)
        Differs,       // stored as `nuPedido` by an earlier send, without the later changes
        PricesChanged, // nothing sent: lines priced from the catalogue have other live prices
    };
    State state = State::Refused;
    QList<SendMessage> messages; // in the order they are shown
    int nuPedido = 0;
    int folioVenta = 0;
    SavedOrderKey key;          // the key of what was sent (Unconfirmed, NotStored, Differs: the one stored)
    bool attempted = false;     // a save request may have reached the server
    QString unreachable;        // Unreachable: the transport's text
    PriceReview prices;         // PricesChanged: the changes and the order with the live prices
    bool pricesChecked = false; // the lines priced from the catalogue have their live prices
};

// The whole send, on a worker: the live prices of lines priced from the
// catalogue, the credit check for "PPD", the price authorization and date
// checks, the save or change, and the processing.
SendOutcome sendOrder(Ikorvel& service, const SendRequest& request);

} // namespace korvel
