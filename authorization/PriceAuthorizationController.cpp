/*
 * Runs the price authorization page: it loads the requests of the chosen kind and date in a task,
 * fills the request model with them and their list prices, and sends approvals and denials. m_tipo
 * and m_fecha are the filter, while m_listTipo is the kind of the list actually shown, so
 * pending() follows the last successful load, not the filter. Approving takes two calls:
 * ListAuthButtonClick stores the request and its question, then AutorizarSiBtnClick acts on it.
 * Each recorded decision reloads the list, and a session reset clears all state back to today's
 * pending list.
 */
#include "authorization/PriceAuthorizationController.h"

#include "authorization/PriceRequests.h"

#include "service/Ikorvel.h"
#include "service/TransportErrors.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "util/Formatting.h"

#include <QHash>

namespace korvel {

PriceAuthorizationController::PriceAuthorizationController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context), m_fecha(m_ctx.clock().date())
{
    // Every session reset clears the page, including any open question.
    connect(&m_ctx.session, &Session::reset, this, &PriceAuthorizationController::reset);
}

void PriceAuthorizationController::reset()
{
    // The question goes first; the request it names may no longer exist after the reset.
    closeConfirm();
    m_requests.setRequests({});
    setCurrentRow(-1);
    m_tipo = 0;
    m_listTipo = 0;
    m_fecha = m_ctx.clock().date();
    emit filterChanged();
    setRegresa(true);
    m_listVisible = true;
    emit listChanged();
}

void PriceAuthorizationController::prepare(Page)
{
    closeConfirm();
    CargarListaAuth();
}

bool PriceAuthorizationController::back(Page)
{
    if (!confirmVisible())
        return false;
    closeConfirm();
    return true;
}

void PriceAuthorizationController::closeConfirm()
{
    if (!m_confirming && m_confirmText.isEmpty())
        return;
    m_confirming.reset();
    m_confirmText.clear();
    emit confirmChanged();
}

void PriceAuthorizationController::setAuthTipo(int tipo)
{
    // Only 0 to 2 are kinds; setting the current kind again does nothing and starts no reload.
    if (tipo < 0 || tipo > 2 || tipo == m_tipo)
        return;
    m_tipo = tipo;
    emit filterChanged();
    AuthTipoChange();
}

void PriceAuthorizationController::setAuthFecha(QDate date)
{
    if (!date.isValid() || date == m_fecha)
        return;
    m_fecha = date;
    emit filterChanged();
    AuthTipoChange();
}

QString PriceAuthorizationController::authFechaText() const
{
    return dayFirstDate(m_fecha);
}

bool PriceAuthorizationController::setAuthFechaText(const QString& text)
{
    // The text is trimmed and read day first; the service later gets the date month first.
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        emit filterChanged(); // the field shows the date in effect again
        return false;
    }
    setAuthFecha(date);
    return true;
}

void PriceAuthorizationController::moveAuthFecha(int days)
{
    // An invalid resulting date is ignored by setAuthFecha.
    setAuthFecha(m_fecha.addDays(days));
}

void PriceAuthorizationController::setRegresa(bool on)
{
    if (m_regresa == on)
        return;
    m_regresa = on;
    emit regresaChanged();
}

void PriceAuthorizationController::setCurrentRow(int row)
{
    // Any row outside the list becomes -1, so row 5 of a 3-row list clears the selection.
    if (row < -1 || row >= m_requests.count())
        row = -1;
    if (m_currentRow == row)
        return;
    m_currentRow = row;
    emit currentRowChanged();
}

void PriceAuthorizationController::AuthTipoChange()
{
    CargarListaAuth();
}

void PriceAuthorizationController::CargarListaAuth()
{
    // A load asked for while a task runs or the activity dialog shows is dropped, not queued.
    if (m_ctx.tasks.busy() || m_ctx.messages.activityVisible())
        return;
    // Values are copied here so the work function reads no member of the controller.
    const int tipo = m_tipo;
    const QString fecha = monthFirstDate(m_fecha);
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    Ikorvel& service = m_ctx.service;
    Messages& messages = m_ctx.messages;

    struct Loaded {
        QList<TAutorizaPrecio> requests;
        QList<double> listPrices;
        QString error;
    };
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Obteniendo lista");
    plan.waitMessage = plan.dialogMessage;
    plan.progressMessage = plan.dialogMessage;
    const bool started = m_ctx.tasks.run(
        plan,
        [=, &service, &messages](TaskContext& ctx) {
            Loaded l;
            try {
                // The service counts kinds from 1, so tipo 0 ("Requieren") is sent as 1.
                const TListaAutorizaPrecio list = service.Lista_AutorizaPrecioXTipo(user, pass, tipo + 1, fecha);
                ctx.ui([&] { messages.UpdateEspera(QStringLiteral("Llenando listado")); });
                const std::size_t n =
                    std::min<std::size_t>(std::size_t(std::max(list.Count, 0)), list.ArrayAutorizaPrecio.size());
                l.requests.reserve(qsizetype(n));
                for (std::size_t i = 0; i < n; ++i)
                    l.requests.append(list.ArrayAutorizaPrecio[i]);
                // The list prices of the pending requests, from their order lines. A
                // price that cannot be read stays unknown; the list shows anyway.
                QHash<int, TPedido> orders;
                if (tipo == 0) {
                    for (const TAutorizaPrecio& r : std::as_const(l.requests)) {
                        // Each order is asked for once and at most 40 distinct orders are asked
                        // for; after that, or after a stop request, the remaining requests get
                        // price 0.0.
                        if (orders.contains(r.NuCarro) || orders.size() >= kMaxOrdersPriced || ctx.stopRequested())
                            continue;
                        TPedido order;
                        try {
                            const TListaPedido one = service.Lista_CarroXID(user, pass, r.NuCarro);
                            if (!one.ArrayPedido.empty())
                                order = one.ArrayPedido.front();
                        } catch (const ServiceError&) {}
                        orders.insert(r.NuCarro, std::move(order));
                    }
                }
                for (const TAutorizaPrecio& r : std::as_const(l.requests)) {
                    const auto order = orders.constFind(r.NuCarro);
                    // listPrices stays parallel to requests, one entry per row in the same order.
                    l.listPrices.append(order == orders.constEnd() ? 0.0 : requestListPrice(*order, r));
                }
            } catch (const ServiceError& e) {
                if (serverUnreachable(e))
                    throw; // said on the page
                QString last;
                try {
                    // If even the last error cannot be read, the message carries only the
                    // exception text.
                    last = service.UltimoError();
                } catch (const ServiceError&) {}
                l.error = QStringLiteral("Ultimo Error: ") + last + QStringLiteral(", ") + e.message();
            }
            return l;
        },
        [this, tipo](Loaded l) {
            if (l.error.isEmpty()) {
                // The shown kind changes only on success, so after an error pending() still
                // describes the previous list.
                m_listTipo = tipo;
                m_requests.setRequests(std::move(l.requests), std::move(l.listPrices));
                // A list of exactly one request comes back with it selected.
                m_currentRow = m_requests.count() == 1 ? 0 : -1;
                emit currentRowChanged();
            }
            m_listVisible = true;
            emit listChanged();
            // Validar runs after every load, whether or not it failed.
            m_ctx.navigator.Validar();
            if (!l.error.isEmpty())
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), l.error, Messages::Error);
        },
        [this](const QString&) {
            // When the task itself fails, the list shows again with its old rows.
            m_listVisible = true;
            emit listChanged();
        });
    // The list hides only if the task really started; a refused run leaves it as it was.
    if (started) {
        m_listVisible = false;
        emit listChanged();
    }
}

void PriceAuthorizationController::ListAuthPullRefresh()
{
    // A pull while a load is in flight (list hidden) or off this page does nothing.
    if (m_listVisible && !m_ctx.messages.activityVisible() && m_ctx.navigator.page() == Pages::TabAuth)
        CargarListaAuth();
}

void PriceAuthorizationController::ListAuthButtonClick(int row)
{
    const TAutorizaPrecio* request = m_requests.at(row);
    // Ignored on a non-pending list, on a row that does not exist, and while a task runs.
    if (!pending() || !request || m_ctx.tasks.busy())
        return;
    setCurrentRow(row);
    // A copy, so the answer still finds the request if a reload moves its row.
    m_confirming = *request;
    m_confirmText = approvalQuestion(*request, m_requests.listPriceAt(row));
    emit confirmChanged();
}

void PriceAuthorizationController::AutorizarSiBtnClick()
{
    if (!m_confirming)
        return;
    const TAutorizaPrecio asked = *m_confirming;
    closeConfirm();
    // The request asked about, wherever its row is now.
    const int row = m_requests.rowOf(asked.NuCarro, asked.NuCarro_Mov);
    if (pending() && row >= 0)
        decide(row, Approve, false);
}

void PriceAuthorizationController::AutorizarNoBtnClick()
{
    closeConfirm();
}

void PriceAuthorizationController::ListAuthDeleteItem(int row)
{
    if (!pending() || !m_requests.at(row))
        return;
    // A swipe sends 'D' with Regresa on and 'd' with it off; the row leaves the view at once.
    decide(row, m_regresa ? DenyToCapture : Deny, true);
}

void PriceAuthorizationController::decide(int row, char code, bool removeFirst)
{
    // The caller has checked that row exists.
    const TAutorizaPrecio request = *m_requests.at(row);
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    const QString auth(QLatin1Char{code});
    Ikorvel& service = m_ctx.service;

    TaskPlan plan;
    plan.waitMessage = QStringLiteral("Espere Por favor");
    plan.progressMessage = plan.waitMessage;
    plan.title = QStringLiteral("Error");
    // The row comes back at its old index, which assumes the list has not been reloaded meanwhile.
    auto restore = [this, row, request, removeFirst] {
        if (removeFirst)
            m_requests.insertAt(row, request);
    };
    const bool started = m_ctx.tasks.run(
        plan,
        [=, &service](TaskContext&) {
            return service.AutorizarPrecio(user, pass, request.NuCarro, request.NuCarro_Mov, auth);
        },
        [this](bool recorded) {
            // Only a decision the server recorded reloads the list; false leaves the rows as they
            // are.
            if (recorded)
                CargarListaAuth();
        },
        // The decision did not reach the server: the row shows again.
        [restore](const QString&) { restore(); });
    // Removing only after the task started keeps the row when the runner refuses the decision.
    if (started && removeFirst) {
        // The swiped row leaves the view at once; it stays out on a refusal
        // until the next reload.
        m_requests.removeAt(row);
        setCurrentRow(-1);
    }
}

} // namespace korvel
