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
// price + " " + currency. With a known list price (above 0) a second line
// compares them: "Lista: " + price + " " + currency + "  (N % abajo)".
QString priceRequestDetail(const TAutorizaPrecio& request, double listPrice = 0);
// The list price of a request: the price of the salesperson's letter for the
// unit sold, before taxes and in the order's currency, as the server keeps it
// on the order line (`PreOri`). The line is the pending one of the product,
// of the same quantity and unit when several are; 0 when none is.
double requestListPrice(const TPedido& order, const TAutorizaPrecio& request);
// What the manager confirms before approving: product, client, quantity, the
// price asked and the list price (or that it is not known).
QString approvalQuestion(const TAutorizaPrecio& request, double listPrice);
// A price with thousands separators and two decimals, at most nine significant digits.
QString priceText(double value);

} // namespace korvel
