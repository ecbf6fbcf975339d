#include "products/ProductFileController.h"

#include "shell/Navigator.h"
#include "shell/Session.h"

namespace korvel {

ProductFileController::ProductFileController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
}

bool ProductFileController::back(Page)
{
    m_ctx.navigator.returnTo(Pages::TabListaPro, Navigator::productListTitle(m_ctx.session.productPick()));
    return true;
}

} // namespace korvel
