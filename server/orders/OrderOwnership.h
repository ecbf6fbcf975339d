#pragma once
// Who may change, cancel or process an order: the user who saved it, or a
// user with a grant over other users' orders. That grant is the price
// authorization module: the managers who approve sellers' prices are the
// ones who may also take over their orders.

#include <QString>

namespace korvel::sandbox {

struct SessionUser;

bool mayHandleOrder(const SessionUser& user, int ownerNuUser);

// "El pedido 12 es de otro usuario; gerente no puede ..." for `action` ("modificarlo").
QString foreignOrderRefusal(const SessionUser& user, int nuCarro, const QString& action);

} // namespace korvel::sandbox
