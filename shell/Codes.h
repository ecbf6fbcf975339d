#pragma once
// The number codes the screens pass between each other, with names: how the
// order page was entered, the two currencies, what the currency chooser was
// opened for, the module positions of the grant string and the scan targets.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

namespace Codes {
Q_NAMESPACE
QML_ELEMENT

// `EntradaPedido`
enum class OrderEntry {
    None = 0,
    New = 1,
    Modify = 2,
    Consult = 3,
};
Q_ENUM_NS(OrderEntry)

// `NuMoneda`: 1 pesos ("MXN"), 2 dollars ("USD").
enum class Currency {
    Pesos = 1,
    Dollars = 2,
};
Q_ENUM_NS(Currency)

// What the currency chooser asks for.
enum class CurrencyPurpose {
    Order = 1,
    Collection = 2,
};
Q_ENUM_NS(CurrencyPurpose)

// Positions in `Modulos`, counted from 1.
enum class Module {
    Products = 1,
    Clients = 2,
    Collections = 3,
    Orders = 4,
    InventoryCount = 5,
    Statistics = 7,
    PurchaseHistory = 8,
    Invoicing = 9,
    Deliveries = 10,
    PriceAuthorization = 11,
    SaleReview = 12,
};
Q_ENUM_NS(Module)

// Where the next decoded barcode goes (the screen whose scan button started
// the scanner); 0 means none.
enum class ScanTarget {
    None = 0,
    ProductSearch = 1, // product list and product file
    ClientSearch = 2,
    CountProduct = 3, // product search for the inventory count
    DeliveryFolio = 10,
    SaleFolio = 11,   // sale review: the sale
    SaleProduct = 12, // sale review: a product of the sale
};
Q_ENUM_NS(ScanTarget)

} // namespace Codes

using Codes::Currency;
using Codes::CurrencyPurpose;
using Codes::Module;
using Codes::OrderEntry;
using Codes::ScanTarget;

// Any value other than pesos counts as dollars.
inline Currency currencyFromNumber(int value)
{
    return value == 1 ? Currency::Pesos : Currency::Dollars;
}

} // namespace korvel
