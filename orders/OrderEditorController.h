#pragma once
// The order being captured or viewed (`TabPedido`): it owns `PedidoActual`
// and the entry mode, and tells the product screens the order's currency and
// client letter for their prices.

#include "IkorvelRecords.h"
#include "shell/Codes.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class OrderEditorController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(korvel::Codes::OrderEntry EntradaPedido READ entry NOTIFY orderChanged)
    Q_PROPERTY(int NuMoneda READ currencyNumber NOTIFY orderChanged)

public:
    explicit OrderEditorController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabPedido}; }
    void resume(Page) override { PedidosBtnClick(); }
    bool back(Page) override;
    void contribute(Page, ScreenState& state) const override;

    const TPedido& PedidoActual() const { return m_order; }
    OrderEntry entry() const { return m_entry; }
    bool hasClient() const { return m_order.Cliente.NuClienteKorvel >= 1; }
    bool capturing() const { return m_entry == OrderEntry::New || m_entry == OrderEntry::Modify; }
    int lineCount() const { return int(m_order.ArrayDetalle.size()); }
    Currency currency() const { return currencyFromNumber(m_order.NuMoneda); }
    int currencyNumber() const { return int(currency()); }

    void setEntry(OrderEntry entry);
    void setCurrency(Currency currency);
    // Opens the order page: title by the entry mode; nothing with no order open.
    Q_INVOKABLE void PedidosBtnClick();
    // Back to an empty order, no order open.
    void CerrarPedido();

signals:
    void orderChanged();

private:
    void publishPricing();

    PageContext m_ctx;
    TPedido m_order;
    OrderEntry m_entry = OrderEntry::None;
};

// The title of the order page for an entry mode.
QString orderTitle(OrderEntry entry);

} // namespace korvel
