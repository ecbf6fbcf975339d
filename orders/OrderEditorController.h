#pragma once
// The order being captured or viewed (`TabPedido`). It owns `PedidoActual`
// and the entry mode (`EntradaPedido`), takes the client and the lines handed
// over by the client and product screens, keeps the lines and totals
// (`LlenarPedido`), changes and removes lines, keeps the draft of a new order
// (`SavePedido`, `LoadPedido`), and sends the order through its send panel.
// It asks the client list for the order's client and the product list for
// its lines, with the order's currency and client letter for their prices,
// and decides which picked products become lines.

#include "IkorvelRecords.h"
#include "orders/OrderMath.h"
#include "orders/OrderQuestion.h"
#include "orders/OrderSend.h"
#include "orders/OrderSendPanel.h"
#include "shell/Codes.h"
#include "shell/Handoffs.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"
#include "shell/RowListModel.h"

#include <QDate>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

class DraftAutosave;
class DraftStore;
class OutboxWorker;
struct OutboxEntry;

class OrderEditorController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(korvel::Codes::OrderEntry EntradaPedido READ entry NOTIFY orderChanged)
    Q_PROPERTY(int NuMoneda READ currencyNumber NOTIFY orderChanged)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY orderChanged)
    Q_PROPERTY(bool capturing READ capturing NOTIFY orderChanged)
    // Header: `LabelPedNum`, `LabelPedRFC`, `LabelPedNombre`, `LabelPedPrecio` and the line count.
    Q_PROPERTY(QString folioText READ folioText NOTIFY orderChanged)
    Q_PROPERTY(QString rfcText READ rfcText NOTIFY orderChanged)
    Q_PROPERTY(QString nombreText READ nombreText NOTIFY orderChanged)
    Q_PROPERTY(QString precioText READ precioText NOTIFY orderChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY linesChanged)
    Q_PROPERTY(korvel::RowListModel* lines READ lines CONSTANT)
    Q_PROPERTY(int currentLine READ currentLine WRITE setCurrentLine NOTIFY currentLineChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY linesChanged)
    // "Enviar Pedido" and "Cancelar Pedido": shown for a new or modified
    // order, enabled with a client.
    Q_PROPERTY(bool sendButtonsVisible READ sendButtonsVisible NOTIFY orderChanged)
    // `ActivarModBtn`: the quantity change of the selected line.
    Q_PROPERTY(bool quantityButtonVisible READ quantityButtonVisible NOTIFY linesChanged)
    // `ImprimirPedidoBtn`: orders opened from the server.
    Q_PROPERTY(bool printVisible READ printVisible NOTIFY orderChanged)
    Q_PROPERTY(bool quantityPanelVisible READ quantityPanelVisible NOTIFY quantityPanelChanged)
    Q_PROPERTY(QString quantityText READ quantityText NOTIFY quantityPanelChanged)
    Q_PROPERTY(korvel::OrderSendPanel* send READ send CONSTANT)
    Q_PROPERTY(korvel::OrderQuestion* question READ question CONSTANT)

public:
    explicit OrderEditorController(const PageContext& context, QObject* parent = nullptr);
    ~OrderEditorController() override;

    QList<Page> pages() const override { return {Pages::TabPedido}; }
    void prepare(Page) override { PedidosBtnClick(); }
    void resume(Page) override { PedidosBtnClick(); }
    bool back(Page) override;
    bool add(Page) override;
    // The search button: the product list, for lines of this order.
    bool search(Page) override;
    void contribute(Page, ScreenState& state) const override;

    const TPedido& PedidoActual() const { return m_order; }
    OrderEntry entry() const { return m_entry; }
    bool hasClient() const { return m_order.Cliente.NuClienteKorvel >= 1; }
    bool capturing() const { return m_entry == OrderEntry::New || m_entry == OrderEntry::Modify; }
    int lineCount() const { return int(m_order.ArrayDetalle.size()); }
    Currency currency() const { return currencyFromNumber(m_order.NuMoneda); }
    int currencyNumber() const { return int(currency()); }
    // What the product screens' prices follow while this order is under way.
    OrderPricing pricing() const;
    // `Req_Auth`: some line needs price authorization.
    bool needsAuthorization() const { return m_reqAuth; }
    // A save whose answer was lost and is not settled yet.
    bool saveUnconfirmed() const { return !m_unconfirmed.isEmpty(); }
    // The outbox that keeps new orders until the server has them (none: sent directly).
    void setOutbox(OutboxWorker* outbox) { m_outbox = outbox; }
    // How lines priced from the local catalogue learn their live prices.
    void setPriceCheck(PriceCheck check) { m_priceCheck = std::move(check); }
    // The lines priced from the local catalogue and not checked since.
    const QList<CataloguePrice>& pricedOffline() const { return m_pricedOffline; }
    // The outbox order this order is (0: none).
    qint64 outboxId() const { return m_outboxId; }
    // An order of the outbox opened to be fixed and sent again.
    void openOutboxOrder(const OutboxEntry& entry);

    QString folioText() const;
    QString rfcText() const { return hasClient() ? m_order.Cliente.RFC : QString(); }
    QString nombreText() const;
    QString precioText() const { return hasClient() ? m_order.Cliente.NuPrecio : QString(); }
    QString countText() const { return QString::number(lineCount()); }
    RowListModel* lines() { return &m_lines; }
    int currentLine() const { return m_currentLine; }
    void setCurrentLine(int index);
    QString totalText() const;
    bool sendButtonsVisible() const { return capturing(); }
    bool quantityButtonVisible() const { return lineCount() > 0 && capturing(); }
    bool printVisible() const { return m_entry == OrderEntry::Modify || m_entry == OrderEntry::Consult; }
    bool quantityPanelVisible() const { return m_quantityVisible; }
    QString quantityText() const { return m_quantityText; }
    OrderSendPanel* send() { return &m_send; }
    OrderQuestion* question() { return &m_question; }

    void setEntry(OrderEntry entry);
    void setCurrency(Currency currency);

    // Opens the order page: title by the entry mode, the lines and totals;
    // nothing with no order open.
    Q_INVOKABLE void PedidosBtnClick();
    // Back to an empty order, no order open.
    void CerrarPedido();
    // A new order (the order list's new button once no draft is offered):
    // an order under way with a client is shown again, one opened from the
    // server is closed first.
    void startNewOrder();
    // An order fetched from the server, opened to modify (steps 0 and 9) or to view.
    void openServerOrder(const TPedido& order);

    // ---- Client and lines
    // The new button: pick the order's client on the client list.
    Q_INVOKABLE void NuevoPedidoBtnClick();
    // The client picked on the client list.
    void setOrderClient(const TCliente& client);
    // A product picked on the product screens: refused with a message
    // (blocked, new, a unit it is not sold by, a quantity not above zero) or
    // added as a line, and then the product list goes on or back.
    void AgregarProducto(const PickedProduct& pick);
    // Switches pesos and dollars while a new order has no lines.
    Q_INVOKABLE void MonedaBtnClick();
    // The redraw: rows, `Req_Auth`, the count and the order totals.
    Q_INVOKABLE void LlenarPedido();
    Q_INVOKABLE void ActivarModBtnClick() { ListPedDblClick(m_currentLine); }
    Q_INVOKABLE void ListPedDblClick(int index);
    Q_INVOKABLE void CantidadOKBtnClick(const QString& text);
    // Entering the line list closes the quantity panel.
    Q_INVOKABLE void ListPedEnter();
    // The "Eliminar" action of a line.
    Q_INVOKABLE void ListPedDeletingItem(int index);
    Q_INVOKABLE void ImprimirPedidoBtnClick();

    // ---- Draft (new orders only, while the backup switch is on)
    // Every change of a new order with a client (client, currency, a line
    // added, changed or removed) writes the draft off the window's thread,
    // bursts coalesced. Both write the current order the same way.
    Q_INVOKABLE void SavePedido();
    Q_INVOKABLE void SavePedidoThread();
    // Waits until the draft writes asked for are done; for tests.
    bool waitDraftWritten(int timeoutMs);
    bool HayPedido() const;
    // Replaces the order by the draft and opens the order page.
    Q_INVOKABLE void LoadPedido();
    void EliminaPedidoDat();

    // ---- Send panel
    Q_INVOKABLE void EnviarPedidoBtnClick();
    Q_INVOKABLE void RegresarBtnClick();
    Q_INVOKABLE void GuardarBtnClick();
    Q_INVOKABLE void PedidoCancelarBtnClick();

signals:
    void orderChanged();
    void linesChanged();
    void currentLineChanged();
    void quantityPanelChanged();
    // The order reached the server as number `nuPedido` in step `nuPaso`,
    // captured on `day`: the order list shows that step and day, with it
    // selected.
    void sent(int nuPedido, int nuPaso, const QDate& day);

private:
    void changed();
    void saveDraft();
    void sendOrder(bool sendAgain);
    void finishSend(const SendOutcome& outcome, SendOperation operation, const TPedido& sentOrder);
    void finishOffline(const SendOutcome& outcome, SendOperation operation);
    void continueInBackground();
    void rememberAttempt(const SavedOrderKey& key);
    void takeLivePrices(const PriceReview& review);
    void closeQuantityPanel();
    LineTaxOptions taxOptions() const;

    PageContext m_ctx;
    TPedido m_order;
    OrderEntry m_entry = OrderEntry::None;
    RowListModel m_lines;
    int m_currentLine = -1;
    bool m_reqAuth = false;
    QString m_lastNuPrecio; // `LastNuPrecio`
    bool m_quantityVisible = false;
    QString m_quantityText;
    int m_quantityLine = -1;
    int m_quantityNuDetalle = 0;
    OrderSendPanel m_send;
    OrderQuestion m_question;
    ProductPickReply m_productReply;
    ClientPickReply m_clientReply;
    QList<SavedOrderKey> m_unconfirmed;
    QList<CataloguePrice> m_pricedOffline;
    PriceCheck m_priceCheck;
    int m_modifyStored = 0; // the user chose to send the changes to this stored number
    OutboxWorker* m_outbox = nullptr;
    qint64 m_outboxId = 0; // held while shown here
    void releaseOutboxOrder();
    std::shared_ptr<DraftStore> m_draft;
    std::unique_ptr<DraftAutosave> m_autosave;
    QString m_draftProblemShown; // a failing write is told once, not at every line
};

// The title of the order page for an entry mode.
QString orderTitle(OrderEntry entry);

} // namespace korvel
