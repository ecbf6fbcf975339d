#pragma once
// Drafts for the draft tests: an order whose client name says how many lines
// it has, each line's product key saying which draft it belongs to.

#include "IkorvelRecords.h"

#include <QString>

namespace korvel::testing {

inline TPedido draftOrder(int lines, const QString& tag)
{
    TPedido p;
    p.NuMoneda = 2;
    p.Fecha.date = QDate(2024, 5, 14);
    p.Cliente.NuClienteKorvel = 1000 + lines;
    p.Cliente.Nombre = tag;
    p.Cliente.Saldo = 1234.5;
    p.Cliente.NuTipoPago = 2;
    for (int i = 0; i < lines; ++i) {
        TDetalle d;
        d.NuDetalle = i + 1;
        d.NuProducto = tag + QLatin1Char('-') + QString::number(i);
        d.Producto = QStringLiteral("Producto %1 de %2").arg(i).arg(tag);
        d.Cantidad = i + 1;
        d.Precio = 10.25 * (i + 1);
        d.TasaIVA = 16;
        d.SubTotal = d.Cantidad * d.Precio;
        d.IVA = d.SubTotal * 0.16;
        d.Total = d.SubTotal + d.IVA;
        d.Unidad = QStringLiteral("Pieza");
        d.VUnidades = 1;
        p.ArrayDetalle.push_back(d);
    }
    p.Count = lines;
    return p;
}

} // namespace korvel::testing
