#pragma once
// How a requested special price reads in the authorization queue.

#include "IkorvelRecords.h"

#include <QString>

namespace korvel {

// "[" + request time as "dd/Mmm/yyyy hh:nn" + "] Vendedor: " + salesperson,
// then the client and the product on lines of their own.
QString priceRequestTitle(const TAutorizaPrecio& request);
// "Cant: " + quantity + " " + unit, then "   Pactado: " + agreed price + " X " +
// main unit + " " + currency when an agreed price is set, else "   Precio: " +
// price + " " + currency.
QString priceRequestDetail(const TAutorizaPrecio& request);
// A price with thousands separators and two decimals, at most nine significant digits.
QString priceText(double value);

} // namespace korvel
