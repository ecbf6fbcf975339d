/*
 * Drives the inventory count page: it creates a new count list or reopens one by folio, adds
 * counted products to it and deletes counted lines, each through a service call run by the shared
 * task runner behind an overlay. The mode (no list, naming, asking for a folio, shown) picks the
 * toolbars, while setList changes the folio and its open flag together. Each task copies the
 * credentials and inputs into a work lambda, applies the answer in a completion lambda, and
 * reports service failures through noConnection. Picked products wait in a queue and are sent one
 * at a time; the next one starts when the task runner's busy state changes.
 */
#include "inventory/InventoryCountController.h"

#include "service/Ikorvel.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "util/LenientReaders.h"

namespace korvel {

namespace {

// Every connection error starts with this text; noConnection appends a detail after a space.
const QString kNoConnection = QStringLiteral("NO hay Conexión con el WS");

// What a list call gives back; `error` is the failure's text, empty on an answer.
template <typename T>
struct Answer {
    // Value-initialized, so a call that throws leaves the default flags and numbers behind the
    // error text.
    T value{};
    QString error;
};

// Builds the plan used by every call here. The wait and progress texts are the same, and
// showsError is off so the controller's own failure handlers report errors. Only writes get the
// offline text; reads get none.
TaskPlan overlayPlan(const QString& text, TaskKind kind = TaskKind::Write)
{
    TaskPlan plan;
    plan.kind = kind;
    plan.waitMessage = text;
    plan.progressMessage = text;
    plan.showsError = false;
    if (kind == TaskKind::Write)
        plan.offlineText = needsConnectionText();
    return plan;
}

} // namespace

// A session reset clears the page. A login change re-emits listChanged so canDelete, which reads
// the service version, is read again. Each busy change of the task runner retries the queued
// counts, and a product picked in the product list arrives through m_productReply.
InventoryCountController::InventoryCountController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    connect(&m_ctx.session, &Session::reset, this, &InventoryCountController::reset);
    connect(&m_ctx.session, &Session::loginChanged, this, &InventoryCountController::listChanged);
    connect(&m_ctx.tasks, &TaskRunner::busyChanged, this, &InventoryCountController::startNextCount);
    connect(&m_productReply, &ProductPickReply::picked, this, &InventoryCountController::addCounted);
}

void InventoryCountController::prepare(Page)
{
    // The common refresh hides the naming and folio toolbars.
    if (m_mode == Mode::Naming || m_mode == Mode::Asking)
        setMode(m_folioLista > 0 ? Mode::Shown : Mode::NoList);
}

// Asks the product list for a count line and names this page as the place to return to. The picked
// product comes back through m_productReply's picked signal to addCounted. It always returns true.
bool InventoryCountController::search(Page)
{
    ProductPickRequest request;
    request.purpose = ProductPickPurpose::CountLine;
    request.title = QStringLiteral("Toma Inventario > Productos");
    request.back = Pages::TabTI;
    request.reply = &m_productReply;
    emit m_ctx.handoffs.productPickRequested(request);
    return true;
}

void InventoryCountController::contribute(Page, ScreenState& state) const
{
    // The collect button shows only while a folio is held.
    state.collectVisible = m_folioLista > 0;
}

void InventoryCountController::setNombreLista(const QString& text)
{
    // Text is cut to kMaxText (50) characters before the comparison. A 60-character entry is
    // stored as its first 50, and typing the same long text again emits nothing.
    const QString bounded = text.left(kMaxText);
    if (m_nombreLista == bounded)
        return;
    m_nombreLista = bounded;
    emit nombreListaChanged();
}

void InventoryCountController::setRNum(const QString& text)
{
    const QString bounded = text.left(kMaxText);
    if (m_rNum == bounded)
        return;
    m_rNum = bounded;
    emit rNumChanged();
}

bool InventoryCountController::canDelete() const
{
    // Needs a held folio and a service version of at least 20170. It is read again on listChanged,
    // which a login change also emits.
    return m_folioLista > 0 && m_ctx.session.versionServicio() >= 20170;
}

void InventoryCountController::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit toolbarsChanged();
}

// Folio and open flag change together, so the two properties that share listChanged never
// disagree. screenChanged lets the shell read contribute again.
void InventoryCountController::setList(int folio, bool edo)
{
    if (m_folioLista == folio && m_folioListaEdo == edo)
        return;
    m_folioLista = folio;
    m_folioListaEdo = edo;
    emit listChanged();
    emit screenChanged();
}

void InventoryCountController::setFolioLista(int folio)
{
    // A positive folio is shown as open; 0 or below clears the list and goes back to NoList.
    setList(folio, folio > 0);
    setMode(folio > 0 ? Mode::Shown : Mode::NoList);
}

void InventoryCountController::setCurrentRow(int row)
{
    if (m_currentRow == row)
        return;
    m_currentRow = row;
    emit currentRowChanged();
}

void InventoryCountController::noConnection(const QString& detail)
{
    // A null detail (the default) gives the bare text; any non-null detail, even an empty one, is
    // appended after a space.
    m_ctx.messages.ShowMsg(QStringLiteral("Error"),
                           detail.isNull() ? kNoConnection : kNoConnection + QLatin1Char(' ') + detail,
                           Messages::Error);
}

// Queued counts are dropped first, so the busy-change retry cannot send one for the old session.
// toolbarsChanged is emitted again at the end because setMode emits nothing when the mode is
// already NoList, yet the EditTI texts have changed.
void InventoryCountController::reset()
{
    m_pendingCounts.clear();
    m_lines.clear();
    setCurrentRow(-1);
    m_editTI1.clear();
    m_editTI2.clear();
    setList(0, false);
    setMode(Mode::NoList);
    emit toolbarsChanged();
}

void InventoryCountController::TINuevaListaBtnClick()
{
    // Clears the folio but keeps the open flag as it was, then empties the name field and shows
    // the naming toolbar.
    setList(0, m_folioListaEdo);
    setNombreLista({});
    setMode(Mode::Naming);
    emit focusNombreListaRequested();
}

void InventoryCountController::GuardarNuevaListaBtnClick()
{
    // Acts only from the naming toolbar, so a click after the mode has changed sends nothing.
    if (m_mode != Mode::Naming)
        return;
    // The work lambda gets copies of the credentials and the name and reads no member of the
    // controller.
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    const QString description = m_nombreLista;
    Ikorvel& service = m_ctx.service;
    struct Created {
        bool ok = false;
        int folio = 0;
    };
    m_ctx.tasks.run(
        overlayPlan(QStringLiteral("Espere Por favor")),
        [=, &service](TaskContext&) {
            Answer<Created> a;
            try {
                a.value.ok = service.TI_NuevaLista(user, pass, description, a.value.folio);
            } catch (const ServiceError& e) {
                a.error = e.message();
            }
            return a;
        },
        [this, description](Answer<Created> a) {
            // A thrown service error shows the connection message. A false answer, or a folio of 0
            // or below, shows nothing and leaves the page in naming mode.
            if (!a.error.isEmpty()) {
                noConnection();
                return;
            }
            if (!a.value.ok || a.value.folio <= 0)
                return;
            // A new list starts empty and open: its folio and name go to EditTI1 and EditTI2, and
            // then the navigator validates the page.
            m_editTI1 = QString::number(a.value.folio);
            m_editTI2 = description;
            m_lines.clear();
            setCurrentRow(-1);
            setList(a.value.folio, true);
            setMode(Mode::Shown);
            emit toolbarsChanged();
            m_ctx.navigator.Validar();
        },
        [this](const QString&) { noConnection(); });
}

void InventoryCountController::TIConsultarBtnClick()
{
    // Same as starting a new list, but it clears the folio field and shows the folio toolbar.
    setList(0, m_folioListaEdo);
    setRNum({});
    setMode(Mode::Asking);
    emit focusRNumRequested();
}

void InventoryCountController::RetomarListaBtnClick()
{
    // Acts only from the folio toolbar.
    if (m_mode != Mode::Asking)
        return;
    // The typed folio is parsed once, and that value is used by both the work lambda and the
    // completion lambda.
    const int folio = readInteger(m_rNum);
    // Old rows are cleared before the search, so they never sit under a different folio.
    m_lines.clear();
    setCurrentRow(-1);
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    Ikorvel& service = m_ctx.service;
    Messages& messages = m_ctx.messages;
    struct Reopened {
        bool open = false;
        QString nombre;
        TListaTomaInv list;
    };
    m_ctx.tasks.run(
        overlayPlan(QStringLiteral("Buscando"), TaskKind::Read),
        [=, &service, &messages](TaskContext& ctx) {
            // Two calls run in sequence. TI_Folio tells whether the folio is open and gives its
            // name, then the count lines are fetched, and ctx.ui updates the wait text between the
            // steps. A throw in the first call skips the second and sets the error.
            Answer<Reopened> a;
            try {
                QString msg;
                a.value.open = service.TI_Folio(user, pass, folio, msg, a.value.nombre);
                ctx.ui([&] { messages.UpdateEspera(QStringLiteral("Buscando...")); });
                a.value.list = service.TI_ListaTomaInventario(user, pass, folio);
                ctx.ui([&] { messages.UpdateEspera(QStringLiteral("Generando listado")); });
            } catch (const ServiceError& e) {
                a.error = e.message();
            }
            return a;
        },
        [this, folio](Answer<Reopened> a) {
            if (!a.error.isEmpty()) {
                noConnection();
                return;
            }
            // An open folio becomes the held list. A closed one leaves folio 0, so its rows are
            // shown while canDelete and ScanTIBtnClick, which both need a folio above 0, stay off.
            setList(a.value.open ? folio : 0, a.value.open);
            QList<CountRow> rows = countRows(a.value.list);
            // An empty result is reported, but the page still switches to Shown with the folio and
            // name.
            if (rows.isEmpty())
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("No se encontro inventario"),
                                       Messages::Error);
            m_lines.setRows(std::move(rows));
            m_editTI1 = QString::number(folio);
            m_editTI2 = a.value.nombre;
            setMode(Mode::Shown);
            emit toolbarsChanged();
            m_ctx.navigator.Validar();
        },
        [this](const QString&) { noConnection(); });
}

void InventoryCountController::CerrarTIBtnClick()
{
    // Keeps the open flag, clears the folio, rows and selection, then validates the page.
    setList(0, m_folioListaEdo);
    m_lines.clear();
    setCurrentRow(-1);
    setMode(Mode::NoList);
    m_ctx.navigator.Validar();
}

// Deletes one counted line on the service by its movement number. A row with no movement number,
// or a task the runner refuses, emits rowKept so the page closes the swipe.
void InventoryCountController::ListTIDeletingItem(int row)
{
    if (m_folioLista <= 0)
        return;
    const CountRow* line = m_lines.rowAt(row);
    if (!line)
        return;
    if (!line->movement) {
        noConnection(QStringLiteral("El renglón no tiene número de movimiento"));
        emit rowKept(row);
        return;
    }
    const int movement = *line->movement;
    const int folio = m_folioLista;
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    Ikorvel& service = m_ctx.service;
    const bool started = m_ctx.tasks.run(
        overlayPlan(QStringLiteral("Agregando a TI")),
        [=, &service](TaskContext&) {
            Answer<bool> a;
            try {
                a.value = service.TI_EliminaConteo(user, pass, folio, movement);
            } catch (const ServiceError& e) {
                a.error = e.message();
            }
            return a;
        },
        [this, movement](Answer<bool> a) {
            // The row is looked up again by movement number, since rows may have been added or
            // removed while the call ran; -1 means it is gone.
            const int at = m_lines.rowOfMovement(movement);
            if (!a.error.isEmpty())
                noConnection(a.error);
            // The row is removed only on a true answer. Afterwards a selection past the end moves
            // to the new last row; for example, current row 4 with 4 rows left becomes 3, and with
            // no rows left it becomes -1.
            if (a.error.isEmpty() && a.value && at >= 0) {
                m_lines.removeRow(at);
                if (m_currentRow >= m_lines.count())
                    setCurrentRow(m_lines.count() - 1);
            } else if (at >= 0) {
                emit rowKept(at);
            }
        },
        [this, movement](const QString& error) {
            noConnection(error);
            emit rowKept(m_lines.rowOfMovement(movement));
        });
    if (!started)
        emit rowKept(row);
}

void InventoryCountController::ScanTIBtnClick()
{
    // Scanning needs a list that is held and open.
    if (m_folioLista <= 0 || !m_folioListaEdo)
        return;
    // Opens the product list first, then asks for a scan into it.
    search(Pages::TabTI);
    emit m_ctx.handoffs.scanRequested(ScanTarget::CountProduct);
}

void InventoryCountController::addCounted(const PickedProduct& pick)
{
    // Picks that arrive with no held list are dropped; otherwise the pick is queued and a send is
    // tried at once.
    if (m_folioLista <= 0)
        return;
    m_pendingCounts.enqueue(pick);
    startNextCount();
}

void InventoryCountController::startNextCount()
{
    // Does nothing while another task runs; the busyChanged connection calls this again when that
    // task ends.
    if (m_pendingCounts.isEmpty() || m_ctx.tasks.busy())
        return;
    // The list went away while counts waited, so all of them are discarded.
    if (m_folioLista <= 0) {
        m_pendingCounts.clear();
        return;
    }
    // The head stays in the queue until the runner accepts the task, so a refused run keeps the
    // pick for the next busy change.
    const PickedProduct pick = m_pendingCounts.head();
    // countUnit turns the picked unit level into the values sent (uxc, nuMedida) and the unit text
    // shown (unidad).
    const CountUnit unit = countUnit(pick.product, pick.unitLevel);
    const int folio = m_folioLista;
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    Ikorvel& service = m_ctx.service;
    struct Counted {
        bool ok = false;
        int nuMov = 0;
    };
    const bool started = m_ctx.tasks.run(
        overlayPlan(QStringLiteral("Agregando a TI")),
        [=, &service](TaskContext&) {
            Answer<Counted> a;
            try {
                a.value.ok = service.TI_NuevaConteo(user, pass, folio, pick.product.ID, pick.quantity, unit.uxc,
                                                    unit.nuMedida, a.value.nuMov);
            } catch (const ServiceError& e) {
                a.error = e.message();
            }
            return a;
        },
        [this, pick, unit, folio](Answer<Counted> a) {
            if (!a.error.isEmpty()) {
                noConnection();
                return;
            }
            // A count that finishes after the user has moved to another folio is not added to the
            // rows now on screen.
            if (!a.value.ok || folio != m_folioLista)
                return;
            // The new line keeps the service's movement number so it can be deleted later. It
            // becomes the current row, and the pick is accepted back to the product list.
            m_lines.append({pick.product.Descripcion, countDetail(pick.quantity, unit.unidad), a.value.nuMov});
            setCurrentRow(m_lines.count() - 1);
            m_productReply.accept(pick);
        },
        [this](const QString&) { noConnection(); });
    // The pick leaves the queue only once its task has started.
    if (started)
        m_pendingCounts.dequeue();
}

} // namespace korvel
