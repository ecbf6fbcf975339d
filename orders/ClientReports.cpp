/*
 * Carries out a page's client actions: fetching a PDF report from the service and opening, mailing
 * or sharing it, showing the client on a map, and dialing the client's phone. requestReport runs
 * the fetch and the save as a read task through the page's task runner. A second callback then
 * handles the result: it shows an error, or passes the saved path to the chosen destination. The
 * page context supplies the session, clock, messages, documents and service.
 */
#include "orders/ClientReports.h"

#include "orders/DocumentTexts.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Messages.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"

#include <QElapsedTimer>

#include <cmath>

namespace korvel {

namespace {

// A task's result: either the saved PDF's path or the error text to show.
struct Fetched {
    QString path;
    QString error;
};

} // namespace

ClientReports::ClientReports(const PageContext& context, QObject* parent) : QObject(parent), m_ctx(context)
{}

void ClientReports::requestReport(const ClientReportRequest& rq)
{
    // The aged-balances report is fetched per client and currency; the account statement also
    // takes the current year, which appears in its file name.
    const bool aged = rq.kind == ClientReportRequest::Kind::AgedBalances;
    const MailDocument document = aged ? MailDocument::AgedBalances : MailDocument::AccountStatement;
    const int nuCliente = rq.client.NuClienteKorvel;
    const int year = m_ctx.clock().date().year();
    const QString name = aged ? agedBalancesPdfName(nuCliente) : accountStatementPdfName(nuCliente, year);
    const QString body = mailBody(document, rq.client.Nombre, typedUserName(m_ctx.session.user()),
                                  m_ctx.session.companyName(), m_ctx.session.tradeName());

    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Recuperando");
    if (aged)
        plan.waitMessage = QStringLiteral("Recuperando PDF");
    // A press while a task runs or a message is showing is ignored.
    if (m_ctx.tasks.busy() || m_ctx.messages.activityVisible())
        return;
    // The mail body goes to the clipboard before the fetch, whichever destination is chosen.
    m_ctx.documents.actions().copyToClipboard(body);
    QElapsedTimer pressed;
    pressed.start();
    m_ctx.tasks.run(
        plan,
        [&service = m_ctx.service, &documents = m_ctx.documents, user = m_ctx.session.user(),
         pass = m_ctx.session.pass(), aged, nuCliente, currency = int(rq.currency), year, name, pressed](TaskContext&) {
            QByteArray bytes;
            try {
                bytes = aged ? service.GeneraPDF_AntSaldos(user, pass, nuCliente, currency)
                             : service.GeneraPDF_EstadoCuenta(user, pass, nuCliente, currency, year);
            } catch (const ServiceError&) {
                // Example: a statement call that fails 7400 ms after the press reports 7 seconds.
                return Fetched{{},
                               aged ? QStringLiteral("Hubo un error")
                                    : QStringLiteral("%1 seg. Hubo un error").arg(pressed.elapsed() / 1000)};
            }
            // An empty answer means there is no data, and nothing is saved.
            if (bytes.isEmpty())
                return Fetched{{}, QStringLiteral("No hay Datos")};
            Fetched f;
            // If savePdf reports an error, the second callback shows it instead of using the path.
            f.path = documents.savePdf(name, bytes, &f.error);
            return f;
        },
        [this, rq, document, body](const Fetched& f) {
            if (!f.error.isEmpty()) {
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), f.error, Messages::Error);
                return;
            }
            bool done = false;
            switch (rq.destination) {
            case ClientReportRequest::Destination::Open: done = m_ctx.documents.open(f.path); break;
            case ClientReportRequest::Destination::Mail: {
                MailMessage m;
                m.to = QStringList{rq.client.Email};
                m.subject = mailSubject(document);
                m.body = body;
                m.attachmentPath = f.path;
                done = m_ctx.documents.actions().sendMail(m);
                break;
            }
            case ClientReportRequest::Destination::Share: done = m_ctx.documents.share(f.path); break;
            }
            // Mail failures get their own title and text; open and share failures share a single
            // text.
            if (!done && rq.destination == ClientReportRequest::Destination::Mail)
                m_ctx.messages.ShowMsg(QStringLiteral("Correo"),
                                       QStringLiteral("No hay un programa de correo para enviar ") + f.path,
                                       Messages::Error);
            else if (!done)
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("No se pudo abrir ") + f.path,
                                       Messages::Error);
        });
}

void ClientReports::showOnMap(const TCliente& client, bool withRegion)
{
    const QString address = mapAddressText(client, withRegion);
    // Coordinates are used only when the region is asked for and they are finite and not both
    // zero; otherwise the map searches the address text.
    const bool located = withRegion && std::isfinite(client.Latitud) && std::isfinite(client.Longitud)
        && (client.Latitud != 0 || client.Longitud != 0);
    PlatformActions& actions = m_ctx.documents.actions();
    const bool shown =
        located ? actions.openMapCoordinates(client.Latitud, client.Longitud) : actions.openMapAddress(address);
    if (!shown)
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("No se pudo abrir el mapa"), Messages::Error);
}

void ClientReports::call(const TCliente& client)
{
    const QString number = dialableNumber(client.Telefono);
    // A phone number that dialableNumber turns into an empty string is reported without any
    // attempt to dial.
    if (number.isEmpty()) {
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("No cuenta con número telefonico"),
                               Messages::Error);
        return;
    }
    if (!m_ctx.documents.actions().dial(number))
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("Servicio de Marcado no disponible"),
                               Messages::Error);
}

} // namespace korvel
