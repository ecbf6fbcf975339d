#include "orders/OrderEditorController.h"

#include "service/RecordHelpers.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"

namespace korvel {

QString orderTitle(OrderEntry entry)
{
    switch (entry) {
    case OrderEntry::New: return QStringLiteral("Nuevo Pedido");
    case OrderEntry::Modify: return QStringLiteral("Modificar Pedido");
    case OrderEntry::Consult: return QStringLiteral("Consultar Pedido");
    case OrderEntry::None: break;
    }
    return {};
}

OrderEditorController::OrderEditorController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    CerrarPedido();
    connect(&m_ctx.session, &Session::reset, this, &OrderEditorController::CerrarPedido);
    connect(&m_ctx.messages, &Messages::currencyChosen, this, [this](CurrencyPurpose purpose, Currency currency) {
        if (purpose == CurrencyPurpose::Order)
            setCurrency(currency);
    });
}

bool OrderEditorController::back(Page)
{
    m_ctx.navigator.MenuListaPedidos();
    return true;
}

void OrderEditorController::contribute(Page, ScreenState& state) const
{
    state.nuevoVisible = !hasClient();
    state.collectVisible = hasClient() && capturing();
}

void OrderEditorController::setEntry(OrderEntry entry)
{
    if (m_entry == entry)
        return;
    m_entry = entry;
    publishPricing();
    emit orderChanged();
    emit screenChanged();
}

void OrderEditorController::setCurrency(Currency currency)
{
    m_order.NuMoneda = int(currency);
    publishPricing();
    emit orderChanged();
}

void OrderEditorController::PedidosBtnClick()
{
    if (m_entry == OrderEntry::None)
        return;
    m_ctx.navigator.setTitle(orderTitle(m_entry));
    m_ctx.navigator.showPage(Pages::TabPedido);
    m_ctx.navigator.Validar();
}

void OrderEditorController::CerrarPedido()
{
    m_order = {};
    resetPedido(m_order);
    m_order.NuMoneda = int(Currency::Pesos);
    m_entry = OrderEntry::None;
    publishPricing();
    emit orderChanged();
    emit screenChanged();
}

void OrderEditorController::publishPricing()
{
    OrderPricing pricing;
    pricing.active = hasClient() && capturing();
    pricing.hasClient = hasClient();
    pricing.clientName = hasClient() ? m_order.Cliente.Nombre : QString();
    pricing.currency = currency();
    pricing.clientLetter = hasClient() ? m_order.Cliente.NuPrecio : QString();
    m_ctx.session.setOrderPricing(pricing);
}

} // namespace korvel
