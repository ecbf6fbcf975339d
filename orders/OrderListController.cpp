/*
 * Drives the order list page. It fetches one day's orders for one step filter in a background task
 * and keeps the (step, day) pair as a cache key, so a revisit with the same filter does not fetch
 * again. When the request never reached the server, it lists the orders kept for sending instead.
 * Buttons act on the selected row: open it in the editor, share or mail its PDF, invoice it after
 * a question, or share and print its invoice. It is tied to OrderEditorController in three ways:
 * the new button offers the editor's draft or starts a new order; the editor's sent signal moves
 * the filter and day to the sent order; and a session reset clears everything.
 */
#include "orders/OrderListController.h"

#include "orders/DocumentTexts.h"
#include "orders/OrderEditorController.h"
#include "orders/OrderMath.h"
#include "orders/OrderSend.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "util/Formatting.h"

#include <QDir>
#include <QFile>

namespace korvel {

namespace {

constexpr int kFilterValues[] = {-1, 0, 9, 1, 2};

// Both ends of the list query get the same day at 00:00; it always returns a value.
std::optional<XsDateTime> midnight(const QDate& day)
{
    XsDateTime t;
    t.date = day;
    t.time = QTime(0, 0);
    return t;
}

// A fetched document: the file written, or why there is none.
struct Fetched {
    QString path;
    QString error;
};

} // namespace

QString orderStepName(int nuPaso)
{
    static const char* const names[] = {"En Captura",   "En Proceso",    "Facturado",     "Denegado",
                                        "Con Error",    "Cancelado X A", "Cancelado X V", "Cancelado X C",
                                        "En Cap/Local", "Cotización"};
    // Any step outside 0 to 9 is shown with the first name.
    return QString::fromUtf8(nuPaso >= 0 && nuPaso <= 9 ? names[nuPaso] : names[0]);
}

ListRow orderListRow(const TPedido& p)
{
    ListRow row;
    // The number is zero-padded to six digits (42 becomes "000042"), and the client's name goes on
    // a second line of the row.
    row.text = QStringLiteral("%1").arg(p.NuPedido, 6, 10, QLatin1Char('0')) + QStringLiteral("  ")
        + currencyCode(p.NuMoneda) + QStringLiteral("  ") + orderStepName(p.NuPaso) + QStringLiteral("  ")
        + p.MetodoPago + QLatin1Char('/') + p.FormaPago + QLatin1Char('/') + p.UsoCFDI + QLatin1Char('\n')
        + p.Cliente.Nombre;
    row.detail = amount9Text(p.Total);
    return row;
}

OrderListController::OrderListController(const PageContext& context, OrderEditorController& editor, QObject* parent)
    : PageController(parent), m_ctx(context), m_editor(editor), m_fecha(context.clock().date())
{
    // A new session starts from today, the default filter, no selection and no cache, so the first
    // visit fetches again.
    connect(&m_ctx.session, &Session::reset, this, [this] {
        m_list = {};
        m_model.clear();
        m_filter = EnCaptura;
        m_fecha = m_ctx.clock().date();
        m_cacheKey.reset();
        m_current = -1;
        m_listVisible = true;
        setDraftPanel(false);
        emit filterChanged();
        emit currentIndexChanged();
        emit listChanged();
    });
    connect(&m_ctx.session, &Session::loginChanged, this, &OrderListController::listChanged);
    connect(&m_editor, &OrderEditorController::sent, this, &OrderListController::showSentOrder);
    // Runs the reload that showSentOrder deferred once the task runner turns idle; it is forced
    // because the cache key was already dropped.
    connect(&m_ctx.tasks, &TaskRunner::busyChanged, this, [this] {
        if (m_reloadPending && !m_ctx.tasks.busy()) {
            m_reloadPending = false;
            CargarListaPedido(true);
        }
    });
}

// Only a step that has a picker entry moves the filter: step 9 picks index 2, while a step such as
// 3 leaves the filter as it was. The loaded list then selects nuPedido through m_selectAfterLoad.
void OrderListController::showSentOrder(int nuPedido, int nuPaso, const QDate& day)
{
    // The step the order is now in, so that it is on the list.
    for (int i = 0; i < int(std::size(kFilterValues)); ++i)
        if (kFilterValues[i] == nuPaso)
            m_filter = i;
    if (day.isValid())
        m_fecha = day;
    m_selectAfterLoad = nuPedido;
    m_cacheKey.reset();
    emit filterChanged();
    emit listChanged();
    m_ctx.navigator.open(Pages::TabListaPedido);
    // Opening the list loads it, unless the order ticket is still printing:
    // then the load waits for it.
    m_reloadPending = !m_cacheKey.has_value();
}

// Each visit resets the send panel to a plain send, hides the draft offer and dismisses any open
// question. The load is not forced, so an unchanged day and filter keep the rows already shown.
void OrderListController::prepare(Page)
{
    m_editor.send()->setOperacion(int(SendOperation::EnviarPedido));
    setDraftPanel(false);
    m_question.NoBtnClick();
    CargarListaPedido(false);
}

// With no order under way and a stored draft, the draft panel lets the user reopen or discard it
// (AbrirPedidoRecuperadoBtnClick, CerrarPedidoRecuperadoBtnClick). Otherwise a new order starts.
// Either way the button counts as handled.
bool OrderListController::add(Page)
{
    if (!m_editor.hasClient() && m_editor.HayPedido()) {
        setDraftPanel(true);
        return true;
    }
    m_editor.startNewOrder();
    return true;
}

void OrderListController::contribute(Page, ScreenState& state) const
{
    state.nuevoVisible = true;
}

QStringList OrderListController::pasoItems() const
{
    return {QStringLiteral("Todo"), QStringLiteral("En Captura"), QStringLiteral("Cotización"),
            QStringLiteral("En Proceso"), QStringLiteral("Facturado")};
}

int OrderListController::pasoValue() const
{
    return kFilterValues[m_filter];
}

QString OrderListController::fechaText() const
{
    return dayFirstDate(m_fecha);
}

bool OrderListController::generarFacturaVisible() const
{
    return m_ctx.session.granted(Module::Invoicing);
}

// Any index outside the model becomes -1 (no selection); the signal fires only on a real change.
void OrderListController::setCurrentIndex(int index)
{
    if (index < -1 || index >= m_model.count())
        index = -1;
    if (index == m_current)
        return;
    m_current = index;
    emit currentIndexChanged();
}

// The pointer is into m_list and is invalidated by the next load, so callers copy what they need
// before starting a task.
const TPedido* OrderListController::selected() const
{
    if (m_current < 0 || m_current >= rowCount(m_list))
        return nullptr;
    return &m_list.ArrayPedido[size_t(m_current)];
}

void OrderListController::setDraftPanel(bool visible)
{
    if (m_draftPanel == visible)
        return;
    m_draftPanel = visible;
    emit draftPanelChanged();
}

void OrderListController::setListVisible(bool visible)
{
    if (m_listVisible == visible)
        return;
    m_listVisible = visible;
    emit listChanged();
}

// Filter and day changes are refused while the list is hidden during a load, when another page is
// shown, while an activity is on screen or while a task runs.
bool OrderListController::canReload() const
{
    return m_listVisible && m_ctx.navigator.page() == Pages::TabListaPedido && !m_ctx.messages.activityVisible()
        && !m_ctx.tasks.busy();
}

// A busy runner or an activity on screen returns before the key is stored, so a later call tries
// again. The list is emptied and hidden until the result, error or refusal shows it again. The
// worker gets copies of the session, day and step instead of touching the controller.
void OrderListController::CargarListaPedido(bool force)
{
    const std::pair<int, QDate> key(pasoValue(), m_fecha);
    if (!force && m_cacheKey == key)
        return;
    if (m_ctx.tasks.busy() || m_ctx.messages.activityVisible())
        return;
    m_cacheKey = key;
    m_list = {};
    m_model.clear();
    setCurrentIndex(-1);
    setListVisible(false);
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Obteniendo lista");
    struct Day {
        TListaPedido list;
        bool offline = false;
    };
    const bool started = m_ctx.tasks.run(
        plan,
        [&service = m_ctx.service, user = m_ctx.session.user(), pass = m_ctx.session.pass(), day = m_fecha,
         paso = key.first](TaskContext& ctx) {
            try {
                return Day{service.Lista_CarroSinDetalle(user, pass, midnight(day), midnight(day), paso), false};
            } catch (const ServiceError& e) {
                // A request that never left counts as offline: the kept orders are listed with a
                // notice, with no error box.
                if (e.requestNotSent())
                    return Day{{}, true}; // no server: a notice and the orders kept here, no error box
                // The server's last error is added to the message when it can be read; a failure
                // to read it is ignored, and the original error is rethrown for the task runner to
                // report.
                QString last;
                try {
                    last = service.UltimoError();
                } catch (const ServiceError&) {}
                ctx.setError(QStringLiteral("Ultimo Error: ") + last + QStringLiteral(", ") + e.message());
                throw;
            }
        },
        [this](Day day) {
            if (day.offline) {
                fillOffline();
                return;
            }
            m_offlineNotice.clear();
            fillList(std::move(day.list));
        },
        [this](const QString&) {
            setListVisible(true);
            m_ctx.navigator.Validar();
        });
    // When the runner refuses to start, the list is shown again instead of staying hidden.
    if (!started)
        setListVisible(true);
}

// Orders kept for sending that match the shown day and step are listed instead; with filter
// Cotización only step-9 orders of that day stay. With no kept orders, the list is empty.
void OrderListController::fillOffline()
{
    m_cacheKey.reset(); // the next visit asks the server again
    TListaPedido kept;
    if (m_outboxOrders) {
        for (const TPedido& p : *m_outboxOrders)
            if (p.Fecha.date == m_fecha && (pasoValue() < 0 || p.NuPaso == pasoValue()))
                kept.ArrayPedido.push_back(p);
    }
    kept.Count = int(kept.ArrayPedido.size());
    m_offlineNotice = QStringLiteral("Sin conexión con el servidor · pedidos guardados en este equipo para enviar");
    fillList(std::move(kept));
}

// A single row is selected by itself. An order number left by showSentOrder takes precedence when
// that order is on the list, and it is cleared after every load so it applies only once.
void OrderListController::fillList(TListaPedido list)
{
    m_list = std::move(list);
    ListRows rows;
    const int n = rowCount(m_list);
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append(orderListRow(m_list.ArrayPedido[size_t(i)]));
    m_model.setRows(std::move(rows));
    int current = n == 1 ? 0 : -1;
    for (int i = 0; m_selectAfterLoad > 0 && i < n; ++i)
        if (m_list.ArrayPedido[size_t(i)].NuPedido == m_selectAfterLoad)
            current = i;
    m_selectAfterLoad = 0;
    setCurrentIndex(current);
    m_listVisible = true;
    emit listChanged();
    m_ctx.navigator.Validar();
}

// A refused change still emits filterChanged so the picker goes back to the kept filter.
void OrderListController::PasoChange(int index)
{
    if (index < 0 || index >= int(std::size(kFilterValues)) || index == m_filter || !canReload()) {
        emit filterChanged(); // the picker shows the filter kept
        return;
    }
    m_filter = index;
    emit filterChanged();
    emit listChanged();
    CargarListaPedido(false);
}

void OrderListController::setFecha(const QDate& date)
{
    if (!date.isValid() || date == m_fecha || !canReload()) {
        emit filterChanged();
        return;
    }
    m_fecha = date;
    emit filterChanged();
    CargarListaPedido(false);
}

// The text must be dd/MM/yyyy; anything else parses to an invalid date, which setFecha refuses.
void OrderListController::setFechaText(const QString& text)
{
    setFecha(QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy")));
}

void OrderListController::DiaAnteriorBtnClick()
{
    setFecha(m_fecha.addDays(-1));
}

void OrderListController::DiaSiguienteBtnClick()
{
    setFecha(m_fecha.addDays(1));
}

// Ignored while the editor has an order with a client or another page is shown; otherwise the same
// day and filter are fetched again.
void OrderListController::ListaPullRefresh()
{
    if (m_editor.hasClient() || m_ctx.navigator.page() != Pages::TabListaPedido)
        return;
    CargarListaPedido(true);
}

// The list rows carry no lines, so the full order is fetched by number before the editor opens it.
// The number is captured by value because m_list can be reloaded meanwhile.
void OrderListController::ModificarPedidoBtnClick()
{
    const TPedido* order = selected();
    if (!order) {
        m_ctx.messages.ShowMsg(QStringLiteral("Pedido"), QStringLiteral("Seleccione uno de los Pedidos"),
                               Messages::Error);
        return;
    }
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.waitMessage = QStringLiteral("Espere por favor");
    m_ctx.tasks.run(
        plan,
        [&service = m_ctx.service, user = m_ctx.session.user(), pass = m_ctx.session.pass(),
         nuPedido = order->NuPedido](TaskContext&) { return service.Lista_CarroXID(user, pass, nuPedido); },
        [this, nuPedido = order->NuPedido](const TListaPedido& found) {
            if (rowCount(found) < 1) {
                m_ctx.messages.ShowMsg(QStringLiteral("Error"),
                                       QStringLiteral("No se encontró el pedido %1").arg(nuPedido), Messages::Error);
                return;
            }
            m_editor.openServerOrder(found.ArrayPedido.front());
        });
}

// `intended` is the file path named in error messages. Mailing gets shorter messages than sharing,
// and the PDF is written by the documents store in the worker.
void OrderListController::fetchOrderPdf(bool mail)
{
    const TPedido* order = selected();
    if (!order)
        return;
    const QString name = orderPdfName(order->NuPedido, order->NuPaso);
    const QString intended = QDir(m_ctx.documents.root()).filePath(safeFileName(name));
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Recuperando");
    m_ctx.tasks.run(
        plan,
        [&service = m_ctx.service, &documents = m_ctx.documents, user = m_ctx.session.user(),
         pass = m_ctx.session.pass(), nuPedido = order->NuPedido, name, intended, mail](TaskContext&) {
            QByteArray bytes;
            try {
                bytes = service.GeneraPDF_Carro(user, pass, nuPedido);
            } catch (const ServiceError& e) {
                return Fetched{{},
                               mail ? QStringLiteral("Hubo un error")
                                    : QStringLiteral("Hubo un error. ") + e.message() + QStringLiteral(", FN: ")
                                       + intended};
            }
            if (bytes.isEmpty())
                return Fetched{{}, mail ? QStringLiteral("No hay Datos") : QStringLiteral("No hay Datos: ") + intended};
            Fetched f;
            f.path = documents.savePdf(name, bytes, &f.error);
            return f;
        },
        [this, mail, client = order->Cliente](const Fetched& f) {
            if (!f.error.isEmpty()) {
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), f.error, Messages::Error);
                return;
            }
            bool done = false;
            if (mail) {
                MailMessage m;
                m.to = QStringList{client.Email};
                m.subject = mailSubject(MailDocument::Order);
                m.body = mailBody(MailDocument::Order, client.Nombre, typedUserName(m_ctx.session.user()),
                                  m_ctx.session.companyName(), m_ctx.session.tradeName());
                m.attachmentPath = f.path;
                done = m_ctx.documents.actions().sendMail(m);
            } else {
                done = m_ctx.documents.share(f.path);
            }
            if (!done)
                m_ctx.messages.ShowMsg(QStringLiteral("Error"),
                                       (mail ? QStringLiteral("No se pudo preparar el correo con ")
                                             : QStringLiteral("No se pudo compartir "))
                                           + f.path,
                                       Messages::Error);
        });
}

void OrderListController::CompartirPedidoBtnClick()
{
    fetchOrderPdf(false);
}

void OrderListController::EmailPedidoBtnClick()
{
    fetchOrderPdf(true);
}

// After the user confirms, the order is processed. Any result code other than 2 is shown as an
// error, and the list is reloaded in every case, failures included, so the order's new step shows.
void OrderListController::GenerarFacturaBtnClick()
{
    const TPedido* order = selected();
    if (!order || !generarFacturaEnabled())
        return;
    m_question.ask(QStringLiteral("¿Desea Facturar el Pedido?"), [this, nuPedido = order->NuPedido] {
        TaskPlan plan;
        plan.waitMessage = QStringLiteral("Procesando Pedido");
        plan.offlineText = needsConnectionText();
        m_ctx.tasks.run(
            plan,
            [&service = m_ctx.service, user = m_ctx.session.user(), pass = m_ctx.session.pass(),
             nuPedido](TaskContext&) {
                return procesarCarro(service, user, pass, nuPedido, procesoFor(SendOperation::EnviarPedido));
            },
            [this](const ProcessResult& r) {
                if (r.code != 2)
                    m_ctx.messages.ShowMsg(QStringLiteral("Error"), procesarCarroMessage(r.code), Messages::Error);
                CargarListaPedido(true);
            },
            [this](const QString&) { CargarListaPedido(true); });
    });
}

// An empty answer means the fiscal document is not stamped yet; a service failure is shown with a
// "WS" prefix.
void OrderListController::ShareFacturaBtnClick()
{
    const TPedido* order = selected();
    if (!order || !facturaEnabled())
        return;
    const QString name = invoicePdfName(order->FolioVenta);
    const QString intended = QDir(m_ctx.documents.root()).filePath(safeFileName(name));
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Recuperando");
    plan.waitMessage = QStringLiteral("Recuperando ") + safeFileName(name);
    plan.progressMessage = plan.waitMessage;
    m_ctx.tasks.run(
        plan,
        [&service = m_ctx.service, &documents = m_ctx.documents, user = m_ctx.session.user(),
         pass = m_ctx.session.pass(), folio = order->FolioVenta, name, intended](TaskContext&) {
            QFile::remove(intended); // never share an older invoice of that name
            QByteArray bytes;
            try {
                bytes = service.GeneraPDF_FacturaXFolioVenta(user, pass, folio);
            } catch (const ServiceError& e) {
                return Fetched{{}, QStringLiteral("WS ") + e.message()};
            }
            if (bytes.isEmpty())
                return Fetched{{}, QStringLiteral("El CFDI aun No esta Timbrado")};
            Fetched f;
            f.path = documents.savePdf(name, bytes, &f.error);
            return f;
        },
        [this](const Fetched& f) {
            if (!f.error.isEmpty())
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), f.error, Messages::Error);
            else if (!m_ctx.documents.share(f.path))
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("No se pudo compartir ") + f.path,
                                       Messages::Error);
        });
}

void OrderListController::ImprimirPedidoProcesadoBtnClick()
{
    const TPedido* order = selected();
    if (!order || !facturaEnabled())
        return;
    // The invoice history fetches the fiscal document and prints it.
    emit m_ctx.handoffs.invoicedOrderTicketRequested(order->FolioVenta);
}

// Opens the stored draft in the editor in place of the current order.
void OrderListController::AbrirPedidoRecuperadoBtnClick()
{
    setDraftPanel(false);
    m_editor.LoadPedido();
}

// Deletes the stored draft, then starts a new order without it.
void OrderListController::CerrarPedidoRecuperadoBtnClick()
{
    setDraftPanel(false);
    m_editor.EliminaPedidoDat();
    m_editor.startNewOrder();
}

} // namespace korvel
