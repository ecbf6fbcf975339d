/*
 * Runs client searches and also serves as the client picker. pick keeps the request in m_opening
 * only while the navigator opens the page; prepare adopts it, or a default request for a plain
 * opening. SelClienteBtnClick hands a copy of the chosen client to that request's reply and
 * returns to a default request. A search runs on the task runner: the worker asks the service, or
 * the offline catalogue when the server is unreachable, and the finishing lambda replaces results,
 * model and selection together. A session reset clears results and request.
 */
#include "products/ClientSearchController.h"

#include "offline/OfflineCatalogue.h"
#include "service/Ikorvel.h"
#include "service/TransportErrors.h"
#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"

#include <utility>

namespace korvel {

ClientSearchController::ClientSearchController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    // A new session must not inherit the previous user's list or a pending pick request.
    connect(&m_ctx.session, &Session::reset, this, [this] {
        clearResults();
        m_request = {};
    });
}

void ClientSearchController::codeScanned(ScanTarget target, const QString& text)
{
    if (target != ScanTarget::ClientSearch)
        return;
    setFilterText(text);
    BuscarCteBtnClick();
}

void ClientSearchController::pick(const ClientPickRequest& request)
{
    // The request is visible to prepare only during this opening. It is reset afterwards, so a
    // later opening from the menu, or a refused opening, leaves no request behind.
    m_opening = request;
    m_ctx.navigator.openModule(Pages::TabListaCte);
    m_opening.reset();
}

void ClientSearchController::prepare(Page)
{
    m_request = m_opening ? *m_opening : ClientPickRequest();
    m_ctx.navigator.setTitle(m_request.title);
    emit focusFilterRequested();
    emit screenChanged();
}

bool ClientSearchController::back(Page)
{
    // Every requester's page, the collection still without a client included.
    m_ctx.navigator.returnTo(m_request.back, pageTitle(m_request.back));
    return true;
}

bool ClientSearchController::ok(Page)
{
    SelClienteBtnClick();
    return true;
}

void ClientSearchController::contribute(Page, ScreenState& state) const
{
    // OK appears only when the current request picks a client and there is at least one result.
    state.okVisible = m_request.okPicks() && count() > 0;
}

void ClientSearchController::setFilterText(const QString& text)
{
    if (m_filter == text)
        return;
    m_filter = text;
    emit filterTextChanged();
}

void ClientSearchController::setCurrentIndex(int index)
{
    // Anything out of range becomes -1, meaning no selection. For example, 5 with three results
    // gives -1.
    if (index < -1 || index >= count())
        index = -1;
    if (m_current == index)
        return;
    m_current = index;
    emit currentIndexChanged();
}

const TCliente* ClientSearchController::selectedClient() const
{
    if (m_current < 0 || m_current >= count())
        return nullptr;
    // The pointer points into m_results and is only good until the next search replaces the
    // results or clearResults runs, so callers must not keep it.
    return &m_results.ArrayCliente[std::size_t(m_current)];
}

void ClientSearchController::setListVisible(bool visible)
{
    if (m_listVisible == visible)
        return;
    m_listVisible = visible;
    emit listVisibleChanged();
}

void ClientSearchController::clearResults()
{
    m_results = {};
    m_model.clear();
    m_current = -1;
    setOfflineNote({});
    // These signals are emitted even when the list was already empty, so bound views refresh in
    // every case.
    emit currentIndexChanged();
    emit resultsChanged();
    emit screenChanged();
}

void ClientSearchController::setOfflineNote(const QString& note)
{
    if (m_offlineNote == note)
        return;
    m_offlineNote = note;
    emit offlineNoteChanged();
}

void ClientSearchController::LCTipoChange(int index, bool byUser)
{
    if (index < 0 || index >= m_kinds.size())
        index = 0; // an unset selector searches by name
    m_kind = index;
    // The filter is emptied because text typed for one kind (for example a name) is meaningless
    // for another.
    setFilterText({});
    emit searchKindChanged();
    if (byUser)
        emit focusFilterRequested();
}

void ClientSearchController::BuscarCteBtnClick()
{
    // A blank filter asks for the keyboard and shows a warning without querying anything.
    if (m_filter.trimmed().isEmpty()) {
        emit showKeyboardRequested();
        m_ctx.messages.ShowMsg(QStringLiteral("Clientes"), QStringLiteral("Escriba qué buscar"), Messages::Warning);
        return;
    }
    if (m_ctx.tasks.busy())
        return;
    const QString typed = m_filter;
    // The service numbers fields from 1 in the order of m_kinds: Nombre 1 through Folio 5.
    const int field = m_kind + 1;
    // The text is upper-cased and wrapped in '%' on both sides: typing juan sends %JUAN%. The
    // catalogue instead receives the raw typed text.
    const QString value = QLatin1Char('%') + typed.toUpper() + QLatin1Char('%');
    const QString user = m_ctx.session.user(), pass = m_ctx.session.pass();
    Ikorvel& service = m_ctx.service;
    Messages& messages = m_ctx.messages;
    // Without the server the same search is asked of the catalogue.
    const OfflineCatalogue* catalogue = m_catalogue;
    // The owner is computed here on the calling side because it reads the session, which the
    // worker does not touch.
    const QString owner = catalogueOwner(service.descriptionUrl(), m_ctx.session.companyName(), user);
    struct Found {
        TListaCliente list;
        QString offlineNote;
    };
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.title = QStringLiteral("Error");
    plan.dialogMessage = QStringLiteral("Iniciando Session");
    plan.noticeWhenUnreachable = false; // answered by the catalogue, or said in a box
    const bool started = m_ctx.tasks.run(
        plan,
        [=, &service, &messages](TaskContext& ctx) {
            Found found;
            try {
                found.list = service.ListaCliente_Consulta(user, pass, field, value);
            } catch (const ServiceError& e) {
                // Only an unreachable-server error with a catalogue set falls back; every other
                // error propagates unchanged.
                if (!catalogue || !serverUnreachable(e))
                    throw;
                auto offline = catalogue->clients(owner, ClientField(field), typed);
                // When the catalogue has nothing for this owner, the original server error is
                // rethrown rather than an empty list returned.
                if (!offline)
                    throw;
                found.list = std::move(offline->list);
                found.offlineNote = offlineNotice(offline->downloadedAt);
            }
            ctx.ui([&] { messages.UpdateEspera(QStringLiteral("Generando Listado")); });
            return found;
        },
        [this, typed](Found result) {
            TListaCliente& found = result.list;
            // The text stays, so the user sees what the list answers and can refine it.
            setFilterText(typed);
            setListVisible(true);
            setOfflineNote(result.offlineNote);
            // An empty answer keeps the previous results and selection, but the offline note set
            // just above already reflects this answer.
            if (found.ArrayCliente.empty()) {
                // The previous list stays.
                m_ctx.messages.ShowMsg(QStringLiteral("Clientes"), QStringLiteral("No se encontraron clientes"),
                                       Messages::Warning);
                return;
            }
            m_results = std::move(found);
            m_model.fill(m_results);
            // The selection is cleared together with the results, then a single result is selected
            // at once so it can be opened without a tap.
            m_current = -1;
            emit resultsChanged();
            setCurrentIndex(count() == 1 ? 0 : -1);
            emit focusListRequested();
            m_ctx.navigator.Validar();
        },
        [this, typed](const QString&) {
            setListVisible(true);
            setFilterText(typed);
        });
    // The list is hidden only when the task actually started; a refused run leaves the screen
    // untouched.
    if (started)
        setListVisible(false);
}

void ClientSearchController::SelClienteBtnClick()
{
    // A plain look-up or an empty list has nothing to hand back.
    if (!m_request.okPicks() || count() == 0)
        return;
    const TCliente* client = selectedClient();
    if (!client) {
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("Debe seleccionar un Cliente"), Messages::Error);
        return;
    }
    // The requester shows its own page; the list is a plain look-up again.
    const TCliente chosen = *client;
    const ClientPickRequest answered = std::exchange(m_request, ClientPickRequest());
    emit screenChanged();
    emit answered.reply->picked(chosen);
}

void ClientSearchController::MasBtnClick(int row)
{
    setCurrentIndex(row);
    if (selectedClient())
        m_ctx.navigator.open(Pages::TabCte);
}

void ClientSearchController::ScanIDCteBtnClick()
{
    // Index 4 is "Folio", which also selects the numeric keypad. byUser is false, so the filter is
    // not focused while the scanner is up.
    LCTipoChange(4, false);
    emit m_ctx.handoffs.scanRequested(ScanTarget::ClientSearch);
}

} // namespace korvel
