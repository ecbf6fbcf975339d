#include "collections/InvoiceHistoryController.h"

#include "shell/Navigator.h"

namespace korvel {

InvoiceHistoryController::InvoiceHistoryController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
}

bool InvoiceHistoryController::back(Page)
{
    m_ctx.navigator.returnTo(Pages::TabCte, QStringLiteral("Cliente > Expediente"));
    return true;
}

} // namespace korvel
