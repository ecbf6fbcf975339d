#pragma once
// A new order line for a product chosen on the product screens: the unit,
// quantity and price come resolved from there; the line gets the product's
// key, description, unit data and rates, and its amounts are worked out.

#include "IkorvelRecords.h"
#include "orders/OrderMath.h"
#include "shell/Handoffs.h"

#include <QString>

namespace korvel {

// `Descripcion`, then `Fabricante`, `Modelo` and `Detalle`, each after a
// blank and only when not blank after trimming.
QString orderLineProductText(const TProducto& product);

// The line for `pick`, numbered `nuDetalle`, with its amounts computed.
// Unit levels outside 1 to 5 count as 1.
TDetalle orderLineFor(const PickedProduct& pick, int nuDetalle, const LineTaxOptions& options);

// Why a typed quantity cannot make or change a line ("La cantidad debe ser
// mayor a cero" for 0, less or no number); empty when it can.
QString quantityRefusal(double quantity);

// The number of the next line: one more than the highest in use, so lines
// keep distinct numbers after a removal (the count after adding otherwise).
int nextLineNumber(const TArrayDetalle& lines);

} // namespace korvel
