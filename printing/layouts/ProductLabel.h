#pragma once
// The product shelf label, one per sales unit (`Imprimir1BtnClick`,
// `btn1Click` ... `btn5Click`): in SLCS a fixed label, otherwise the label
// template.

#include "printing/commands/LabelTemplate.h"
#include "printing/commands/TicketJob.h"
#include "printing/layouts/TicketContext.h"

#include "IkorvelRecords.h"

#include <QList>

namespace korvel::printing {

// Units 2 to 5 whose button shows: UXC of the unit greater than 0 and not 1.
bool unitVisible(const TProducto& product, int unit);
// The units offered by the unit picker, unit 1 first.
QList<int> visibleUnits(const TProducto& product);
// "$ " + amount + " " + unit name, the caption of a unit's button.
QString unitCaption(const TProducto& product, int unit, const QLocale& locale);
// Whether the label prints at once (server build 20175 or older, or no unit
// besides the first) instead of opening the unit picker.
bool printsUnitOneAtOnce(const TProducto& product, int serverVersion);

// What a label of unit 1..5 prints: the number is always `ID`; the barcode
// is `Barcode1` for unit 1 and `Barcode`N for unit N.
LabelData labelData(const TProducto& product, int unit);

// The label of one unit. `templateText` is the editor's template (ESC/POS, CPCL).
LayoutResult ImprimirEtiqueta(TicketJob& job, const TProducto& product, int unit, const QString& templateText,
                              const TicketContext& context);

} // namespace korvel::printing
