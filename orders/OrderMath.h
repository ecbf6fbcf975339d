#pragma once
// The amounts of an order line under the company's tax options, the order
// totals, and the texts the order screen shows for each line.

#include "IkorvelRecords.h"
#include "offline/CataloguePrices.h"

#include <QLocale>
#include <QString>

namespace korvel {

// The two company options that decide how the taxes of a line add up.
struct LineTaxOptions {
    int iepsSobreIva = 0;         // `OP_IEPS_SOBRE_IVA`: 0, 1 or 2
    bool tasa2IncBaseIva = false; // `TASA2_INC_BASEIVA`
};

LineTaxOptions lineTaxOptionsOf(const TEmpresa& empresa);

// `SubTotal`, `Total_Tasa2`, `IVA`, `IEPS` and `Total` of one line from its
// `Precio`, `Cantidad` and rates (`Descuento` does not enter).
void CalcularDetalle(TDetalle& line, const LineTaxOptions& options);

struct OrderTotals {
    double subTotal = 0;
    double iva = 0;
    double ieps = 0;
    double total = 0;
    // Some line needs price authorization (`REQ_AUTH` "R" or an agreed price).
    bool needsAuthorization = false;
};

OrderTotals sumLines(const TArrayDetalle& lines);

// The new unit prices of `changes` in the lines they name, with those
// lines' amounts and the order's totals worked out again.
void applyPrices(TPedido& order, const QList<PriceChange>& changes, const LineTaxOptions& options);

// Amount with thousands separators and two decimals, rounded first to 9
// significant digits.
QString amount9Text(double value, const QLocale& locale = QLocale());
// The shortest general form of a number, without thousands separators (2, 1.5).
QString generalNumberText(double value, const QLocale& locale = QLocale());

// `NuProducto`, then "/" and `BarCode` when the company shows the supplier's
// line key (`FOLIOTRUPERLINEA` > 0) and the line has one.
QString lineKey(const TDetalle& line, int folioTruperLinea);
// "Producto" + line break + quantity + " " + unit + "  X  $ " + price (without taxes) + " + IVA - " + key.
QString lineText(const TDetalle& line, int folioTruperLinea, const QLocale& locale = QLocale());
// The line total, with " - R*", " - A*" or " - D*" for its authorization mark.
QString lineDetail(const TDetalle& line, const QLocale& locale = QLocale());

} // namespace korvel
