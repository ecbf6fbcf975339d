#include "collections/CollectionController.h"

#include "shell/ScreenState.h"
#include "shell/Session.h"

namespace korvel {

CollectionController::CollectionController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    connect(&m_ctx.session, &Session::reset, this, &CollectionController::CerrarCobranza);
}

void CollectionController::contribute(Page, ScreenState& state) const
{
    state.nuevoVisible = !hasClient();
}

void CollectionController::CerrarCobranza()
{
    m_client = {};
    emit screenChanged();
}

} // namespace korvel
