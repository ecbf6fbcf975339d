/*
 * Runs the order capture page. It holds the order being edited, its entry mode, the lines priced
 * from the catalogue offline and the keys of earlier unconfirmed sends, and it turns client and
 * product picks into client data and lines. Each edit rebuilds rows and totals through
 * LlenarPedido, and then saveDraft hands a new order that has a client either to the draft
 * autosave or, once the order sits in the outbox, to the outbox worker. Sending first records a
 * new order in the outbox on a worker task and then calls the server. It records the answer there,
 * and the main thread then closes the order, asks to resend, takes new prices or keeps it as a
 * draft. The paths that load another order (from the server, the draft or the outbox) release any
 * outbox hold first.
 */
#include "orders/OrderEditorController.h"

#include "offline/OutboxWorker.h"
#include "orders/DraftAutosave.h"
#include "orders/DraftStore.h"
#include "orders/LineAdmission.h"
#include "orders/OrderLine.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "shell/settings/Settings.h"
#include "util/Formatting.h"
#include "util/LenientReaders.h"

#include <algorithm>

namespace korvel {

namespace {

// The ceiling CantidadOKBtnClick applies with std::min after quantityRefusal has accepted a
// quantity.
constexpr double kMaxQuantity = 100000;

// An empty order: a fresh order and client, pesos, step 0, no lines.
TPedido emptyOrder()
{
    TPedido p;
    resetPedido(p);
    // Pesos is set after resetPedido, whatever that left in NuMoneda.
    p.NuMoneda = int(Currency::Pesos);
    return p;
}

// Each step of adding a line stands on its own: a failure shows its title
// ("Error 0"...) and the following steps still run.
template <typename Step>
void guarded(Messages& messages, int step, Step&& run)
{
    // Only std::exception and its subclasses are caught and shown; any other thrown type leaves
    // the caller. For example, a failure in step 7 shows the title "Error 7" with the exception's
    // text.
    try {
        run();
    } catch (const std::exception& e) {
        messages.ShowMsg(QStringLiteral("Error %1").arg(step), QString::fromUtf8(e.what()), Messages::Error);
    }
}

} // namespace

// OrderEntry::None gives an empty title.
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

// The autosave and LoadPedido use the same DraftStore, so its mutex serialises their reads and
// writes.
OrderEditorController::OrderEditorController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context), m_draft(std::make_shared<DraftStore>(context.documents.root())),
      m_autosave(std::make_unique<DraftAutosave>(m_draft))
{
    // The same title and text are shown only once in a row. A different problem is shown and
    // becomes the one remembered, so a later repeat of the first is shown again.
    connect(m_autosave.get(), &DraftAutosave::failed, this, [this](const QString& title, const QString& text) {
        const QString problem = title + QLatin1Char('\n') + text;
        if (problem == m_draftProblemShown)
            return;
        m_draftProblemShown = problem;
        m_ctx.messages.ShowMsg(title, text, Messages::Error);
    });
    // Starts from the empty order with entry None and an empty line list, before any session or
    // pick signal arrives.
    CerrarPedido();
    m_send.setInvoicing(m_ctx.session.granted(Module::Invoicing));
    // After a session reset, the remembered price letter goes too, and the send panel returns to
    // operation 0.
    connect(&m_ctx.session, &Session::reset, this, [this] {
        CerrarPedido();
        m_lastNuPrecio.clear();
        m_send.reset();
        m_send.setOperacion(0);
    });
    connect(&m_ctx.session, &Session::loginChanged, this,
            [this] { m_send.setInvoicing(m_ctx.session.granted(Module::Invoicing)); });
    // Only answers for CurrencyPurpose::Order change this order; setCurrency also saves the draft.
    connect(&m_ctx.messages, &Messages::currencyChosen, this, [this](CurrencyPurpose purpose, Currency currency) {
        if (purpose == CurrencyPurpose::Order)
            setCurrency(currency);
    });
    connect(&m_send, &OrderSendPanel::visibleChanged, this, &PageController::screenChanged);
    connect(&m_clientReply, &ClientPickReply::picked, this, &OrderEditorController::setOrderClient);
    connect(&m_productReply, &ProductPickReply::picked, this, &OrderEditorController::AgregarProducto);
}

OrderEditorController::~OrderEditorController() = default;

// Read from the session's company on each call, so a change there applies from the next line
// computed.
LineTaxOptions OrderEditorController::taxOptions() const
{
    return lineTaxOptionsOf(m_ctx.session.empresa());
}

bool OrderEditorController::back(Page)
{
    m_ctx.navigator.MenuListaPedidos();
    return true;
}

// With a client already chosen, this only reports the action as handled.
bool OrderEditorController::add(Page)
{
    if (!hasClient())
        NuevoPedidoBtnClick();
    return true;
}

// The pricing snapshot is taken now; the chosen product comes back through m_productReply to
// AgregarProducto.
bool OrderEditorController::search(Page)
{
    ProductPickRequest request;
    request.purpose = ProductPickPurpose::OrderLine;
    request.title = QStringLiteral("Pedido > Productos");
    request.pricing = pricing();
    request.back = Pages::TabPedido;
    request.reply = &m_productReply;
    emit m_ctx.handoffs.productPickRequested(request);
    return true;
}

void OrderEditorController::contribute(Page, ScreenState& state) const
{
    state.nuevoVisible = !hasClient();
    // The collect action shows only while a client is set, the order is capturing, and the send
    // panel is closed.
    state.collectVisible = hasClient() && capturing() && !m_send.visible();
}

QString OrderEditorController::folioText() const
{
    return hasClient() ? QString::number(m_order.Cliente.NuClienteKorvel) : QStringLiteral("Folio");
}

QString OrderEditorController::nombreText() const
{
    return hasClient() ? m_order.Cliente.Nombre : QStringLiteral("Nombre del Cliente");
}

QString OrderEditorController::totalText() const
{
    return moneyText(m_order.Total);
}

// An index outside -1 to lineCount()-1 becomes -1 (no line): with 3 lines, 5 gives -1. The signal
// is emitted only when the value actually changes.
void OrderEditorController::setCurrentLine(int index)
{
    if (index < -1 || index >= lineCount())
        index = -1;
    if (index == m_currentLine)
        return;
    m_currentLine = index;
    emit currentLineChanged();
}

void OrderEditorController::changed()
{
    emit orderChanged();
    emit screenChanged();
}

void OrderEditorController::setEntry(OrderEntry entry)
{
    // Setting the same entry emits nothing.
    if (m_entry == entry)
        return;
    m_entry = entry;
    changed();
}

void OrderEditorController::setCurrency(Currency currency)
{
    // Does not check for lines; MonedaBtnClick does that before toggling.
    m_order.NuMoneda = int(currency);
    changed();
    saveDraft();
}

void OrderEditorController::PedidosBtnClick()
{
    // With no entry there is no order to show. Otherwise the quantity panel, send panel and open
    // question are closed before the page is shown and its rows rebuilt.
    if (m_entry == OrderEntry::None)
        return;
    closeQuantityPanel();
    m_send.close();
    m_question.NoBtnClick(); // a question left open belongs to what was shown before
    m_ctx.navigator.setTitle(orderTitle(m_entry));
    m_ctx.navigator.showPage(Pages::TabPedido);
    m_ctx.navigator.Validar();
    LlenarPedido();
}

void OrderEditorController::CerrarPedido()
{
    // The order is emptied before releaseOutboxOrder, and the draft is not written, because entry
    // None makes saveDraft return. m_lastNuPrecio survives; only a session reset clears it.
    m_order = emptyOrder();
    m_entry = OrderEntry::None;
    m_unconfirmed.clear();
    m_pricedOffline.clear();
    m_modifyStored = 0;
    releaseOutboxOrder();
    closeQuantityPanel();
    m_send.close();
    m_send.setNotas({});
    LlenarPedido();
    changed();
}

void OrderEditorController::startNewOrder()
{
    // Modify, or any entry declared after it, closes the shown order first. A new order that
    // already has a client is kept as it is.
    if (m_entry >= OrderEntry::Modify) {
        CerrarPedido();
        setEntry(OrderEntry::New);
    } else if (!hasClient()) {
        setEntry(OrderEntry::New);
    }
    // Pesos is reset only while the order has no lines.
    if (lineCount() == 0)
        setCurrency(Currency::Pesos);
    PedidosBtnClick();
}

void OrderEditorController::openServerOrder(const TPedido& source)
{
    // `keep` is the empty order, so the fields restored from it below take emptyOrder's values,
    // not the server's.
    TPedido p = emptyOrder();
    m_send.setNotas({});

    // Every field but the ones the device does not keep of a server order.
    const TPedido keep = p;
    p = source;
    p.TASA2 = keep.TASA2;
    p.RET_IVA = keep.RET_IVA;
    p.RET_ISR = keep.RET_ISR;
    p.IVA_RET = keep.IVA_RET;
    p.ISR_RET = keep.ISR_RET;
    p.CteLatitud = keep.CteLatitud;
    p.CteLongitud = keep.CteLongitud;
    p.Distancia = keep.Distancia;
    p.Duracion = keep.Duracion;
    p.DistanciaText = keep.DistanciaText;
    p.DuracionText = keep.DuracionText;
    p.Cliente.Latitud = keep.Cliente.Latitud;
    p.Cliente.Longitud = keep.Cliente.Longitud;
    // The lines the order says it has, as far as they came; amounts as sent.
    const int count = std::clamp<int>(source.Count, 0, int(source.ArrayDetalle.size()));
    p.ArrayDetalle.assign(source.ArrayDetalle.begin(), source.ArrayDetalle.begin() + count);
    for (TDetalle& d : p.ArrayDetalle) {
        d.TasaTasa2 = 0;
        d.Total_Tasa2 = 0;
        d.BarCode.clear();
    }
    p.Count = count;
    releaseOutboxOrder();
    m_order = std::move(p);
    m_unconfirmed.clear();
    m_pricedOffline.clear();
    m_modifyStored = 0;
    // Only steps 0 and 9 can be edited (Modify); every other step opens read-only (Consult).
    m_entry = (m_order.NuPaso == 0 || m_order.NuPaso == 9) ? OrderEntry::Modify : OrderEntry::Consult;
    m_send.presetFromOrder(m_order);
    setCurrentLine(-1);
    changed();
    PedidosBtnClick();
}

OrderPricing OrderEditorController::pricing() const
{
    OrderPricing pricing;
    // Prices are active only while a client is set and the order is capturing.
    pricing.active = hasClient() && capturing();
    pricing.hasClient = hasClient();
    pricing.clientName = hasClient() ? m_order.Cliente.Nombre : QString();
    pricing.currency = currency();
    pricing.clientLetter = hasClient() ? m_order.Cliente.NuPrecio : QString();
    return pricing;
}

// ---- Client and lines

void OrderEditorController::NuevoPedidoBtnClick()
{
    // The client's answer arrives through m_clientReply at setOrderClient.
    m_send.setNotas({});
    ClientPickRequest request;
    request.title = QStringLiteral("Pedido > Cliente");
    request.back = Pages::TabPedido;
    request.reply = &m_clientReply;
    emit m_ctx.handoffs.clientPickRequested(request);
}

void OrderEditorController::setOrderClient(const TCliente& c)
{
    // Only the fields listed below are copied. NuCliente is zeroed, and any other field of
    // m_order.Cliente keeps its previous value.
    TCliente& t = m_order.Cliente;
    t.NuCliente = 0;
    t.NuTipoPago = c.NuTipoPago;
    t.NuClienteKorvel = c.NuClienteKorvel;
    t.Nombre = c.Nombre;
    t.Comercial = c.Comercial;
    t.RFC = c.RFC;
    t.Calle = c.Calle;
    t.Numero = c.Numero;
    t.Interior = c.Interior;
    t.Colonia = c.Colonia;
    t.Ciudad = c.Ciudad;
    t.Estado = c.Estado;
    t.Pais = c.Pais;
    t.CP = c.CP;
    t.Email = c.Email;
    t.Telefono = c.Telefono;
    t.DomicilioEntrega = c.DomicilioEntrega;
    t.NuPrecio = c.NuPrecio;
    t.Extra1 = c.Extra1;
    t.Extra2 = c.Extra2;
    t.Extra3 = c.Extra3;
    if (m_entry == OrderEntry::None)
        m_entry = OrderEntry::New;
    // The product list's prices belong to the letter they were shown for; the
    // product side drops them when the next request brings another letter.
    m_lastNuPrecio = c.NuPrecio;
    // The payment presets follow the new client's payment type.
    m_send.presetForClient(c.NuTipoPago);
    changed();
    saveDraft();
    PedidosBtnClick();
    // Asked after the draft is saved; the answer comes back through currencyChosen to setCurrency.
    m_ctx.messages.SelMoneda(CurrencyPurpose::Order, QStringLiteral("Debe establecer la moneda para el nuevo pedido"));
}

void OrderEditorController::AgregarProducto(const PickedProduct& pick)
{
    if (!hasClient() || !capturing())
        return;
    Messages& msg = m_ctx.messages;
    // Refused where it was picked: the product screen stays for a correction.
    if (const std::optional<LineRefusal> refusal = lineRefusal(pick.product, pick.requestedUnit)) {
        msg.ShowMsg(refusal->title, refusal->text, Messages::Error);
        return;
    }
    if (const QString refusal = quantityRefusal(pick.quantity); !refusal.isEmpty()) {
        msg.ShowMsg(QStringLiteral("Cantidad"), refusal, Messages::Error);
        return;
    }
    TDetalle line;
    guarded(msg, 7, [&] { line = orderLineFor(pick, nextLineNumber(m_order.ArrayDetalle), taxOptions()); });
    // One offline price per NuDetalle: an old entry for this number is dropped first. unitLevel is
    // clamped, so 7 is stored as 5 and 0 as 1.
    m_pricedOffline = withoutLine(m_pricedOffline, line.NuDetalle);
    if (pick.priceFromCatalogue)
        m_pricedOffline << CataloguePrice{line.NuDetalle, std::clamp(pick.unitLevel, 1, 5), pick.priceLetter};
    guarded(msg, 8, [&] {
        m_order.ArrayDetalle.push_back(std::move(line));
        m_order.Count = lineCount();
    });
    guarded(msg, 9, [&] {
        LlenarPedido();
        setCurrentLine(lineCount() - 1);
    });
    // The product side goes back to the order ("Auto cerrar") or on to the next product.
    guarded(msg, 15, [&] { saveDraft(); });
    guarded(msg, 10, [&] { m_productReply.accept(pick); });
}

void OrderEditorController::MonedaBtnClick()
{
    // Currency can be toggled only for a new order without lines; once lines exist, their prices
    // are in the chosen currency.
    if (m_entry != OrderEntry::New || lineCount() > 0)
        return;
    setCurrency(currency() == Currency::Pesos ? Currency::Dollars : Currency::Pesos);
}

void OrderEditorController::LlenarPedido()
{
    // Rows and totals are rebuilt from scratch from ArrayDetalle, and Count is resynced, so every
    // edit of the lines must call this afterwards.
    const int folioTruper = m_ctx.session.empresa().FOLIOTRUPERLINEA;
    const QLocale locale;
    ListRows rows;
    rows.reserve(lineCount());
    for (const TDetalle& d : m_order.ArrayDetalle) {
        ListRow row;
        row.text = lineText(d, folioTruper, locale);
        row.detail = lineDetail(d, locale);
        row.mark = d.REQ_AUTH;
        rows.append(std::move(row));
    }
    const OrderTotals totals = sumLines(m_order.ArrayDetalle);
    m_reqAuth = totals.needsAuthorization;
    m_order.Count = lineCount();
    m_order.SubTotal = totals.subTotal;
    m_order.IVA = totals.iva;
    m_order.IEPS = totals.ieps;
    m_order.Total = totals.total;
    m_lines.setRows(std::move(rows));
    if (m_currentLine >= lineCount())
        setCurrentLine(lineCount() - 1);
    emit linesChanged();
    emit screenChanged();
}

void OrderEditorController::ListPedDblClick(int index)
{
    if (m_send.visible() || !capturing() || index < 0 || index >= lineCount())
        return;
    setCurrentLine(index);
    // The line's NuDetalle is remembered with its index, so CantidadOKBtnClick can tell whether
    // the line at that index is still the same one. The text shows two decimals, so 3 becomes
    // "3.00".
    m_quantityLine = index;
    m_quantityNuDetalle = m_order.ArrayDetalle[size_t(index)].NuDetalle;
    m_quantityText = QString::number(m_order.ArrayDetalle[size_t(index)].Cantidad, 'f', 2);
    m_quantityVisible = true;
    emit quantityPanelChanged();
}

void OrderEditorController::CantidadOKBtnClick(const QString& text)
{
    const int index = m_quantityLine;
    const int nuDetalle = m_quantityNuDetalle;
    const double quantity = readAmount(text);
    // Refused with the panel left open on what was typed, to be corrected.
    if (const QString refusal = quantityRefusal(quantity); m_quantityVisible && !refusal.isEmpty()) {
        m_quantityText = text.left(40);
        emit quantityPanelChanged();
        m_ctx.messages.ShowMsg(QStringLiteral("Cantidad"), refusal, Messages::Error);
        return;
    }
    closeQuantityPanel();
    // A deletion meanwhile can shift indices, so a different NuDetalle at the index drops the
    // edit.
    if (index < 0 || index >= lineCount() || m_order.ArrayDetalle[size_t(index)].NuDetalle != nuDetalle)
        return;
    TDetalle& d = m_order.ArrayDetalle[size_t(index)];
    d.Cantidad = std::min(quantity, kMaxQuantity);
    // The changed quantity recomputes only this line's amounts; LlenarPedido then sums all the
    // lines.
    CalcularDetalle(d, taxOptions());
    LlenarPedido();
    saveDraft();
}

void OrderEditorController::ListPedEnter()
{
    closeQuantityPanel();
}

void OrderEditorController::closeQuantityPanel()
{
    // The pending line is forgotten even when the panel is hidden; the signal fires only if the
    // panel was visible.
    m_quantityLine = -1;
    if (!m_quantityVisible)
        return;
    m_quantityVisible = false;
    emit quantityPanelChanged();
}

void OrderEditorController::ListPedDeletingItem(int index)
{
    if (!capturing()) {
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("No se puede, es consulta"), Messages::Error);
        return;
    }
    if (index < 0 || index >= lineCount())
        return;
    // The line's NuDetalle is read before the erase, because it is the key of its offline price.
    // The remaining lines keep their numbers.
    m_pricedOffline = withoutLine(m_pricedOffline, m_order.ArrayDetalle[size_t(index)].NuDetalle);
    m_order.ArrayDetalle.erase(m_order.ArrayDetalle.begin() + index);
    closeQuantityPanel();
    LlenarPedido();
    saveDraft();
}

void OrderEditorController::ImprimirPedidoBtnClick()
{
    // An empty title: the ticket prints the consultation form.
    emit m_ctx.handoffs.printOrderTicket(m_order, QString());
}

// ---- Draft

bool OrderEditorController::HayPedido() const
{
    // With draft copies turned off in settings, there is never a draft to offer.
    if (!m_ctx.settings.CopiaPedido())
        return false;
    // A write or a deletion still on its way decides, not the file as it is now.
    return m_autosave->markerExpected().value_or(m_draft->exists());
}

void OrderEditorController::SavePedido()
{
    // Goes through the same checks as every other save; the autosave does the writing.
    saveDraft();
}

void OrderEditorController::SavePedidoThread()
{
    // Same path as SavePedido: the autosave already does the writing off the caller's thread.
    saveDraft();
}

bool OrderEditorController::waitDraftWritten(int timeoutMs)
{
    // Waits up to timeoutMs for pending writes and deletions; the result is the autosave's.
    return m_autosave->waitIdle(timeoutMs);
}

void OrderEditorController::saveDraft()
{
    // An order without a client has no lines yet: nothing worth offering back.
    if (m_entry != OrderEntry::New || !hasClient())
        return;
    // A copy of the order and the panel values is taken now and written on the outbox worker's
    // store.
    if (m_outboxId > 0 && m_outbox) {
        // An order in the outbox is kept there, not as the draft: one copy, one order.
        m_outbox->post([id = m_outboxId, order = m_order, operation = m_send.operacion(),
                        entrega = m_send.fechaEntrega(), auth = m_reqAuth, priced = m_pricedOffline](Outbox& store) {
            store.replaceOrder(id, order, operation, entrega, auth);
            store.setPricedOffline(id, priced);
        });
        return;
    }
    if (!m_ctx.settings.CopiaPedido())
        return;
    // The autosave receives a copy of the order and the offline prices.
    m_autosave->save(m_order, m_pricedOffline);
}

void OrderEditorController::LoadPedido()
{
    if (!m_ctx.settings.CopiaPedido())
        return;
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.waitMessage = QStringLiteral("Espere por favor");
    // The store and the time are captured by value, so the read runs without touching the
    // controller. An empty result (no marker) leaves the current order alone.
    m_ctx.tasks.run(
        plan, [store = m_draft, now = m_ctx.clock()](TaskContext&) { return store->load(now); },
        [this](const std::optional<DraftStore::Loaded>& loaded) {
            if (!loaded)
                return;
            m_send.setNotas({});
            releaseOutboxOrder();
            m_order = emptyOrder();
            m_unconfirmed.clear();
            m_modifyStored = 0;
            m_entry = OrderEntry::New;
            m_order.Cliente = loaded->header.cliente;
            // Only the date part of the header's date is kept.
            m_order.Fecha.date = loaded->header.fecha.date();
            m_order.NuPedido = loaded->header.nuPedido;
            // Any value but pesos is dollars, for the order as for the currency button.
            m_order.NuMoneda = int(currencyFromNumber(loaded->header.nuMoneda));
            const LineTaxOptions options = taxOptions();
            m_order.ArrayDetalle = loaded->lines;
            // Stored lines come back with their stored amounts, and these are recomputed with the
            // current tax options.
            for (TDetalle& d : m_order.ArrayDetalle)
                CalcularDetalle(d, options);
            m_pricedOffline = loaded->header.pricedOffline;
            m_lastNuPrecio = m_order.Cliente.NuPrecio;
            m_send.presetForClient(m_order.Cliente.NuTipoPago);
            setCurrentLine(-1);
            changed();
            PedidosBtnClick();
        });
}

void OrderEditorController::EliminaPedidoDat()
{
    // Deleted through the autosave, so HayPedido's expected marker state follows the deletion.
    m_autosave->removeMarker();
}

// ---- Send panel

void OrderEditorController::EnviarPedidoBtnClick()
{
    // An order without lines is refused before the panel opens.
    if (lineCount() == 0) {
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("No hay productos capturados"), Messages::Error);
        return;
    }
    closeQuantityPanel();
    // An order sent before keeps the capture time it is known by on the server.
    const QDateTime captured =
        m_outboxId > 0 || !m_unconfirmed.isEmpty() ? QDateTime(m_order.Fecha.date, m_order.Hora.time) : QDateTime();
    m_send.open(m_ctx.clock(), captured);
    m_order.Fecha.date = m_send.fecha();
    m_order.Hora.time = m_send.hora();
    m_ctx.navigator.Validar();
}

void OrderEditorController::RegresarBtnClick()
{
    m_send.close();
    m_ctx.navigator.Validar();
}

void OrderEditorController::GuardarBtnClick()
{
    sendOrder(false);
}

void OrderEditorController::sendOrder(bool sendAgain)
{
    // While a send is saving, a second click returns here, so one order is never sent twice at
    // once.
    if (m_send.saving() || !m_send.visible() || !capturing() || !hasClient())
        return;
    const SendOperation operation = m_send.operation();
    const SendOperationInfo& op = sendOperationInfo(operation);
    const bool isNew = m_entry == OrderEntry::New;

    m_order.MetodoPago = m_send.metodoCode();
    m_order.FormaPago = m_send.formaCode();
    m_order.UsoCFDI = m_send.usoCode();
    m_order.TipoFolioCliente = 1;
    // A new order gets its status, print flag and number reset, and uses the client's number as
    // its NuCliente.
    if (isNew) {
        m_order.ReferenciaPago.clear();
        m_order.NuEstado = 0;
        m_order.NuImpreso = 1;
        m_order.NuPedido = 0;
        m_order.NuCliente = m_order.Cliente.NuClienteKorvel;
    }
    m_order.Notas = m_send.notas();
    m_order.NuPaso = op.nuPaso;
    m_order.Fecha_Entrega.date = m_send.fechaEntrega();
    m_order.Count = lineCount();

    SendRequest rq;
    // The request carries a copy, so edits made while the task runs do not change what is sent.
    rq.order = m_order;
    rq.isNew = isNew;
    rq.operation = operation;
    rq.needsAuthorization = m_reqAuth;
    rq.fechaEntrega = m_send.fechaEntrega();
    rq.today = m_ctx.clock().date();
    rq.user = m_ctx.session.user();
    rq.pass = m_ctx.session.pass();
    rq.nuUser = m_ctx.session.nuUser();
    rq.unconfirmed = m_unconfirmed;
    rq.sendAgain = sendAgain;
    rq.modifyStored = m_modifyStored;
    rq.pricedOffline = m_pricedOffline;
    rq.priceCheck = m_priceCheck;

    // A new order is in the outbox before its request leaves: what the
    // server does with it is never known only to memory.
    struct Kept {
        OutboxWorker* outbox = nullptr;
        qint64 id = 0;
        bool created = false;
        OutboxEntry entry;
    };
    Kept kept;
    // Only new orders are kept in the outbox, and only when an outbox worker exists; other sends
    // go straight to the server.
    if (isNew && m_outbox) {
        kept.outbox = m_outbox;
        kept.id = m_outboxId;
        kept.entry.owner = m_ctx.session.user();
        kept.entry.server = m_ctx.service.serverAddress();
        kept.entry.nuUser = rq.nuUser;
        kept.entry.order = m_order;
        kept.entry.operation = int(operation);
        kept.entry.fechaEntrega = rq.fechaEntrega;
        kept.entry.needsAuthorization = m_reqAuth;
        kept.entry.pricedOffline = m_pricedOffline;
        kept.entry.state = OutboxState::Pending;
    }
    struct Sent {
        SendOutcome outcome;
        qint64 outboxId = 0;
        bool created = false;
    };

    TaskPlan plan;
    plan.waitMessage = QStringLiteral("Enviando Pedido");
    // Leaving lets the user quit the wait; the error handler then turns that cancel into
    // continueInBackground.
    if (kept.outbox)
        plan.leaveText = QStringLiteral("Seguir en segundo plano");
    m_send.setSaving(true);
    const bool started = m_ctx.tasks.run(
        plan,
        [&service = m_ctx.service, rq, kept, autosave = m_autosave.get()](TaskContext&) mutable {
            Sent result;
            std::optional<Outbox> box;
            const SavedOrderKey key = savedOrderKey(rq.order, rq.nuUser);
            if (kept.outbox) {
                try {
                    // The outbox is opened on the task's thread. A first send adds the entry; a
                    // later one replaces its order and offline prices. markSending stores the key
                    // and the time before the request leaves.
                    box.emplace(kept.outbox->database());
                    box->ensureSchema();
                    if (kept.id == 0) {
                        kept.id = box->add(kept.entry);
                        kept.created = true;
                    } else {
                        box->replaceOrder(kept.id, rq.order, kept.entry.operation, kept.entry.fechaEntrega,
                                          kept.entry.needsAuthorization);
                        box->setPricedOffline(kept.id, rq.pricedOffline);
                    }
                    box->markSending(kept.id, key, QDateTime::currentMSecsSinceEpoch());
                    // The outbox holds the order now: the draft must not offer it again.
                    autosave->removeMarker();
                    autosave->waitIdle(5000);
                } catch (const OutboxError& e) {
                    qWarning("korvel: the outbox cannot keep the order: %s", e.what());
                    // If the outbox fails, the order is still sent but nothing is recorded, and
                    // the result carries id 0.
                    box.reset();
                    kept.id = 0;
                }
            }
            result.outcome = korvel::sendOrder(service, rq);
            result.outboxId = kept.id;
            result.created = kept.created;
            if (!box)
                return result;
            const SendOutcome& out = result.outcome;
            // Fiscal means GenerarFactura or any operation declared after it in SendOperation.
            const bool fiscal = int(rq.operation) >= int(SendOperation::GenerarFactura);
            try {
                switch (out.state) {
                case SendOutcome::State::Saved:
                    box->markSent(kept.id, out.nuPedido,
                                  fiscal && out.folioVenta <= 0 ? QStringLiteral("Guardado, sin procesar") : QString());
                    break;
                case SendOutcome::State::PricesChanged:
                    // Nothing left this time; what may have left before stays to be looked up.
                    if (kept.created && rq.unconfirmed.isEmpty()) {
                        box->remove(kept.id);
                        result.outboxId = 0;
                    } else {
                        box->markPricesChanged(kept.id, out.prices.order, pricesChangedReason(out.prices.changes));
                    }
                    break;
                case SendOutcome::State::Refused:
                    // A refused entry made by this send is removed. An older one is marked as not
                    // stored and set for attention, with the last message as its text.
                    if (kept.created) {
                        box->remove(kept.id);
                        result.outboxId = 0;
                    } else {
                        box->markNotStored(kept.id, key, OutboxState::Attention);
                        box->markAttention(kept.id, OutboxAttention::Refused,
                                           out.messages.isEmpty() ? QString() : out.messages.back().text);
                    }
                    break;
                case SendOutcome::State::Unreachable:
                    // A fiscal order is not kept to be sent later, so a fiscal entry made now is
                    // removed. Any other entry stays pending for the worker.
                    if (fiscal && kept.created) {
                        box->remove(kept.id);
                        result.outboxId = 0;
                    } else {
                        box->markNotStored(kept.id, key, OutboxState::Pending);
                    }
                    break;
                case SendOutcome::State::Unconfirmed:
                case SendOutcome::State::NotStored:
                // The server's state is unknown in these three cases, so the outbox marks the
                // entry for later lookup.
                case SendOutcome::State::Differs: box->markUnknown(kept.id); break;
                }
            } catch (const OutboxError& e) {
                qWarning("korvel: the outbox could not record the answer: %s", e.what());
            }
            // The worker is woken even when recording the answer failed.
            kept.outbox->wake();
            return result;
        },
        [this, operation](const Sent& sent) {
            m_send.setSaving(false);
            const SendOutcome& outcome = sent.outcome;
            // A new outbox id is held so the worker leaves it alone while it is open here. Id 0
            // means the outbox dropped the entry.
            if (sent.outboxId > 0 && m_outboxId != sent.outboxId) {
                m_outboxId = sent.outboxId;
                if (m_outbox)
                    m_outbox->hold(m_outboxId);
            } else if (sent.outboxId == 0 && m_outboxId > 0) {
                m_outboxId = 0; // the outbox let it go (refused, or not kept)
            }
            if (outcome.state == SendOutcome::State::Unreachable) {
                // Unreachable goes to finishOffline before any message of the outcome is shown.
                finishOffline(outcome, operation);
                return;
            }
            for (const SendMessage& m : outcome.messages)
                m_ctx.messages.ShowMsg(m.title, m.text, m.kind);
            if (outcome.pricesChecked)
                m_pricedOffline.clear();
            switch (outcome.state) {
            case SendOutcome::State::Refused:
                // Back to an order under way: the draft keeps it again.
                saveDraft();
                break;
            case SendOutcome::State::PricesChanged: takeLivePrices(outcome.prices); break;
            case SendOutcome::State::Unreachable: break;
            // The attempt key is kept, so the next request carries it in rq.unconfirmed.
            case SendOutcome::State::Unconfirmed: rememberAttempt(outcome.key); break;
            case SendOutcome::State::NotStored:
                rememberAttempt(outcome.key);
                m_question.ask(QStringLiteral("No se recibió la respuesta del servidor y el pedido no quedó "
                                              "registrado. ¿Desea enviarlo de nuevo?"),
                               [this] { sendOrder(true); });
                break;
            case SendOutcome::State::Differs:
                rememberAttempt(outcome.key);
                m_question.ask(QStringLiteral("El pedido ya fue registrado con el número %1, pero sin los cambios "
                                              "que hizo después (registrado con %2 línea(s) por %3; ahora tiene %4 "
                                              "línea(s) por %5). ¿Desea enviar los cambios?")
                                   .arg(outcome.nuPedido)
                                   .arg(outcome.key.lineCount)
                                   .arg(moneyText(outcome.key.total))
                                   .arg(lineCount())
                                   .arg(moneyText(m_order.Total)),
                               [this, nu = outcome.nuPedido] {
                                   // Confirming sends again as a change of the stored order with
                                   // this number.
                                   m_modifyStored = nu;
                                   sendOrder(false);
                               });
                break;
            case SendOutcome::State::Saved: finishSend(outcome, operation, m_order); break;
            }
        },
        [this, inOutbox = kept.outbox != nullptr](const QString& error) {
            m_send.setSaving(false);
            // Leaving the wait of an order kept in the outbox closes it here and leaves the
            // confirmation to the worker.
            if (TaskRunner::isCancelled(error) && inOutbox)
                continueInBackground();
        });
    // Without this reset, m_send.saving() would keep blocking sendOrder's first check.
    if (!started)
        m_send.setSaving(false);
}

void OrderEditorController::takeLivePrices(const PriceReview& review)
{
    // The lines keep their quantities; only the prices the user was just shown change.
    applyPrices(m_order, review.changes, taxOptions());
    m_pricedOffline.clear();
    LlenarPedido();
    changed();
    saveDraft();
}

void OrderEditorController::rememberAttempt(const SavedOrderKey& key)
{
    // Attempts with the same content are kept once: two unconfirmed sends of the same order leave
    // one key.
    for (const SavedOrderKey& k : std::as_const(m_unconfirmed))
        if (k.sameContent(key))
            return;
    m_unconfirmed << key;
}

void OrderEditorController::finishOffline(const SendOutcome& outcome, SendOperation operation)
{
    // For a fiscal operation the order stays open and is saved as the draft. The message offers
    // sending it as an order instead.
    if (int(operation) >= int(SendOperation::GenerarFactura)) {
        // Fiscal documents are never issued without the server.
        saveDraft();
        m_ctx.messages.ShowMsg(QStringLiteral("Sin conexión"),
                               QStringLiteral("Facturar, generar ticket o entregar necesita conexión con el servidor "
                                              "y no se pudo conectar. Puede guardarlo como pedido (Enviar como "
                                              "Pedido) para facturarlo después."),
                               Messages::Error, outcome.unreachable);
        return;
    }
    m_ctx.messages.ShowMsg(
        QStringLiteral("Sin conexión"),
        QStringLiteral("No se pudo conectar con el servidor. El pedido quedó guardado en este equipo "
                       "en «Pedidos por enviar» y se enviará solo en cuanto haya conexión."),
        Messages::Success, outcome.unreachable);
    m_send.setNotas({});
    // The day is read before CerrarPedido empties the order; 0 is passed because no number was
    // assigned.
    const QDate day = m_order.Fecha.date;
    CerrarPedido();
    // The list of its step and day, loaded again: without the server it shows the orders kept here.
    emit sent(0, sendOperationInfo(operation).nuPaso, day);
}

void OrderEditorController::continueInBackground()
{
    // Closes the order without waiting; the outbox entry stays held by the worker, not by this
    // page.
    m_ctx.messages.ShowMsg(QStringLiteral("Pedido"),
                           QStringLiteral("El pedido sigue en «Pedidos por enviar»: se confirmará con el servidor en "
                                          "segundo plano, sin enviarse dos veces."),
                           Messages::Success);
    m_send.setNotas({});
    CerrarPedido();
    m_ctx.navigator.MenuListaPedidos();
}

void OrderEditorController::releaseOutboxOrder()
{
    // The hold is released only when a worker exists, but the id is cleared in every case.
    if (m_outboxId > 0 && m_outbox)
        m_outbox->release(m_outboxId);
    m_outboxId = 0;
}

void OrderEditorController::openOutboxOrder(const OutboxEntry& e)
{
    releaseOutboxOrder();
    m_send.setNotas({});
    m_order = e.order;
    // Entry New makes saveDraft write to the outbox rather than the draft while the order is open.
    // Earlier attempts come back, so a resend carries them.
    m_entry = OrderEntry::New;
    m_unconfirmed = e.attempts;
    m_pricedOffline = e.pricedOffline;
    m_modifyStored = 0;
    m_outboxId = e.id;
    if (m_outbox)
        m_outbox->hold(e.id);
    const LineTaxOptions options = taxOptions();
    for (TDetalle& d : m_order.ArrayDetalle)
        CalcularDetalle(d, options);
    m_lastNuPrecio = m_order.Cliente.NuPrecio;
    m_send.presetFromOrder(m_order);
    // The stored operation is clamped to the panel's items: 7 with 4 items gives 3, and -1 gives
    // 0.
    m_send.setOperacion(std::clamp(e.operation, 0, int(m_send.operacionItems().size()) - 1));
    m_send.setNotas(e.order.Notas);
    setCurrentLine(-1);
    changed();
    PedidosBtnClick();
}

void OrderEditorController::finishSend(const SendOutcome& outcome, SendOperation operation, const TPedido& sentOrder)
{
    // A saved order clears its attempts. Only a new order had a draft marker to delete.
    m_unconfirmed.clear();
    m_modifyStored = 0;
    m_send.close();
    if (m_entry == OrderEntry::New)
        EliminaPedidoDat();
    // A ticket is printed for every operation except DejarEnCaptura, with the server's number and
    // folio.
    if (operation != SendOperation::DejarEnCaptura) {
        TPedido printed = sentOrder;
        printed.NuPedido = outcome.nuPedido;
        printed.FolioVenta = outcome.folioVenta;
        emit m_ctx.handoffs.printOrderTicket(printed, sendOperationInfo(operation).title);
    }
    // Processing takes the order to "Facturado"; its own message says so.
    const int nuPaso = outcome.folioVenta > 0 ? 2 : sendOperationInfo(operation).nuPaso;
    if (outcome.messages.isEmpty())
        m_ctx.messages.ShowMsg(QStringLiteral("Pedido"), QStringLiteral("Pedido %1 guardado").arg(outcome.nuPedido),
                               Messages::Success);
    m_send.setNotas({});
    // The date is read before CerrarPedido empties the order.
    const QDate day = sentOrder.Fecha.date;
    CerrarPedido();
    emit sent(outcome.nuPedido, nuPaso, day);
}

void OrderEditorController::PedidoCancelarBtnClick()
{
    // Orders opened for consultation cannot be cancelled.
    if (!capturing())
        return;
    m_question.ask(QStringLiteral("¿Desea Cancelar el Pedido?"), [this] {
        // An order of the outbox is dropped too, unless the server already has it.
        if (m_outboxId > 0 && m_outbox)
            m_outbox->cancel(m_outboxId);
        CerrarPedido();
        m_ctx.navigator.MenuListaPedidos();
    });
}

} // namespace korvel
