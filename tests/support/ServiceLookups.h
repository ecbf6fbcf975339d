#pragma once
// What the order scripts look up through the service before and after they
// drive the window: clients and products of the demo data that fit a case,
// and the orders the server holds. Links korvel_service.

#include "service/Ikorvel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace korvel::testing {

// The first client (of the "%A%" name search) that `fits`, or an empty one.
inline TCliente findClient(Ikorvel& service, const QString& user, const QString& pass,
                           const std::function<bool(const TCliente&)>& fits)
{
    const TListaCliente clients = service.ListaCliente_Consulta(user, pass, 1, QStringLiteral("%A%"));
    for (int i = 0; i < rowCount(clients); ++i)
        if (fits(clients.ArrayCliente[size_t(i)]))
            return clients.ArrayCliente[size_t(i)];
    return {};
}

// A client to find by its tax number in the client search.
inline bool hasRfc(const TCliente& c)
{
    return c.RFC.trimmed().size() >= 12;
}

// A cash client with a tax number.
inline TCliente cashClient(Ikorvel& service, const QString& user, const QString& pass)
{
    return findClient(service, user, pass, [](const TCliente& c) { return c.NuTipoPago == 1 && hasRfc(c); });
}

// A credit client with a tax number whose credit the server grants or
// refuses, as asked; `reason` gets the server's text.
inline TCliente creditClient(Ikorvel& service, const QString& user, const QString& pass, bool granted,
                             QString* reason = nullptr)
{
    return findClient(service, user, pass, [&](const TCliente& c) {
        if (c.NuTipoPago != 2 || !hasRfc(c))
            return false;
        QString text;
        if (service.SelePuedeDarCredito(user, pass, c.NuClienteKorvel, 1, text) != granted)
            return false;
        if (reason)
            *reason = text;
        return true;
    });
}

// `count` hammers on sale by the piece with a list price, each the only
// product of its key (a key search adds it to the order at once).
inline QStringList productsByThePiece(Ikorvel& service, const QString& user, const QString& pass, int count)
{
    QStringList out;
    const TListaProducto found = service.ListaProducto_Consulta(user, pass, QStringLiteral("@martillo"));
    for (int i = 0; i < rowCount(found) && out.size() < count; ++i) {
        const TProducto& p = found.ArrayProducto[size_t(i)];
        if (p.NuEstado == 0 && p.OP_UNIDADDEVENTA <= 1 && p.Precio01 > 0
            && rowCount(service.ListaProducto_ConsultaXClave(user, pass, QLatin1Char('@') + p.ID)) == 1)
            out << p.ID;
    }
    return out;
}

// The day's orders of the user for the client, newest last.
inline QList<TPedido> ordersOfToday(Ikorvel& service, const QString& user, const QString& pass, int nuCliente)
{
    const XsDateTime today{QDate::currentDate(), QTime(0, 0), {}};
    const TListaPedido day = service.Lista_CarroSinDetalle(user, pass, today, today, -1);
    QList<TPedido> out;
    for (int i = 0; i < rowCount(day); ++i)
        if (day.ArrayPedido[size_t(i)].NuCliente == nuCliente)
            out << day.ArrayPedido[size_t(i)];
    std::sort(out.begin(), out.end(), [](const TPedido& a, const TPedido& b) { return a.NuPedido < b.NuPedido; });
    return out;
}

} // namespace korvel::testing
