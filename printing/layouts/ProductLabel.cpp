/*
 * Maps a product's five sales units onto their record fields and builds shelf labels from them.
 * `unitFields` chooses the UXC, price with tax, unit name, model and barcode for a unit number.
 * Any number outside 2..5 falls back to the base fields with UXC 1. The price, visibility, caption
 * and `labelData` helpers all read through it. `ImprimirEtiqueta` clamps the unit, builds the
 * `LabelData`, and then either fills the label template or writes a fixed SLCS label with name,
 * price and a Code93 barcode.
 */
#include "printing/layouts/ProductLabel.h"

#include "printing/layouts/TicketNumbers.h"

#include <algorithm>

namespace korvel::printing {
namespace {

// The pointers refer into the `TProducto` that was passed in, so a `UnitFields` is valid only
// while that record lives.
struct UnitFields {
    double uxc;
    double price;
    const QString* unit;
    const QString* model;
    const QString* barcode;
};

UnitFields unitFields(const TProducto& p, int unit)
{
    switch (unit) {
    case 2: return {p.UXC2, p.PrecioConImp2, &p.Unidad2, &p.Modelo2, &p.Barcode2};
    case 3: return {p.UXC3, p.PrecioConImp3, &p.Unidad3, &p.Modelo3, &p.Barcode3};
    case 4: return {p.UXC4, p.PrecioConImp4, &p.Unidad4, &p.Modelo4, &p.Barcode4};
    case 5: return {p.UXC5, p.PrecioConImp5, &p.Unidad5, &p.Modelo5, &p.Barcode5};
    // Unit 1 and every out-of-range unit use the base fields, with the UXC fixed at 1.
    default: return {1, p.PrecioConImp, &p.Unidad, &p.Modelo, &p.Barcode1};
    }
}

double unitPrice(const TProducto& product, int unit)
{
    const UnitFields f = unitFields(product, unit);
    // For units 2 to 5 the price is the stored price times UXC. For example, UXC3 = 12 and
    // PrecioConImp3 = 5.5 give 66. Unit 1 uses its price as stored.
    return unit >= 2 && unit <= 5 ? f.uxc * f.price : f.price;
}

} // namespace

bool unitVisible(const TProducto& product, int unit)
{
    // Unit 1 always shows. A unit from 2 to 5 shows only when its UXC is above 0 and not 1, so
    // UXC2 = 1 or UXC2 = 0 hides unit 2.
    if (unit == 1)
        return true;
    if (unit < 2 || unit > 5)
        return false;
    const double uxc = unitFields(product, unit).uxc;
    return uxc > 0 && uxc != 1;
}

QList<int> visibleUnits(const TProducto& product)
{
    QList<int> units;
    // The loop counts up from 1, so unit 1 always leads the list.
    for (int unit = 1; unit <= 5; ++unit) {
        if (unitVisible(product, unit))
            units << unit;
    }
    return units;
}

QString unitCaption(const TProducto& product, int unit, const QLocale& locale)
{
    // The caption uses `unitPrice`, so it shows the UXC-multiplied amount with two decimals.
    return QStringLiteral("$ ") + amount2(unitPrice(product, unit), locale) + QLatin1Char(' ')
        + *unitFields(product, unit).unit;
}

bool printsUnitOneAtOnce(const TProducto& product, int serverVersion)
{
    // Since unit 1 is always visible, a list of size 1 means no other unit shows. Servers of build
    // 20175 or older print at once whatever the units.
    return serverVersion <= 20175 || visibleUnits(product).size() == 1;
}

LabelData labelData(const TProducto& product, int unit)
{
    const UnitFields f = unitFields(product, unit);
    LabelData data;
    // The number is the product ID for every unit; only the barcode, price, unit name and model
    // change with the unit.
    data.number = product.ID;
    data.barcode = *f.barcode;
    data.price = unitPrice(product, unit);
    data.unit = *f.unit;
    data.name = product.Descripcion;
    // The model is appended after a space only when it is not blank after trimming.
    const QString model = f.model->trimmed();
    if (!model.isEmpty())
        data.name += QLatin1Char(' ') + model;
    return data;
}

LayoutResult ImprimirEtiqueta(TicketJob& job, const TProducto& product, int unit, const QString& templateText,
                              const TicketContext& context)
{
    // Clamping sends 0 to unit 1 but 7 to unit 5, unlike `unitFields`, which would map 7 to the
    // base fields.
    unit = std::clamp(unit, 1, 5);
    const LabelData data = labelData(product, unit);
    // Every command set other than SLCS fills the template with the label data, formatting amounts
    // in the context's locale.
    if (job.commandSet() != CommandSet::Slcs) {
        ImprimirPlantilla(job, templateText, data, context.locale);
        return {true, {}};
    }
    job.IniciarTrabajo();
    job.append("SL200,20,C\r\n");
    job.ImprimirLinea(data.name, Normal, true, Centre);
    job.ImprimirLinea(QStringLiteral("$ ") + amount2(data.price, context.locale), Large, true, Centre);
    // The SLCS label encodes the product key for unit 1 and the unit's barcode otherwise.
    job.ImprimirCodigoBarras(1, 2, 100, BarcodeKind::Code93, unit == 1 ? product.ID : data.barcode);
    // A small blank line follows the barcode before the job ends.
    job.ImprimirLinea(QStringLiteral(" "), Small, true, Centre);
    job.TerminarTrabajo();
    return {true, {}};
}

} // namespace korvel::printing
