#include "orders/OrderListController.h"

#include "orders/OrderEditorController.h"
#include "shell/ScreenState.h"

namespace korvel {

OrderListController::OrderListController(const PageContext& context, OrderEditorController& editor, QObject* parent)
    : PageController(parent), m_ctx(context), m_editor(editor)
{
}

bool OrderListController::add(Page)
{
    OrderEditorController& e = m_editor;
    if (e.entry() >= OrderEntry::Modify) {
        e.CerrarPedido();
        e.setEntry(OrderEntry::New);
    } else if (!e.hasClient()) {
        e.setEntry(OrderEntry::New);
    }
    if (e.lineCount() == 0)
        e.setCurrency(Currency::Pesos);
    e.PedidosBtnClick();
    return true;
}

void OrderListController::contribute(Page, ScreenState& state) const
{
    state.nuevoVisible = true;
}

} // namespace korvel
