/*
 * Drives the collection screen: a client is picked through a handoff, a currency is chosen, and
 * the client's open documents are read in a background task and shown as a checkable list. Checked
 * documents give the payment sum, and the payment panel validates the form and sends the payment
 * through the service. Before sending, the client's existing payments are read and the payment is
 * written to a pending store, so a lost answer locks the panel until verifyLostPayment compares
 * the payments again. A stored payment found on entry or on client choice is restored through
 * m_restore and applied once the document list arrives. CerrarCobro resets every piece of this
 * state.
 */
#include "collections/CollectionController.h"

#include "collections/FiscalPdf.h"

#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "util/Formatting.h"

#include <QPointer>
#include <QSet>

#include <stdexcept>
#include <utility>

namespace korvel {

namespace {

// Currency question asked after a client without a waiting payment is chosen.
const QString kCurrencyQuestion = QStringLiteral("Debe establecer la moneda para seleccionar que Facturas Pagará");

// The documents a payment was sent for, from its `NUCLIENTE_MOVS`.
QSet<int> movementsOf(const QString& text)
{
    QSet<int> out;
    // "12, 15,,0" gives {12, 15}: empty parts are skipped, spaces trimmed, and zero or non-numeric
    // parts (toInt gives 0) dropped.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int movement = part.trimmed().toInt(); movement != 0)
            out.insert(movement);
    return out;
}

} // namespace

// The pending store is held in a shared pointer so worker lambdas can keep using it after copying
// it.
CollectionController::CollectionController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context), m_pending(std::make_shared<PendingPaymentStore>(context.documents.root()))
{
    // A session reset drops the whole collection, clears the form position and returns to pesos.
    connect(&m_ctx.session, &Session::reset, this, [this] {
        CerrarCobro();
        setFp(0);
        setMxn(true);
    });
    // The client picker answers through m_clientReply, whose picked signal starts
    // ClienteCobroElegido.
    connect(&m_clientReply, &ClientPickReply::picked, this, &CollectionController::ClienteCobroElegido);
}

// ---- Page

void CollectionController::prepare(Page)
{
    // Each entry starts from an empty collection in pesos.
    CerrarCobro();
    setMxn(true);
    // A payment still waiting for its answer comes back before anything else.
    const QList<PendingPayment> waiting = m_pending->all(company());
    // Of the company's waiting payments, only the last in the store's list is restored.
    if (!waiting.isEmpty())
        restoreWaiting(waiting.last());
}

bool CollectionController::back(Page)
{
    // Checks run in order: a payment in flight swallows Back, an open question is answered no, and
    // a panel with a payment not yet sent asks before discarding; only otherwise does Back fall
    // through.
    if (m_registering)
        return true; // the payment's answer is awaited
    if (m_confirm != Confirm::None) {
        CancelarCobroRespuesta(false);
        return true;
    }
    // A waiting payment is kept in its file: leaving loses nothing.
    if (m_panelVisible && !m_lost) {
        // The panel stays open until the user answers the discard question.
        setConfirm(Confirm::DiscardPayment);
        return true;
    }
    return false;
}

bool CollectionController::add(Page)
{
    NuevoCobranzaBtnClick();
    return true;
}

void CollectionController::contribute(Page, ScreenState& state) const
{
    // The New button is offered only while no client is chosen.
    state.nuevoVisible = !hasClient();
}

// ---- Properties

QString CollectionController::labelCobNum() const
{
    // Placeholder captions show until a client is chosen.
    return hasClient() ? QString::number(m_client.NuClienteKorvel) : QStringLiteral("Folio");
}

QString CollectionController::labelCobNombre() const
{
    return hasClient() ? m_client.Nombre : QStringLiteral("Nombre del Cliente");
}

void CollectionController::setMxn(bool mxn)
{
    if (m_mxn == mxn)
        return;
    m_mxn = mxn;
    emit currencyChanged();
}

void CollectionController::setNumOpera(const QString& text)
{
    // Text is cut to kMaxOperationNumber before comparing, so typing past the limit emits nothing;
    // edits are ignored while the form is disabled.
    const QString bounded = text.left(kMaxOperationNumber);
    if (!formEnabled() || m_numOpera == bounded)
        return;
    m_numOpera = bounded;
    emit formChanged();
}

void CollectionController::setEditPago(const QString& text)
{
    // Same bounding as the operation number, with kMaxAmountText.
    const QString bounded = text.left(kMaxAmountText);
    if (!formEnabled() || m_editPago == bounded)
        return;
    m_editPago = bounded;
    emit formChanged();
}

void CollectionController::setFp(int position)
{
    // A position outside the payment form names becomes -1, meaning no form.
    const int bounded = position >= 0 && position < int(paymentFormNames().size()) ? position : -1;
    if (m_fp == bounded || !formEnabled())
        return;
    m_fp = bounded;
    emit formChanged();
}

QString CollectionController::company() const
{
    return m_ctx.session.companyName();
}

QString CollectionController::confirmText() const
{
    switch (m_confirm) {
    case Confirm::CancelCollection: return QStringLiteral("¿Desea Cancelar el Cobro?");
    case Confirm::DiscardPayment: return QStringLiteral("¿Desea descartar el abono capturado?");
    case Confirm::None: break;
    }
    return {};
}

void CollectionController::setConfirm(Confirm confirm)
{
    if (m_confirm == confirm)
        return;
    m_confirm = confirm;
    emit panelsChanged();
}

QString CollectionController::registrarText() const
{
    // The button switches to verifying once a sent payment's answer was lost.
    return m_lost ? QStringLiteral("Verificar Abono") : QStringLiteral("Registrar Abono");
}

QString CollectionController::pendingNotice() const
{
    // The notice is empty unless a payment is locked as lost.
    if (!m_lost)
        return {};
    return QStringLiteral(
        "No llegó la respuesta del servidor: el abono pudo quedar registrado. "
        "Toque \"Verificar Abono\" para buscarlo en los Pagos del cliente antes de intentarlo de nuevo.");
}

void CollectionController::setPanels(bool list, bool panel)
{
    // An open panel hides the toolbar and sum and disables the list, so checked documents cannot
    // change under the payment.
    m_listVisible = list;
    m_panelVisible = panel;
    m_toolbarVisible = !panel;
    m_sumVisible = !panel;
    m_listEnabled = !panel;
    emit panelsChanged();
}

void CollectionController::setRegistering(bool on)
{
    if (m_registering == on)
        return;
    m_registering = on;
    emit paymentStateChanged();
}

void CollectionController::setLostPayment(std::optional<PaymentRequest> payment)
{
    // Clearing the lost payment also drops the snapshot of payments taken before it was sent.
    if (!payment)
        m_paymentsBefore.clear();
    m_lost = std::move(payment);
    emit paymentStateChanged();
}

// ---- Choosing the client and the currency

void CollectionController::NuevoCobranzaBtnClick()
{
    // Only one client per collection; a chosen client must be cancelled first.
    if (hasClient())
        return;
    ClientPickRequest request;
    request.title = QStringLiteral("Cobranza > Cliente");
    request.back = Pages::TabCobranza; // Back leaves the collection without a client
    request.reply = &m_clientReply;
    emit m_ctx.handoffs.clientPickRequested(request);
}

void CollectionController::ClienteCobroElegido(const TCliente& client)
{
    // A zero client number is treated as no choice.
    if (client.NuClienteKorvel == 0)
        return;
    // Only the identifying fields are kept; the rest of the picked client stays default.
    TCliente chosen;
    chosen.NuClienteKorvel = client.NuClienteKorvel;
    chosen.RFC = client.RFC;
    chosen.Nombre = client.Nombre;
    chosen.Comercial = client.Comercial;
    chosen.Email = client.Email;
    m_client = chosen;
    // The previous client's documents and selection must not survive into the new one.
    m_debts.clear();
    m_selection = {};
    m_currentRow = -1;
    m_currencyEnabled = false;
    emit clientChanged();
    emit currencyChanged();
    emit selectionChanged();
    // Picking happened on another page, so navigation returns to the collection tab.
    m_ctx.navigator.returnTo(Pages::TabCobranza, pageTitle(Pages::TabCobranza));
    // A payment of this client still waiting for its answer takes over instead of asking for the
    // currency.
    if (const std::optional<PendingPayment> waiting = m_pending->find(company(), chosen.NuClienteKorvel)) {
        restoreWaiting(*waiting);
        return;
    }
    m_ctx.messages.SelMoneda(CurrencyPurpose::Collection, kCurrencyQuestion);
}

void CollectionController::restoreWaiting(const PendingPayment& payment)
{
    // Client and currency come from the stored payment (currency 1 is pesos, matching the codes
    // sent).
    m_client = payment.client;
    m_debts.clear();
    m_selection = {};
    m_currentRow = -1;
    m_mxn = payment.request.currency == 1;
    m_currencyEnabled = false;
    // Kept until the document list arrives; showDocuments then calls applyRestore.
    m_restore = payment;
    emit clientChanged();
    emit currencyChanged();
    emit selectionChanged();
    emit screenChanged();
    ConsultarFacturaBtnClick();
    if (m_restore && !m_ctx.tasks.busy())
        applyRestore(); // the documents could not be asked for: the lock shows all the same
}

void CollectionController::applyRestore()
{
    // A restore for another client is left in place and not applied.
    if (!m_restore || m_restore->request.client != m_client.NuClienteKorvel)
        return;
    // std::exchange clears m_restore, so the stored payment is applied only once.
    const PendingPayment p = *std::exchange(m_restore, std::nullopt);
    m_paymentsBefore = p.before;
    m_lost = p.request;
    const QSet<int> movements = movementsOf(p.request.movements);
    // Documents named in the payment's movements are checked again; the first of them becomes the
    // current row if none is.
    for (int row = 0; row < m_debts.rowCount(); ++row) {
        const bool paid = movements.contains(m_debts.debt(row)->NuCliente_Mov);
        m_debts.setChecked(row, paid);
        if (paid && m_currentRow < 0)
            m_currentRow = row;
    }
    m_checkMode = true;
    m_selection = selectDebts(m_debts.debts(), m_debts.checked());
    m_numOpera = p.request.operationNumber;
    // The typed amount text is preferred; without one, the sent amount is formatted.
    m_editPago = p.amountText.isEmpty() ? moneyText(p.request.amount) : p.amountText;
    // The stored form position is bounded the same way as in setFp.
    m_fp = p.formPosition >= 0 && p.formPosition < int(paymentFormNames().size()) ? p.formPosition : -1;
    emit selectionChanged();
    emit formChanged();
    emit paymentStateChanged();
    // The panel opens over the list, locked as lost through m_lost.
    setPanels(true, true);
}

void CollectionController::MonedaElegida(CurrencyPurpose purpose, Currency currency)
{
    // Currency answers meant for other screens are ignored.
    if (purpose != CurrencyPurpose::Collection)
        return;
    m_mxn = currency == Currency::Pesos;
    m_currencyEnabled = false;
    emit currencyChanged();
    ConsultarFacturaBtnClick();
}

// ---- The open documents

void CollectionController::ConsultarFacturaBtnClick()
{
    if (!hasClient())
        return;
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Recuperando");
    plan.waitMessage = QStringLiteral("Consultando Facturas");
    plan.progressMessage = QStringLiteral("Preparando Listado");
    Ikorvel& service = m_ctx.service;
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    // Currency code sent to the service: 1 for pesos, 2 otherwise.
    const int currency = m_mxn ? 1 : 2;
    const int client = m_client.NuClienteKorvel;
    // The QPointer lets callbacks detect that the controller was destroyed while the task ran.
    QPointer<CollectionController> self(this);
    const bool started = m_ctx.tasks.run(
        plan,
        [&service, user, pass, currency, client](TaskContext& ctx) {
            try {
                return service.ListaCliente_Deuda(user, pass, currency, client);
            } catch (const ServiceError& e) {
                // The error text is set and the exception rethrown so the task fails.
                ctx.setError(QStringLiteral("No hay conexión al URL: ") + e.message());
                throw;
            }
        },
        [self, client](TListaCobranza debts) {
            // Results are dropped if the collection moved to another client meanwhile.
            if (!self || self->m_client.NuClienteKorvel != client)
                return;
            self->m_debts.setDebts(debts);
            self->m_total = debtTotalText(debts);
            self->m_totalLabel = QStringLiteral("Saldo:");
            self->showDocuments();
        },
        [self, client](const QString&) {
            // Never leave another currency's documents on show.
            if (!self || self->m_client.NuClienteKorvel != client)
                return;
            // On failure the list is emptied but still shown, so a pending restore still applies.
            self->m_debts.clear();
            self->showDocuments();
        });
    // The list is hidden only when a task really started.
    if (started) {
        m_listVisible = false;
        emit panelsChanged();
    }
}

void CollectionController::showDocuments()
{
    // The selection is recomputed before applyRestore, which may check rows again and set the
    // current row.
    m_currentRow = -1;
    m_checkMode = true;
    setPanels(true, false);
    ListCobClick();
    applyRestore();
}

void CollectionController::ListCobItemClick(int row)
{
    // Clicks are ignored while the panel disables the list or when the row has no document.
    if (!m_listEnabled || !m_debts.debt(row))
        return;
    // Each click toggles the row's check and makes it current.
    m_debts.setChecked(row, !m_debts.isChecked(row));
    m_currentRow = row;
    ListCobClick();
}

void CollectionController::ListCobClick()
{
    m_selection = selectDebts(m_debts.debts(), m_debts.checked());
    emit selectionChanged();
    // The amount follows the checked sum only while the form can be edited.
    if (formEnabled()) {
        m_editPago = moneyText(m_selection.sum);
        emit formChanged();
    }
}

// ---- The payment

void CollectionController::GenerarCobranzaBtnClick()
{
    if (!generarEnabled())
        return;
    // A payment needs a current row, set by clicking a document.
    if (m_currentRow < 0) {
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("Debe seleccionar un Documento"),
                               Messages::Error);
        return;
    }
    setPanels(true, true);
}

void CollectionController::CancelarGuAbonoBtnClick()
{
    // A payment being sent or whose answer was lost keeps its panel.
    if (!m_panelVisible || m_registering || m_lost)
        return;
    // Closing keeps the list on show.
    setPanels(true, false);
}

void CollectionController::closePaymentPanel()
{
    CancelarGuAbonoBtnClick();
}

void CollectionController::RegistrarAbonoBtnClick()
{
    // Ignored while a send is running, with no panel, or without a client.
    if (m_registering || !m_panelVisible || !hasClient())
        return;
    // A lost payment may already exist on the server, so it is searched for instead of being sent
    // again.
    if (m_lost) {
        verifyLostPayment();
        return;
    }
    // A stored payment for this client is restored rather than sending a second one.
    if (const std::optional<PendingPayment> waiting = m_pending->find(company(), m_client.NuClienteKorvel)) {
        restoreWaiting(*waiting);
        return;
    }
    // checkPayment validates the form against the selected sum and parses the amount that is sent.
    const PaymentCheck check = checkPayment(m_numOpera, m_editPago, m_selection.sum, m_fp);
    if (!check.error.isEmpty()) {
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), check.error, Messages::Error);
        return;
    }
    PaymentRequest payment;
    payment.client = m_client.NuClienteKorvel;
    payment.movements = movementsText(m_selection);
    payment.nuUser = m_ctx.session.nuUser();
    payment.nuAlmacen = m_ctx.session.nuAlmacen();
    payment.currency = m_mxn ? 1 : 2;
    payment.amount = check.amount;
    payment.exchangeRate = m_ctx.session.empresa().TC_CobranzaCredito;
    payment.date = m_ctx.clock().date();
    payment.methodCode = paymentMethodCode(m_fp);
    // operationNumberSent builds the number sent from the text, the form position and the clock.
    payment.operationNumber = operationNumberSent(m_numOpera, m_fp, m_ctx.clock());

    struct Outcome {
        bool registered = false;
        PaymentFolios folios;
    };
    // What the worker learnt when the task fails.
    struct Trace {
        // Payment keys read before sending, used later to spot the new payment.
        PaymentKeys before;
        bool mayBeRegistered = false;
        std::optional<PendingPayment> waiting; // one of the client's was found waiting
    };
    // Shared between the worker and the failure callback, which reads what the worker learnt.
    auto trace = std::make_shared<Trace>();
    PendingPayment pending;
    pending.company = company();
    pending.client = m_client;
    pending.request = payment;
    pending.formPosition = m_fp;
    pending.amountText = m_editPago;
    TaskPlan plan;
    plan.waitMessage = QStringLiteral("Registrando Abono");
    plan.offlineText = needsConnectionText();
    Ikorvel& service = m_ctx.service;
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    QPointer<CollectionController> self(this);
    setRegistering(true);
    const bool started = m_ctx.tasks.run(
        plan,
        [&service, user, pass, payment, trace, pending, store = m_pending](TaskContext& ctx) mutable {
            try {
                // If this read fails nothing has been sent and nothing has been stored.
                pending.before = paymentKeys(readPayments(service, user, pass, payment.client));
            } catch (const ServiceError& e) {
                ctx.setError(QStringLiteral("En llamada: ") + e.message());
                throw;
            }
            trace->before = pending.before;
            // On file before the request leaves: whatever happens to the
            // answer or to this process, the payment is asked for before
            // another one of the client is sent.
            QString why;
            // If the payment cannot be stored it is not sent; a stored one of the same client is
            // fetched for restoring.
            if (!store->add(pending, &why)) {
                trace->waiting = store->find(pending.company, payment.client);
                ctx.setError(QStringLiteral("No se envió el abono: ") + why);
                // Throwing after setting the error makes the task fail without reaching the send.
                throw std::runtime_error("payment not recorded");
            }
            Outcome outcome;
            try {
                outcome.registered = sendPayment(service, user, pass, payment, outcome.folios);
            } catch (const ServiceError& e) {
                // Only errors that answerMayBeLost accepts keep the stored payment; any other
                // error is treated as not registered and removed.
                trace->mayBeRegistered = answerMayBeLost(e);
                if (!trace->mayBeRegistered)
                    store->remove(pending.company, payment.client);
                ctx.setError(QStringLiteral("En llamada: ") + e.message());
                throw;
            }
            // An answer arrived, so the payment no longer waits, whether registered or not.
            store->remove(pending.company, payment.client);
            return outcome;
        },
        [self](Outcome outcome) {
            if (!self)
                return;
            self->setRegistering(false);
            if (outcome.registered)
                self->paymentRegistered(outcome.folios);
            else
                self->m_ctx.messages.ShowMsg(QStringLiteral("Error"),
                                             QStringLiteral("El servidor no registró el abono"), Messages::Error);
        },
        [self, payment, trace](const QString&) {
            if (!self)
                return;
            self->setRegistering(false);
            // A possibly registered payment locks the panel, keeping the snapshot for
            // verification.
            if (trace->mayBeRegistered) {
                self->m_paymentsBefore = trace->before;
                self->setLostPayment(payment);
            } else if (trace->waiting && self->m_client.NuClienteKorvel == payment.client) {
                self->restoreWaiting(*trace->waiting);
            }
        });
    // If no task started the flag would otherwise stay on and block the screen.
    if (!started)
        setRegistering(false);
}

void CollectionController::verifyLostPayment()
{
    if (!m_lost)
        return;
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Recuperando");
    plan.waitMessage = QStringLiteral("Consultando Recibos");
    Ikorvel& service = m_ctx.service;
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    // Client and amount are taken from the locked payment, not the current form.
    const int client = m_lost->client;
    const double amount = m_lost->amount;
    QPointer<CollectionController> self(this);
    setRegistering(true);
    const bool started = m_ctx.tasks.run(
        plan,
        [&service, user, pass, client, amount, before = m_paymentsBefore, company = company(),
         store = m_pending](TaskContext&) {
            // findNewPayment looks among the client's current payments for one missing from the
            // earlier snapshot, matched with the amount.
            const std::optional<TCobranza> found =
                findNewPayment(before, readPayments(service, user, pass, client), amount);
            // The server has answered for the payment: it no longer waits.
            store->remove(company, client);
            return found;
        },
        [self](const std::optional<TCobranza>& found) {
            // Ignored if the lock was cleared meanwhile, for example by CerrarCobro.
            if (!self || !self->m_lost)
                return;
            self->setRegistering(false);
            self->setLostPayment(std::nullopt);
            if (found) {
                self->paymentRegistered(foliosOf(*found));
                return;
            }
            self->m_ctx.messages.ShowMsg(
                QStringLiteral("Abono"),
                QStringLiteral(
                    "El abono no está en los Pagos del cliente: no quedó registrado y puede registrarlo de nuevo"),
                Messages::Warning);
        },
        [self](const QString&) {
            // The lock stays on failure, so the user can verify again.
            if (self)
                self->setRegistering(false); // still unknown: the payment stays locked
        });
    if (!started)
        setRegistering(false);
}

void CollectionController::paymentRegistered(const PaymentFolios& folios)
{
    // The receipt is made of what the screen shows, so it goes before anything is cleared.
    const TCobranza* debt = m_debts.isChecked(m_currentRow) ? m_debts.debt(m_currentRow) : nullptr;
    for (int row = 0; !debt && row < m_debts.rowCount(); ++row)
        if (m_debts.isChecked(row))
            debt = m_debts.debt(row);
    PaymentReceipt receipt;
    if (debt)
        receipt.debt = *debt;
    // QStringList::value gives an empty text when no form is chosen (-1).
    receipt.paymentFormText = paymentFormNames().value(m_fp);
    receipt.operationNumberText = m_numOpera;
    receipt.amountText = m_editPago;
    receipt.paymentFolio = folios.payment;
    receipt.internalFolio = folios.internal;
    // The client lines of the receipt are those of the collection client.
    receipt.order.Cliente = m_client;
    receipt.order.NuCliente = m_client.NuClienteKorvel;
    emit m_ctx.handoffs.printPaymentReceipt(receipt);

    m_ctx.messages.ShowMsg(QStringLiteral("Recibo"),
                           QStringLiteral("Se genero exitosamente el Abono con Folio ")
                               + QString::number(folios.payment),
                           Messages::Success);
    // The collection is reset to pesos and the user sent to the company page.
    CerrarCobro();
    setMxn(true);
    m_ctx.navigator.EmpresaBtnClick();
}

// ---- Cancelling and closing

void CollectionController::CancelarCobranzaBtnClick()
{
    // Cancelling is refused while a payment is in flight.
    if (!hasClient() || m_registering)
        return;
    setConfirm(Confirm::CancelCollection);
}

void CollectionController::CancelarCobroRespuesta(bool yes)
{
    // The question is saved because setConfirm clears m_confirm before the answer is used.
    const Confirm asked = m_confirm;
    if (asked == Confirm::None)
        return;
    setConfirm(Confirm::None);
    if (!yes)
        return;
    CerrarCobro();
    // Discarding leaves the screen, while cancelling the collection stays on it.
    if (asked == Confirm::DiscardPayment)
        m_ctx.navigator.EmpresaBtnClick();
}

void CollectionController::CerrarCobro()
{
    // Every field returns to its starting value, including the restore and lost-payment locks.
    m_client = {};
    m_debts.clear();
    m_selection = {};
    m_currentRow = -1;
    m_total = QStringLiteral("0.00");
    m_totalLabel = QStringLiteral("Total:");
    m_numOpera.clear();
    m_editPago = QStringLiteral("0.00");
    m_checkMode = false;
    m_confirm = Confirm::None;
    m_currencyEnabled = true;
    m_restore.reset();
    setLostPayment(std::nullopt);
    setPanels(true, false);
    emit clientChanged();
    emit currencyChanged();
    emit selectionChanged();
    emit formChanged();
    emit screenChanged();
}

// ---- Invoice PDF of a row

void CollectionController::ListCobDeletingItem(int row)
{
    // PDF requests are honoured only while the list is shown.
    if (m_listVisible)
        fetchInvoicePdf(row, false);
}

void CollectionController::CompartirPDFFacClick()
{
    // Sharing needs a current row, set by clicking a document.
    if (m_currentRow < 0) {
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("Seleccione primero una Factura"),
                               Messages::Error);
        return;
    }
    if (m_listVisible)
        fetchInvoicePdf(m_currentRow, true);
}

void CollectionController::fetchInvoicePdf(int row, bool share)
{
    // Rows without a document do nothing; the invoice series and folio select the PDF.
    if (const TCobranza* debt = m_debts.debt(row))
        fetchFiscalPdf(m_ctx, {false, debt->SerieFactura, debt->FolioFactura, invoicePdfName(*debt)}, share);
}

} // namespace korvel
