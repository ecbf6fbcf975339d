/*
 * Decides whether a user may act on an order and words the refusal. The user who saved the order
 * always may, and so may any user holding the price authorization module.
 */
#include "server/orders/OrderOwnership.h"

#include "server/Access.h"
#include "server/access/Grants.h"

namespace korvel::sandbox {

bool mayHandleOrder(const SessionUser& user, int ownerNuUser)
{
    return ownerNuUser == user.nuUser || user.hasModule(ModuloAutorizaPrecio);
}

QString foreignOrderRefusal(const SessionUser& user, int nuCarro, const QString& action)
{
    return QStringLiteral("El pedido %1 es de otro usuario; el usuario %2 no puede %3 sin acceso al módulo de %4")
        .arg(nuCarro)
        .arg(user.login, action, moduleName(ModuloAutorizaPrecio));
}

} // namespace korvel::sandbox
