#include "inventory/InventoryCountController.h"

#include "shell/ScreenState.h"
#include "shell/Session.h"

namespace korvel {

InventoryCountController::InventoryCountController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    connect(&m_ctx.session, &Session::reset, this, [this] { setFolioLista(0); });
}

void InventoryCountController::contribute(Page, ScreenState& state) const
{
    state.collectVisible = m_folioLista > 0;
}

void InventoryCountController::setFolioLista(int folio)
{
    if (m_folioLista == folio)
        return;
    m_folioLista = folio;
    emit listChanged();
    emit screenChanged();
}

} // namespace korvel
