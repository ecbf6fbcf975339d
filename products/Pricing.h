#pragma once
// Prices of a product: which of its twenty price columns applies (price
// letters), the price of a unit level, the conversion between pesos and
// dollars, and the three taxes added or removed under the company's options.
// Pure functions over a product and a pricing context; nothing is rounded
// here (only the display shows two decimals).

#include "IkorvelRecords.h"
#include "shell/PickRequest.h"

#include <QString>

#include <array>

namespace korvel {

class Session;

// The company's tax and price options (from its record, at login).
struct TaxOptions {
    bool ivaIncluido = false;     // price columns already hold the taxes
    int iepsSobreIva = 0;         // `OP_IEPS_SOBRE_IVA`: 0, 1 or 2
    bool tasa2IncBaseIva = false; // `TASA2_INC_BASEIVA`
    double tcVenta = 0;           // `TC_VentaCredito`, pesos per dollar
    bool editablePrices = false;  // `OP_AUTHPEDIDOPRECIO` is "T"
    bool agreedPrices = false;    // `OP_AUTOGEN_PRECIOPACTO` is "T"
    int folioTruperLinea = 0;     // `FOLIOTRUPERLINEA`
};
TaxOptions taxOptions(const TEmpresa& company);

// Everything a price depends on besides the product.
struct PricingContext {
    std::array<QString, 4> letters; // `Npc1`..`Npc4`
    OrderPricing order;             // the order being captured, as the pick request carries it
    TaxOptions tax;
};
// The user's letters and the company's options of the session, with the
// order's pricing: an order client's letter, when not blank, replaces all
// four of the user's letters.
PricingContext pricingContext(const Session& session, const OrderPricing& order);
PricingContext pricingContext(const std::array<QString, 4>& userLetters, const OrderPricing& order,
                              const TaxOptions& tax);

// A product's rates in percent (16 means 16 %), never negative.
struct Rates {
    double iva = 0;
    double ieps = 0;
    double tasa2 = 0;
};
Rates productRates(const TProducto& product);

// `GetPrecioXLetra`: "A" is `Precio01` ... "T" is `Precio20`; any other text
// (another letter, lower case, empty, longer) gives 0.
double GetPrecioXLetra(const TProducto& product, const QString& letter);

// The unit's factor: 1 for level 1, `UXC2`..`UXC5` for levels 2 to 5, 0 otherwise.
double unitFactor(const TProducto& product, int level);

// `GetPrecioCte`: the price of the effective letter of unit level 1 to 4.
// Level 5 has no letter of its own: its default price is 0 (typed or chosen by letter).
double GetPrecioCte(const TProducto& product, int level, const PricingContext& context);

enum class TaxDirection { Add, Remove };

// `CalcularImpuestos`: the price with taxes from the price without them
// (Add), or the reverse (Remove), under `TASA2_INC_BASEIVA` and
// `OP_IEPS_SOBRE_IVA` exactly as the company's server computes them.
double CalcularImpuestos(TaxDirection direction, double price, const Rates& rates, bool tasa2IncBaseIva,
                         int iepsSobreIva);

// `CalcPrecio`: a price of the product in the currency of the order (or in
// pesos without an active order), with taxes.
double CalcPrecio(const TProducto& product, double price, const PricingContext& context);
// The product file's information line that `CalcPrecio` sets: the currency
// prices are shown in and the exchange rate.
QString priceInfoLine(const PricingContext& context);

// `GetPrecioCteImp`: `CalcPrecio` of `GetPrecioCte`.
double GetPrecioCteImp(const TProducto& product, int level, const PricingContext& context);

// The unit price of a new order line.
struct LinePriceInput {
    int unitLevel = 1; // 1 to 5
    bool fromProductFile = false;
    QString letter;      // the product file's letter selector ("Default" or a letter)
    QString typedPrice;  // the product file's price field of the unit
    QString agreedPrice; // the agreed-price field
};
struct LinePrice {
    double precio = 0;
    double precioPacto = 0;
    QString reqAuth;    // "R" when the price needs authorization
    bool typed = false; // the user's own price replaced the product's
};
LinePrice newLinePrice(const TProducto& product, const LinePriceInput& input, const PricingContext& context);

} // namespace korvel
