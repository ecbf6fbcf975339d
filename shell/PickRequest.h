#pragma once
// Picks are requests. A feature that needs a product or a client sends a
// request through the hand-offs saying what the pick is for, the title the
// picker shows, the prices it shows and the page Back returns to; the answer
// comes on a reply object the requester owns and listens to. The pickers show
// what the request says and never learn who asked.

#include "IkorvelRecords.h"
#include "shell/Codes.h"
#include "shell/Pages.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace korvel {

// What the order being captured tells the product screens' prices: the
// client's letter replaces the user's four and prices show in the order's
// currency.
struct OrderPricing {
    bool active = false; // the order has a client and is new or being modified
    bool hasClient = false;
    Currency currency = Currency::Pesos;
    QString clientLetter; // the client's `NuPrecio` (`NuPrecioCte`); empty without client
    QString clientName;   // as the order screen shows it
    bool operator==(const OrderPricing&) const = default;
};

// A product chosen on the product list or the product file to become an
// order line or a counted line: the unit is resolved and, for an order, the
// price worked out by the product side. Whether the line is admitted is the
// receiver's decision.
struct PickedProduct {
    TProducto product;
    int unitLevel = 1;      // 1 to 5
    int requestedUnit = 0;  // the product file's unit button (1 to 5); 0: "Agregar" of the list
    double quantity = 1;    // in that unit
    double price = 0;       // order lines: unit price without taxes (`Precio`)
    double agreedPrice = 0; // order lines: `PrecioPacto`, 0 when none
    QString reqAuth;        // order lines: "R" when the price needs authorization
    bool fromProductFile = false;
    QString uFiltro; // the search text or unit barcode that chose the unit
    // Order lines: the price was worked out from the local catalogue (the
    // server could not be reached), by the client's letters or `priceLetter`;
    // it is checked against the live price before the order is sent.
    bool priceFromCatalogue = false;
    QString priceLetter; // the product file's letter, when one was chosen
};

// A product chosen as a filter (the statistics, the purchase history).
struct ProductFilter {
    QString id;   // `FiltroXN123`
    QString unit; // `FiltroXN123_Unidad`
    QString name; // `FiltroXN123_Nombre`
    bool isEmpty() const { return id.isEmpty(); }
    bool operator==(const ProductFilter&) const = default;
};

// The requester's end of a product pick.
class ProductPickReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The requester took the line it was handed: the picker goes back ("Auto
    // cerrar") or on to the next product. A refused line is not answered.
    void accept(const korvel::PickedProduct& line) { emit accepted(line); }

signals:
    // "Agregar" or a unit button of the product file.
    void picked(const korvel::PickedProduct& pick);
    // OK on the product list.
    void filterChosen(const korvel::ProductFilter& filter);
    void accepted(const korvel::PickedProduct& line);
};

// The requester's end of a client pick.
class ClientPickReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // OK on the client list.
    void picked(const korvel::TCliente& client);
};

enum class ProductPickPurpose {
    Lookup,    // nothing is handed over
    OrderLine, // a priced line: "Agregar", the quantity and the file's unit buttons
    CountLine, // a counted line: the same without a price; a single match of a key search is added at once
    Filter,    // OK hands over the selected product
};

struct ProductPickRequest {
    ProductPickPurpose purpose = ProductPickPurpose::Lookup;
    QString title = QStringLiteral("Productos");
    OrderPricing pricing;             // the prices shown and the prices of an order line
    Page back = Pages::TabEmpresa;    // where Back (and "Auto cerrar") returns, with that page's title
    QPointer<ProductPickReply> reply; // null: nothing is answered

    bool capturesQuantity() const
    {
        return reply && (purpose == ProductPickPurpose::OrderLine || purpose == ProductPickPurpose::CountLine);
    }
    bool okPicks() const { return reply && purpose == ProductPickPurpose::Filter; }
};

struct ClientPickRequest {
    QString title = QStringLiteral("Clientes");
    Page back = Pages::TabEmpresa;
    QPointer<ClientPickReply> reply; // null: a plain look-up, OK picks nothing

    bool okPicks() const { return !reply.isNull(); }
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::PickedProduct)
Q_DECLARE_METATYPE(korvel::ProductFilter)
Q_DECLARE_METATYPE(korvel::ProductPickRequest)
Q_DECLARE_METATYPE(korvel::ClientPickRequest)
