#include "products/ClientSearchController.h"

#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"

namespace korvel {

ClientSearchController::ClientSearchController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    connect(&m_ctx.session, &Session::pickModesChanged, this, &PageController::screenChanged);
}

void ClientSearchController::prepare(Page)
{
    m_ctx.navigator.setTitle(Navigator::clientListTitle(m_ctx.session.clientPick()));
    emit focusFilterRequested();
}

bool ClientSearchController::back(Page)
{
    switch (m_ctx.session.clientPick()) {
    case ClientPick::Lookup:
        m_ctx.navigator.EmpresaBtnClick();
        break;
    case ClientPick::OrderClient:
        m_ctx.navigator.returnTo(Pages::TabPedido);
        break;
    case ClientPick::CollectionClient:
        m_ctx.navigator.Validar(); // the back button is hidden here
        break;
    }
    return true;
}

void ClientSearchController::contribute(Page, ScreenState& state) const
{
    state.backVisible = m_ctx.session.clientPick() != ClientPick::CollectionClient;
}

} // namespace korvel
