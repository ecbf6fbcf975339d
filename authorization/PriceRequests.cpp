#include "authorization/PriceRequests.h"

#include "util/Formatting.h"

#include <cmath>

namespace korvel {

namespace {

QString requestTime(const XsDateTime& when)
{
    if (!when.date.isValid())
        return {};
    const QTime time = when.time.isValid() ? when.time : QTime(0, 0);
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(when.date.day(), 2, 10, QLatin1Char('0'))
        .arg(monthName(100 + when.date.month()))
        .arg(when.date.year(), 4, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

} // namespace

QString priceText(double value)
{
    if (std::isfinite(value) && value != 0)
        value = QString::number(value, 'g', 9).toDouble();
    return moneyText(value);
}

QString priceRequestTitle(const TAutorizaPrecio& r)
{
    return QLatin1Char('[') + requestTime(r.Solicitud) + QStringLiteral("] Vendedor: ") + r.Vendedor + QLatin1Char('\n')
        + r.Cliente + QLatin1Char('\n') + r.Producto;
}

QString priceRequestDetail(const TAutorizaPrecio& r)
{
    const QString quantity = QStringLiteral("Cant: ") + moneyText(r.Cantidad) + QLatin1Char(' ') + r.Unidad;
    if (r.Pacto > 0)
        return quantity + QStringLiteral("   Pactado: ") + priceText(r.Pacto) + QStringLiteral(" X ") + r.UnidadPpal
            + QLatin1Char(' ') + r.Moneda;
    return quantity + QStringLiteral("   Precio: ") + priceText(r.Precio) + QLatin1Char(' ') + r.Moneda;
}

} // namespace korvel
