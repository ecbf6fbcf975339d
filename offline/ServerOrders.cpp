/*
 * Finds a stored server order that matches one or more capture keys, in two steps. One list call
 * fetches the day's orders, which are filtered by user, client, time and date and matched on
 * total. Then one detail call per candidate compares line counts. The file also maps service
 * failures to whether the request may have reached the server, and maps save and change result
 * codes to their texts.
 */
#include "offline/ServerOrders.h"

#include "service/Ikorvel.h"

#include <cmath>

namespace korvel {

namespace {

// Totals closer than this count as equal: 120.00 and 120.004 match, but 120.00 and 120.01 do not.
constexpr double kCent = 0.005;
// Orders looked at one by one when several of the day match the lost save.
constexpr int kMaxCandidates = 20;

// Midnight of the day, passed as both ends of the list so the list covers that one date.
std::optional<XsDateTime> midnight(const QDate& day)
{
    XsDateTime t;
    t.date = day;
    t.time = QTime(0, 0);
    return t;
}

} // namespace

bool SavedOrderKey::sameContent(const SavedOrderKey& other) const
{
    return std::fabs(total - other.total) < kCent && lineCount == other.lineCount;
}

// The user number comes from the caller; the client number comes from the order's client record.
SavedOrderKey savedOrderKey(const TPedido& order, int nuUser)
{
    SavedOrderKey k;
    k.fecha = order.Fecha.date;
    k.hora = order.Hora.time;
    k.nuUser = nuUser;
    k.nuCliente = order.Cliente.NuClienteKorvel;
    k.total = order.Total;
    k.lineCount = int(order.ArrayDetalle.size());
    return k;
}

std::optional<int> findStoredOrder(Ikorvel& service, const QString& user, const QString& pass, const SavedOrderKey& key)
{
    const std::optional<StoredOrder> found = findStoredOrder(service, user, pass, QList<SavedOrderKey>{key});
    return found ? std::optional<int>(found->nuPedido) : std::nullopt;
}

std::optional<StoredOrder> findStoredOrder(Ikorvel& service, const QString& user, const QString& pass,
                                           const QList<SavedOrderKey>& keys)
{
    if (keys.isEmpty())
        return std::nullopt;
    const SavedOrderKey& first = keys.front();
    const TListaPedido day =
        service.Lista_CarroSinDetalle(user, pass, midnight(first.fecha), midnight(first.fecha), -1);
    struct Candidate {
        int nuPedido;
        QList<int> keyIndexes; // keys whose total it has
    };
    QList<Candidate> candidates;
    const int rows = rowCount(day);
    // Rows are walked from the last one, and at most kMaxCandidates are kept, since each costs one
    // detail call below.
    for (int i = rows - 1; i >= 0 && candidates.size() < kMaxCandidates; --i) {
        const TPedido& p = day.ArrayPedido[size_t(i)];
        // Times are compared to the second, and a missing time on either side matches any time.
        const bool sameTime = !p.Hora.time.isValid() || !first.hora.isValid()
            || p.Hora.time.toString(QStringLiteral("HH:mm:ss")) == first.hora.toString(QStringLiteral("HH:mm:ss"));
        // The user is checked only when the key has one, an order without a valid date passes the
        // date test, and orders without a positive number are skipped.
        if ((first.nuUser > 0 && p.NuUser != first.nuUser) || p.NuCliente != first.nuCliente || !sameTime
            || (p.Fecha.date.isValid() && p.Fecha.date != first.fecha) || p.NuPedido <= 0)
            continue;
        Candidate c{p.NuPedido, {}};
        for (int k = 0; k < keys.size(); ++k)
            if (std::fabs(p.Total - keys[k].total) < kCent)
                c.keyIndexes << k;
        if (!c.keyIndexes.isEmpty())
            candidates << c;
    }
    for (const Candidate& c : candidates) {
        const TListaPedido one = service.Lista_CarroXID(user, pass, c.nuPedido);
        // A candidate whose detail comes back empty is skipped.
        if (rowCount(one) < 1)
            continue;
        const TPedido& p = one.ArrayPedido.front();
        // Candidates are taken in list order, and for each one the lowest-index key with the same
        // line count wins.
        for (int k : c.keyIndexes)
            if (rowCount(p) == keys[k].lineCount || int(p.ArrayDetalle.size()) == keys[k].lineCount)
                return StoredOrder{c.nuPedido, keys[k]};
    }
    return std::nullopt;
}

bool mayHaveReachedServer(const ServiceError& e)
{
    switch (e.kind()) {
    // A transport failure counts only when the request was sent.
    case ServiceError::Kind::Transport: return !e.requestNotSent();
    case ServiceError::Kind::Malformed:
    case ServiceError::Kind::Cancelled: return true;
    default: return false;
    }
}

QString guardarCarroMessage(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Error. No se pudo Guardar...");
    case 1: return QStringLiteral("Error. Ya existe Pedido...");
    case 2: return QStringLiteral("Guardado Exitosamente...");
    case 3: return QStringLiteral("Error. No se pudo crear al cliente");
    case 4: return QStringLiteral("Error. No se pudo generar cabecera de Pedido");
    case 5: return QStringLiteral("Error. Uno de los productos No existe");
    // Any other code gets the no-access text with the code appended.
    default: return QStringLiteral("El usuario no tiene acceso (%1)").arg(code);
    }
}

QString modificarCarroMessage(int code)
{
    switch (code) {
    case 0: return QStringLiteral("No se definio el Folio... (c)");
    case 1: return QStringLiteral("No se encontro el pedido...(c)");
    case 2: return QStringLiteral("No se pudo modificar Pedido (c)");
    case 3: return QStringLiteral("No se pudo agregar un producto (c)");
    case 4: return QStringLiteral("No se pudo depurar para modificar (c)");
    case 5: return QStringLiteral("Modificado con Exito (c)");
    default: return QStringLiteral("El usuario no tiene acceso (%1)").arg(code);
    }
}

} // namespace korvel
