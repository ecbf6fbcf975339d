/*
 * Shows the outbox entries published by the worker and turns the page's buttons into worker
 * requests. setEntries() is the only place the entries change: it rebuilds the kept orders, the
 * row model and the selection, and reports the waiting count to the session. Each action is gated
 * by the selected entry's state and attention kind through the can* checks, which the slots repeat
 * before acting. Discarding waits for the user's answer to the question before the worker cancels.
 */
#include "orders/OutboxController.h"

#include "offline/OutboxWorker.h"
#include "orders/OrderEditorController.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"
#include "util/Formatting.h"

namespace korvel {

ListRow outboxRow(const OutboxEntry& e)
{
    ListRow row;
    QString state =
        e.state == OutboxState::Sent ? QStringLiteral("Enviado: pedido %1").arg(e.nuPedido) : outboxStateText(e.state);
    // Only the first line of a multi-line reason goes in the row; reasonText() gives all of it for
    // the selected entry.
    if (!e.reason.isEmpty())
        state += QStringLiteral(" · ") + e.reason.section(QLatin1Char('\n'), 0, 0);
    row.text = e.order.Cliente.Nombre + QLatin1Char('\n') + state;
    row.detail = moneyText(e.order.Total);
    row.mark = e.state == OutboxState::Attention ? QStringLiteral("!") : QString();
    // The entry id is kept in the row's first value.
    row.values[0] = QString::number(e.id);
    return row;
}

OutboxController::OutboxController(const PageContext& context, OrderEditorController& editor, OutboxWorker& worker,
                                   QObject* parent)
    : PageController(parent), m_ctx(context), m_editor(editor), m_worker(worker)
{
    connect(&m_worker, &OutboxWorker::entriesChanged, this, &OutboxController::setEntries);
}

void OutboxController::prepare(Page)
{
    // Entering the page takes the No path of any question still open, so a discard prompt from an
    // earlier visit does not carry over.
    m_question.NoBtnClick();
}

void OutboxController::contribute(Page, ScreenState& state) const
{
    state.backVisible = true;
}

int OutboxController::waitingCount() const
{
    int n = 0;
    for (const OutboxEntry& e : m_entries)
        n += e.waiting() ? 1 : 0;
    return n;
}

void OutboxController::setEntries(const QList<OutboxEntry>& entries)
{
    // The selection is followed by id, not by index, because the new list may reorder or drop
    // entries: id 7 at index 2 that moves to index 0 stays selected at 0, and a vanished id leaves
    // no selection.
    const qint64 selectedId = selected() ? selected()->id : 0;
    m_entries = entries;
    m_kept.clear();
    for (const OutboxEntry& e : m_entries) {
        m_kept << e.order;
        // The kept copy carries the entry's server number, so sent orders show their numbers in
        // the order list without a connection.
        m_kept.back().NuPedido = e.nuPedido;
    }
    ListRows rows;
    rows.reserve(m_entries.size());
    int current = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        rows.append(outboxRow(m_entries[i]));
        if (m_entries[i].id == selectedId)
            current = i;
    }
    m_model.setRows(std::move(rows));
    // currentChanged is emitted even when the index is unchanged, because the can* answers depend
    // on the entry's new state.
    m_current = current;
    m_ctx.session.setPendingOrders(waitingCount());
    emit currentChanged();
}

void OutboxController::setCurrentIndex(int index)
{
    // Any out-of-range index becomes -1, meaning no selection.
    if (index < -1 || index >= m_entries.size())
        index = -1;
    if (index == m_current)
        return;
    m_current = index;
    emit currentChanged();
}

const OutboxEntry* OutboxController::selected() const
{
    return m_current >= 0 && m_current < m_entries.size() ? &m_entries[m_current] : nullptr;
}

QString OutboxController::reasonText() const
{
    const OutboxEntry* e = selected();
    return e ? e->reason : QString();
}

bool OutboxController::canOpen() const
{
    const OutboxEntry* e = selected();
    return e && e->state == OutboxState::Attention && e->attention != OutboxAttention::Differs;
}

bool OutboxController::canSendChanges() const
{
    const OutboxEntry* e = selected();
    return e && e->state == OutboxState::Attention && e->attention == OutboxAttention::Differs;
}

bool OutboxController::canRetry() const
{
    const OutboxEntry* e = selected();
    return e && e->state == OutboxState::Attention && e->attention == OutboxAttention::Refused;
}

bool OutboxController::canAcceptPrices() const
{
    const OutboxEntry* e = selected();
    return e && e->state == OutboxState::Attention && e->attention == OutboxAttention::PricesChanged;
}

bool OutboxController::canDiscard() const
{
    const OutboxEntry* e = selected();
    // Sent entries cannot be discarded; pending and attention entries can.
    return e && (e->state == OutboxState::Attention || e->state == OutboxState::Pending);
}

bool OutboxController::hasWaiting() const
{
    return waitingCount() > 0;
}

QString OutboxController::emptyText() const
{
    return m_entries.isEmpty() ? QStringLiteral("No hay pedidos por enviar") : QString();
}

void OutboxController::EnviarPendientesBtnClick()
{
    m_worker.wake();
}

void OutboxController::AbrirPendienteBtnClick()
{
    const OutboxEntry* e = selected();
    if (!e || !canOpen())
        return;
    // Opening is refused only while the editor is capturing a different order; reopening the entry
    // it already holds is allowed.
    if (m_editor.hasClient() && m_editor.capturing() && m_editor.outboxId() != e->id) {
        m_ctx.messages.ShowMsg(QStringLiteral("Pedido"),
                               QStringLiteral("Hay un pedido en captura: envíelo o cancélelo antes de abrir otro."),
                               Messages::Error);
        return;
    }
    m_editor.openOutboxOrder(*e);
}

void OutboxController::EnviarCambiosBtnClick()
{
    // The check is repeated here, so a call arriving while the button is disabled does nothing.
    if (const OutboxEntry* e = selected(); e && canSendChanges())
        m_worker.sendChanges(e->id);
}

void OutboxController::ReintentarPendienteBtnClick()
{
    if (const OutboxEntry* e = selected(); e && canRetry())
        m_worker.retry(e->id);
}

void OutboxController::AceptarPreciosBtnClick()
{
    // The order already has the live prices the reason shows: it is sent as it is.
    if (const OutboxEntry* e = selected(); e && canAcceptPrices())
        m_worker.retry(e->id);
}

void OutboxController::DescartarPendienteBtnClick()
{
    const OutboxEntry* e = selected();
    if (!e || !canDiscard())
        return;
    // The id is copied because setEntries() may replace the list before the user answers, leaving
    // e pointing into the old list.
    const qint64 id = e->id;
    // For an order that differs, cancelling leaves the server's stored version as it is, so the
    // question says so.
    const QString text = e->attention == OutboxAttention::Differs
        ? QStringLiteral("¿Dejar el pedido %1 como quedó registrado, sin los cambios?").arg(e->nuPedido)
        : QStringLiteral("¿Desea descartar el pedido de %1?").arg(e->order.Cliente.Nombre);
    m_question.ask(text, [this, id] { m_worker.cancel(id); });
}

} // namespace korvel
