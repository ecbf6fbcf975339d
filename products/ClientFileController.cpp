/*
 * Backs the client file page, which reads the search controller's selected client every time it
 * acts and keeps no client of its own. On prepare it copies that client into a view of display
 * strings. Its buttons either run a credit query on the task runner or emit a handoff signal
 * carrying a copy of the client. Each action does nothing when nothing is selected. The report
 * destination and currency are local choices, and every report request carries them.
 */
#include "products/ClientFileController.h"

#include "products/ClientSearchController.h"
#include "service/Ikorvel.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "util/Formatting.h"

namespace korvel {

ClientView clientView(const TCliente& c)
{
    ClientView v;
    v.folio = integerText(c.NuClienteKorvel);
    v.rfc = c.RFC;
    v.nombre = c.Nombre;
    v.comercial = c.Comercial;
    v.saldo = moneyText(c.Saldo);
    v.limite = moneyText(c.Limite);
    v.telefono = c.Telefono;
    v.email = c.Email;
    v.numero = c.Numero;
    v.interior = c.Interior;
    v.cp = c.CP;
    v.calle = c.Calle;
    v.colonia = c.Colonia;
    v.ciudad = c.Ciudad;
    v.estado = c.Estado;
    v.pais = c.Pais;
    v.latitud = decimal8Text(c.Latitud);
    v.longitud = decimal8Text(c.Longitud);
    return v;
}

ClientFileController::ClientFileController(const PageContext& context, ClientSearchController& search, QObject* parent)
    : PageController(parent), m_ctx(context), m_search(search)
{}

void ClientFileController::prepare(Page)
{
    m_ctx.navigator.setTitle(QStringLiteral("Cliente > Expediente"));
    // With no selection the previous view stays on screen and no change is signalled.
    if (const TCliente* c = m_search.selectedClient()) {
        m_view = clientView(*c);
        emit viewChanged();
    }
}

bool ClientFileController::back(Page)
{
    // The list is reopened with the title of the pick request that opened it, so it keeps the
    // heading it had.
    m_ctx.navigator.returnTo(Pages::TabListaCte, m_search.request().title);
    return true;
}

void ClientFileController::EstatusCreditoBtnClick()
{
    const TCliente* c = m_search.selectedClient();
    // A tap while any task is running is ignored, so taps cannot stack up credit queries.
    if (!c || m_ctx.tasks.busy())
        return;
    struct Credit {
        bool granted = false;
        QString reason;
    };
    // The credentials and the client number are copied here so the worker reads no session or
    // client pointer. The pointer points into the search results, which a later search replaces.
    const QString user = m_ctx.session.user(), pass = m_ctx.session.pass();
    const int number = c->NuClienteKorvel;
    Ikorvel& service = m_ctx.service;
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.title = QStringLiteral("Crédito");
    plan.waitMessage = QStringLiteral("Consultando Crédito");
    m_ctx.tasks.run(
        plan,
        [=, &service](TaskContext&) {
            Credit credit;
            // The refusal reason comes back through the out-parameter, and the boolean result
            // decides the message.
            credit.granted = service.SelePuedeDarCredito(user, pass, number, 1, credit.reason);
            return credit;
        },
        [this](Credit credit) {
            // On refusal the service's reason is trimmed and followed by a blank line and "No
            // tiene Crédito".
            if (credit.granted)
                m_ctx.messages.ShowMsg(QStringLiteral("Cliente"), QStringLiteral("Crédito Disponible"),
                                       Messages::Success);
            else
                m_ctx.messages.ShowMsg(QStringLiteral("Crédito"),
                                       credit.reason.trimmed() + QStringLiteral("\n\nNo tiene Crédito"),
                                       Messages::Error);
        });
}

void ClientFileController::DestinoReporteBtnClick()
{
    using D = ClientReportRequest::Destination;
    // Cycles Share → Mail → Open → Share. It starts at Mail, the member's default, so the first
    // tap gives Open.
    m_destination = m_destination == D::Share ? D::Mail : m_destination == D::Mail ? D::Open : D::Share;
    emit reportChoicesChanged();
}

void ClientFileController::MonedaReporteBtnClick()
{
    // Two-way toggle between pesos and dollars; any other value becomes pesos.
    m_currency = m_currency == Currency::Pesos ? Currency::Dollars : Currency::Pesos;
    emit reportChoicesChanged();
}

void ClientFileController::requestReport(ClientReportRequest::Kind kind)
{
    const TCliente* c = m_search.selectedClient();
    if (!c)
        return;
    ClientReportRequest request;
    // The request holds a copy of the client, so its receiver does not depend on the search list
    // staying unchanged.
    request.client = *c;
    request.kind = kind;
    request.destination = m_destination;
    request.currency = m_currency;
    emit m_ctx.handoffs.clientReportRequested(request);
}

void ClientFileController::AntiguedadSaldosBtnClick()
{
    requestReport(ClientReportRequest::Kind::AgedBalances);
}

void ClientFileController::EstadoCuentaBtnClick()
{
    requestReport(ClientReportRequest::Kind::AccountStatement);
}

void ClientFileController::MapaBtnClick(bool withRegion)
{
    if (const TCliente* c = m_search.selectedClient())
        emit m_ctx.handoffs.clientMapRequested(*c, withRegion);
}

void ClientFileController::HablarBtnClick()
{
    if (const TCliente* c = m_search.selectedClient())
        emit m_ctx.handoffs.clientCallRequested(*c);
}

void ClientFileController::HistoriaFacturasBtnClick()
{
    if (const TCliente* c = m_search.selectedClient())
        emit m_ctx.handoffs.clientHistoryRequested(*c, ClientHistory::Documents);
}

void ClientFileController::HistoriaPagosBtnClick()
{
    if (const TCliente* c = m_search.selectedClient())
        emit m_ctx.handoffs.clientHistoryRequested(*c, ClientHistory::Payments);
}

} // namespace korvel
