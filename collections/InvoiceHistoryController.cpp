/*
 * Screen for a client's invoice or payment history. showHistory empties the list, opens the page
 * and loads the rows in a background read task. The list is shown again once the task succeeds or
 * fails, or at once if it does not start. A row then fetches either its fiscal record, stored in
 * m_cfdi and handed to the ticket printer, or its CFDI PDF. A session reset drops the client, the
 * rows and the record.
 */
#include "collections/InvoiceHistoryController.h"

#include "collections/FiscalPdf.h"

#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"

#include <QPointer>

namespace korvel {

InvoiceHistoryController::InvoiceHistoryController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    // A session reset clears the previous client's history from the screen.
    connect(&m_ctx.session, &Session::reset, this, [this] {
        m_client = {};
        m_rows.clear();
        m_cfdi = {};
        emit clientChanged();
    });
}

bool InvoiceHistoryController::back(Page)
{
    // Back always returns to the client file page and reports that it handled the step.
    m_ctx.navigator.returnTo(Pages::TabCte, QStringLiteral("Cliente > Expediente"));
    return true;
}

void InvoiceHistoryController::setListVisible(bool visible)
{
    if (m_listVisible == visible)
        return;
    m_listVisible = visible;
    emit listVisibleChanged();
}

void InvoiceHistoryController::HistoriaFacturasBtnClick(const TCliente& client)
{
    showHistory(client, ClientHistory::Documents);
}

void InvoiceHistoryController::HistoriaPagosBtnClick(const TCliente& client)
{
    showHistory(client, ClientHistory::Payments);
}

void InvoiceHistoryController::showHistory(const TCliente& client, ClientHistory history)
{
    const bool payments = history == ClientHistory::Payments;
    m_client = client;
    m_mode = payments ? HistoryMode::Payments : HistoryMode::Documents;
    // The rows are emptied in the new mode before the page opens, so the previous client's history
    // is not seen while loading.
    m_rows.setRows({}, m_mode);
    emit clientChanged();
    m_ctx.navigator.open(Pages::TabFacturas);
    m_ctx.navigator.setTitle(payments ? QStringLiteral("Historial Pagos") : QStringLiteral("Historial Facturas"));
    // While the list is hidden, ListFacDeletingItem ignores taps.
    setListVisible(false);

    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Recuperando");
    plan.waitMessage = payments ? QStringLiteral("Consultando Recibos") : QStringLiteral("Consultando Facturas");
    plan.progressMessage = QStringLiteral("Preparando Listado");
    Ikorvel& service = m_ctx.service;
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    const int number = client.NuClienteKorvel;
    const HistoryMode mode = m_mode;
    // The callbacks may run after this controller is destroyed; the QPointer turns them into
    // no-ops then.
    QPointer<InvoiceHistoryController> self(this);
    const bool started = m_ctx.tasks.run(
        plan,
        [&service, user, pass, number, payments](TaskContext& ctx) {
            try {
                return payments ? service.ListaCliente_Pagos(user, pass, number)
                                : service.ListaCliente_Facturas(user, pass, number);
            } catch (const ServiceError& e) {
                ctx.setError(QStringLiteral("No hay conexión al URL: ") + e.message());
                // The message is set for the user and the error is rethrown, so no rows are
                // returned.
                throw;
            }
        },
        [self, mode](TListaCobranza rows) {
            if (!self)
                return;
            self->m_rows.setRows(rows, mode);
            self->setListVisible(true);
            emit self->historyLoaded();
        },
        [self](const QString&) {
            if (!self)
                return;
            self->setListVisible(true);
            emit self->historyLoaded();
        });
    // When run reports that it did not start, the list is shown again here instead of staying
    // hidden.
    if (!started)
        setListVisible(true);
}

void InvoiceHistoryController::ListFacButtonClick(int row)
{
    const TCobranza* r = m_rows.row(row);
    if (!r)
        return;
    // The kind is passed as the mode's number: 1 for documents, 2 for payments.
    printFiscal(fiscalKey(*r, m_rows.mode()), int(m_rows.mode()));
}

void InvoiceHistoryController::ImprimirPedidoProcesadoBtnClick(int folioVenta)
{
    // The order's ticket is a sale document, whatever the history shows.
    printFiscal(orderFiscalKey(folioVenta), int(HistoryMode::Documents));
}

void InvoiceHistoryController::printFiscal(const FiscalKey& key, int documentKind)
{
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Recuperando");
    plan.waitMessage = QStringLiteral("Recuperando Docto");
    Ikorvel& service = m_ctx.service;
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    QPointer<InvoiceHistoryController> self(this);
    m_ctx.tasks.run(
        plan,
        [&service, user, pass, key](TaskContext& ctx) {
            try {
                return key.receipt ? service.GeneraClass_Recibo(user, pass, key.serie, key.folio)
                                   : service.GeneraClass_Factura(user, pass, key.serie, key.folio);
            } catch (const ServiceError& e) {
                ctx.setError(QStringLiteral("WS ") + e.message());
                throw;
            }
        },
        [self, documentKind](TCFDI cfdi) {
            if (!self)
                return;
            // The handoff gets the stored record in m_cfdi, which stays until the next fetch or a
            // session reset.
            self->m_cfdi = std::move(cfdi);
            emit self->m_ctx.handoffs.printFiscalTicket(self->m_cfdi, documentKind);
        });
}

void InvoiceHistoryController::ListFacDeletingItem(int row)
{
    const TCobranza* r = m_rows.row(row);
    // Taps are ignored while the history is loading and the list is hidden.
    if (!r || !m_listVisible)
        return;
    if (r->UUID.isEmpty()) {
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("El comprobante no es un CFDI"),
                               Messages::Error);
        return;
    }
    // Payments mode fetches receipt PDFs and documents mode fetches invoice PDFs, both keyed by
    // the row's series and folio.
    const bool receipt = m_rows.mode() != HistoryMode::Documents;
    fetchFiscalPdf(m_ctx, {receipt, r->SerieFactura, r->FolioFactura, historyPdfName(*r, m_rows.mode())}, false);
}

} // namespace korvel
