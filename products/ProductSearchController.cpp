#include "products/ProductSearchController.h"

#include "shell/Navigator.h"
#include "shell/Session.h"

namespace korvel {

ProductSearchController::ProductSearchController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
}

void ProductSearchController::prepare(Page)
{
    m_ctx.navigator.setTitle(Navigator::productListTitle(m_ctx.session.productPick()));
    emit focusFilterRequested();
}

void ProductSearchController::resume(Page)
{
    emit focusFilterRequested();
}

bool ProductSearchController::back(Page)
{
    Navigator& nav = m_ctx.navigator;
    Session& session = m_ctx.session;
    const ProductPick mode = session.productPick();
    session.setProductPick(ProductPick::Lookup);
    switch (mode) {
    case ProductPick::OrderLine:
        nav.returnTo(Pages::TabPedido);
        break;
    case ProductPick::InventoryCount:
        nav.returnTo(Pages::TabTI, QStringLiteral("Toma Inventario"));
        break;
    case ProductPick::StatisticsFilter:
        nav.MenuEstadistica();
        break;
    case ProductPick::PurchaseHistory:
        nav.MenuCompras();
        break;
    case ProductPick::Lookup:
        nav.EmpresaBtnClick();
        break;
    }
    return true;
}

} // namespace korvel
