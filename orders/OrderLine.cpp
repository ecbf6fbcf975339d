/*
 * Turns a product picked on the product screens into an order line. orderLineFor takes the unit
 * level chosen there and looks it up among the product's five unit slots. It copies the product's
 * key, description and rates, along with the pick's quantity and prices, into a new TDetalle, then
 * lets CalcularDetalle work out the amounts. The other helpers give the description text, the
 * number for the next line and the refusal message for a bad quantity.
 */
#include "orders/OrderLine.h"

#include <algorithm>

namespace korvel {

QString orderLineProductText(const TProducto& p)
{
    QString text = p.Descripcion;
    for (const QString* part : {&p.Fabricante, &p.Modelo, &p.Detalle}) {
        if (!part->trimmed().isEmpty())
            text += QLatin1Char(' ') + *part;
    }
    return text;
}

TDetalle orderLineFor(const PickedProduct& pick, int nuDetalle, const LineTaxOptions& options)
{
    const TProducto& p = pick.product;
    // Clamping keeps units[level - 1] inside the five-entry table; a level of 0 or 7 uses the base
    // unit, whose factor is 1.0.
    const int level = pick.unitLevel >= 1 && pick.unitLevel <= 5 ? pick.unitLevel : 1;
    struct Unit {
        qint32 number;
        double factor;
        // A reference into the product, which outlives this local table, so no unit name is copied
        // until the line takes it.
        const QString& name;
    };
    const Unit units[] = {{p.NuUnidadMedida, 1.0, p.Unidad},
                          {p.NuUnidadMedida2, p.UXC2, p.Unidad2},
                          {p.NuUnidadMedida3, p.UXC3, p.Unidad3},
                          {p.NuUnidadMedida4, p.UXC4, p.Unidad4},
                          {p.NuUnidadMedida5, p.UXC5, p.Unidad5}};
    const Unit& unit = units[level - 1];

    TDetalle d;
    d.NuDetalle = nuDetalle;
    d.NuProducto = p.ID;
    d.Producto = orderLineProductText(p);
    d.Cantidad = pick.quantity;
    d.UsarMultiUnidad = level > 1;
    d.VNuMedida = unit.number;
    d.VUnidades = unit.factor;
    d.Unidad = unit.name;
    d.TasaIVA = p.TasaIVA;
    d.TasaIEPS = p.TasaIEPS;
    d.TasaTasa2 = p.Tasa2;
    d.Precio = pick.price;
    d.PrecioPacto = pick.agreedPrice;
    d.Descuento = 0;
    d.REQ_AUTH = pick.reqAuth;
    // Runs after every field is set, since the amounts depend on quantity, unit factor, price and
    // rates together.
    CalcularDetalle(d, options);
    return d;
}

int nextLineNumber(const TArrayDetalle& lines)
{
    int highest = int(lines.size());
    for (const TDetalle& d : lines)
        highest = std::max(highest, d.NuDetalle);
    return highest + 1;
}

QString quantityRefusal(double quantity)
{
    // A NaN quantity also fails `> 0`, so it gets the same message.
    return quantity > 0 ? QString() : QStringLiteral("La cantidad debe ser mayor a cero");
}

} // namespace korvel
