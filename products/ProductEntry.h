#pragma once
// What the product list shows of one product: its text, the detail line of
// the kind of search that found it, and its state icon.

#include "IkorvelRecords.h"
#include "products/Pricing.h"

#include <QString>

namespace korvel {

// The search kinds of the product list, in the order of its selector.
enum class ProductSearchKind { ClaveAlpha = 0, ClaveNum = 1, Descripcion = 2, Modelo = 3, Truper = 4 };

bool isKeySearch(ProductSearchKind kind);

// Descripcion, then Modelo, Fabricante and Detalle, each only when not blank.
QString productEntryText(const TProducto& product);

// The unit a key search designates: 2, 3 or 4 when the search text equals
// that unit's barcode exactly, else 1.
int listedUnit(const TProducto& product, const QString& uFiltro);

// What a shown price holds: " con impuestos", or " + IVA" for a price the
// taxes are still to be added to.
QString taxNote(bool withTaxes);

// The detail line: after a description, model or supplier search the key,
// stock, unit, price of unit 1 in the order currency with taxes and the
// category; after a key search the stock, unit and raw letter price of the
// unit the search text designates (without taxes unless the company's price
// columns include them). Each price says which it is.
QString productEntryDetail(const TProducto& product, ProductSearchKind kind, const QString& uFiltro,
                           const PricingContext& context);

// "vigente" (state 0), "nuevo" (3), "baja" (1 and 2), empty for any other.
QString productStateIcon(int state);

} // namespace korvel
