#include "products/ClientFileController.h"

#include "shell/Navigator.h"
#include "shell/Session.h"

namespace korvel {

ClientFileController::ClientFileController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
}

bool ClientFileController::back(Page)
{
    m_ctx.navigator.returnTo(Pages::TabListaCte, Navigator::clientListTitle(m_ctx.session.clientPick()));
    return true;
}

} // namespace korvel
