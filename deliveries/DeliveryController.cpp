/*
 * Drives the delivery screen: a folio typed or scanned is looked up on the server, and a found
 * sale fills the labels and keeps its fiscal record. Registering sends the chosen status with the
 * notes, plus the drawn signature as a JPEG for delivered or returned sales. Server calls run as
 * tasks whose workers get only copied values and the service, and whose results come back to the
 * controller. A successful delivery starts a single-shot timer that posts the sale's record to the
 * company's URL_Post address, and a session reset stops that timer and clears all sale state.
 */
#include "deliveries/DeliveryController.h"

#include "deliveries/DeliveryPost.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "util/LenientReaders.h"

#include <QRandomGenerator>

namespace korvel {

namespace {

const QString kError = QStringLiteral("Error");
const QString kNoConnection = QStringLiteral("No se pudo conectar ");

bool registeredCode(int code)
{
    // These three codes all count as registered in registered().
    return code == 2 || code == -20 || code == -200;
}

// "firma" + three digits from 0 to 8 + ".jpg".
QString signatureFileName()
{
    QString name = QStringLiteral("firma");
    for (int i = 0; i < 3; ++i)
        name += QChar(u'0' + QRandomGenerator::global()->bounded(9));
    return name + QStringLiteral(".jpg");
}

} // namespace

QString deliveredSaleText(int saleStatus)
{
    // Only a sale already delivered or returned gets a text; an empty text means the sale can
    // still take a registration.
    switch (saleStatus) {
    case DeliveryController::Entregado: return QStringLiteral("Ya entregado");
    case DeliveryController::Devuelto: return QStringLiteral("Ya devuelto");
    default: return {};
    }
}

// called is false when the worker's checks refused before reaching the server, so code means
// nothing then.
struct DeliveryController::Registration {
    int code = 0;
    bool called = false;
    QString message; // a refused check or the connection text
    int estatus = 0;
    QString notes;
};

DeliveryController::DeliveryController(const PageContext& context, std::unique_ptr<PositionSensor> position,
                                       std::function<QString()> typedUser, QObject* parent)
    : PageController(parent), m_ctx(context), m_typedUser(std::move(typedUser)),
      m_position(position ? std::move(position) : platformPositionSensor())
{
    // Single-shot, so each successful delivery posts once, kPostDelayMs after it was registered.
    m_timerPost.setSingleShot(true);
    m_timerPost.setInterval(kPostDelayMs);
    connect(&m_timerPost, &QTimer::timeout, this, &DeliveryController::TimerPostTimer);
    // A new session must not post or print a previous session's sale, so all sale state goes, not
    // only the screen.
    connect(&m_ctx.session, &Session::reset, this, [this] {
        m_timerPost.stop();
        m_cfdiActual = TCFDI{};
        m_folioVentaEntrega = 0;
        m_saleStatus = 0;
        m_notesPosted.clear();
        resetScreen();
    });
}

void DeliveryController::prepare(Page)
{
    resetScreen();
}

void DeliveryController::resetScreen()
{
    // Clears only what the screen shows; the fiscal record, sale folio and status survive, so the
    // delayed post after a registration still has its sale.
    m_saleFound = false;
    m_labelFolioEnt.clear();
    m_labelEnt1.clear();
    m_labelEnt2.clear();
    m_labelEnt3.clear();
    emit saleChanged();
    setFolioOpera({});
    setRen({});
    setEstatus(None);
    m_signature.clear();
}

void DeliveryController::setFolioOpera(const QString& text)
{
    // Text is cut to kMaxFolioText, and the signal fires only on a real change.
    const QString bounded = text.left(kMaxFolioText);
    if (m_folioOpera == bounded)
        return;
    m_folioOpera = bounded;
    emit folioOperaChanged();
}

void DeliveryController::setEstatus(int estatus)
{
    // Any value other than the three statuses becomes None.
    if (estatus != Entregado && estatus != Devuelto && estatus != ReAgendar)
        estatus = None;
    if (m_estatus == estatus)
        return;
    m_estatus = estatus;
    emit estatusChanged();
}

void DeliveryController::setRen(const QString& text)
{
    const QString bounded = text.left(kMaxNotes);
    if (m_ren == bounded)
        return;
    m_ren = bounded;
    emit renChanged();
}

void DeliveryController::setRegistering(bool on)
{
    if (m_registering == on)
        return;
    m_registering = on;
    emit registeringChanged();
}

void DeliveryController::codeScanned(ScanTarget target, const QString& text)
{
    // Scans meant for other screens are ignored; a delivery folio scan searches at once.
    if (target != ScanTarget::DeliveryFolio)
        return;
    setFolioOpera(text);
    BuscarOperaBtnClick();
}

void DeliveryController::ScanEntregaBtnClick()
{
    emit m_ctx.handoffs.scanRequested(ScanTarget::DeliveryFolio);
}

void DeliveryController::BuscarOperaBtnClick()
{
    // Scanned text goes through folioFromScan, and the cleaned folio is put back in the field.
    const QString folio = folioFromScan(m_folioOpera).trimmed();
    setFolioOpera(folio);
    if (folio.isEmpty()) {
        m_ctx.messages.ShowMsg(QStringLiteral("Registro de Entrega"),
                               QStringLiteral("Escriba el número de operación del pedido"), Messages::Warning);
        return;
    }
    // The position sensor starts at the search, so a position can be read later when the delivery
    // is registered.
    m_position->start();
    m_labelFolioEnt = folio;
    emit saleChanged();
    // The searched folio is kept so error paths can restore the field and a registration can look
    // the sale up again.
    m_folioSearched = folio;

    struct Found {
        int code = 0;
        int folioVenta = 0;
        int estatus = 0;
        TCFDI cfdi;
        QString error;
    };
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    Ikorvel& service = m_ctx.service;
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Buscando");
    plan.waitMessage = QStringLiteral("Buscando Folio");
    plan.progressMessage = plan.waitMessage;
    plan.showsError = false;
    m_ctx.tasks.run(
        plan,
        [=, &service](TaskContext&) {
            Found f;
            try {
                f.code = service.BuscarFolioVentaCFDI(user, pass, folio, f.folioVenta, f.estatus, f.cfdi);
            } catch (const ServiceError& e) {
                // A service failure is carried as code 99 with its text, since showsError is off
                // and the result handler shows every message.
                f.code = 99;
                f.error = e.message();
            }
            return f;
        },
        [this](Found f) {
            QString message;
            switch (f.code) {
            case 0: message = QStringLiteral("Folio no encontrado "); break;
            case 1: message = QStringLiteral("Folio de operación incorrecto"); break;
            case 2:
                // A sale whose outcome is already registered cannot take another:
                // said now rather than after the customer has signed.
                message = deliveredSaleText(f.estatus);
                if (!message.isEmpty())
                    break;
                // Only code 2 with a sale not yet delivered or returned loads the sale.
                m_cfdiActual = std::move(f.cfdi);
                m_folioVentaEntrega = f.folioVenta;
                m_saleStatus = f.estatus;
                m_labelEnt1 = m_cfdiActual.RECEPTOR;
                m_labelEnt2 = m_cfdiActual.PedEntrega;
                m_labelEnt3 = m_cfdiActual.PedNotas;
                m_saleFound = true;
                emit saleChanged();
                break;
            case 3: message = QStringLiteral("No es un Folio de Venta administrativo"); break;
            case -1: message = QStringLiteral("Usted no tiene acceso"); break;
            case 99: message = kNoConnection + f.error; break;
            // Unknown codes show their number, e.g. code 7 gives "Respuesta no reconocida del
            // servidor: 7".
            default: message = QStringLiteral("Respuesta no reconocida del servidor: %1").arg(f.code); break;
            }
            if (!message.isEmpty()) {
                m_ctx.messages.ShowMsg(kError, message, Messages::Error);
                setFolioOpera(m_folioSearched);
            }
        },
        [this](const QString& error) {
            m_ctx.messages.ShowMsg(kError, kNoConnection + error, Messages::Error);
            setFolioOpera(m_folioSearched);
        });
}

void DeliveryController::Button1Click()
{
    m_signature.clear();
    setRen({});
}

void DeliveryController::RegistrarEntregaBtnClick(QSizeF pad, qreal scale)
{
    // Ignored while a registration task runs, so a double tap cannot send twice.
    if (m_registering)
        return;
    // The receiver label stays empty until a search loads a sale, so registration needs one.
    if (m_labelEnt1.isEmpty()) {
        m_ctx.messages.ShowMsg(kError, QStringLiteral("La Venta ha de estar En Espera y no puede registrarse"),
                               Messages::Error);
        return;
    }
    // A pad size that is invalid, empty or over 4000 on either side falls back to 421×134, and a
    // scale outside (0, 4], NaN included, falls back to 1.
    if (!pad.isValid() || pad.isEmpty() || pad.width() > 4000 || pad.height() > 4000)
        pad = QSizeF(421, 134);
    if (!(scale > 0 && scale <= 4))
        scale = 1;

    // Everything the worker needs is copied here, so the worker reads no controller state.
    const SignaturePoints points = m_signature.points();
    const QSize padSize = pad.toSize();
    const QString fileName = signatureFileName();
    const int estatus = m_estatus;
    const QString notes = m_ren;
    const int folioVenta = m_folioVentaEntrega;
    const int saleStatus = m_saleStatus;
    const QString folioText = m_folioSearched;
    // Coordinates are sent only when the server's service version is at least kCoordBuild.
    const bool withCoordinates = m_ctx.session.versionServicio() >= kCoordBuild;
    const double latitude = m_position->latitude();
    const double longitude = m_position->longitude();
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    Ikorvel& service = m_ctx.service;
    Documents& documents = m_ctx.documents;

    TaskPlan plan;
    plan.dialogMessage = QStringLiteral("Registrando");
    plan.offlineText = needsConnectionText();
    plan.waitMessage = plan.dialogMessage;
    plan.progressMessage = plan.dialogMessage;
    plan.showsError = false;
    const bool started = m_ctx.tasks.run(
        plan,
        [=, &service, &documents](TaskContext&) {
            Registration r;
            r.estatus = estatus;
            r.notes = notes;
            // The pad as shown, kept in the documents folder.
            const QByteArray jpeg = signatureJpeg(points, padSize, scale);
            // The image is saved even when a check below refuses the registration.
            if (!jpeg.isEmpty())
                documents.saveFile(fileName, jpeg, nullptr);

            const bool signs = estatus == Entregado || estatus == Devuelto;
            // Checks run in order and the first failure wins: a missing signature (one point or
            // none) for delivered or returned, then no status, then no reason for returned or
            // rescheduled, then a failed image.
            if (signs && points.size() <= 1)
                r.message = QStringLiteral("Debe Firmar");
            else if (estatus == None)
                r.message = QStringLiteral("Debe seleccionar un Estatus primero");
            else if ((estatus == Devuelto || estatus == ReAgendar) && notes.trimmed().isEmpty())
                r.message = QStringLiteral("Debe especificar la Razón para No entregar");
            else if (signs && jpeg.isEmpty())
                r.message = QStringLiteral("No se pudo generar la imagen de la firma");
            if (!r.message.isEmpty())
                return r;

            r.called = true;
            try {
                // Rescheduling sends no signature and no position.
                if (estatus == ReAgendar)
                    r.code = service.RegistrarEntrega(user, pass, folioVenta, ReAgendar, notes);
                else if (withCoordinates)
                    r.code = service.RegistrarEntregaFirmaCoord(user, pass, folioVenta, estatus, notes, latitude,
                                                                longitude, jpeg);
                else
                    r.code = service.RegistrarEntregaFirma(user, pass, folioVenta, estatus, notes, jpeg);
            } catch (const ServiceError& e) {
                r.code = 99;
                r.message = kNoConnection + e.message();
                // The answer may be lost after the server registered it: the
                // sale's state tells, so a retry is never refused as done twice
                // and a delivered sale still gets its web post.
                try {
                    int foundFolio = 0;
                    int nowStatus = 0;
                    TCFDI cfdi;
                    // It counts as registered only if the same folio now shows the requested
                    // status and that differs from the status seen at the search; a status
                    // unchanged since the search proves nothing.
                    if (service.BuscarFolioVentaCFDI(user, pass, folioText, foundFolio, nowStatus, cfdi) == 2
                        && foundFolio == folioVenta && nowStatus == estatus && nowStatus != saleStatus) {
                        r.code = 2;
                        r.message.clear();
                    }
                } catch (const ServiceError&) {}
            }
            return r;
        },
        [this](Registration r) { registered(r); },
        [this](const QString& error) {
            setRegistering(false);
            m_ctx.messages.ShowMsg(kError, kNoConnection + error, Messages::Error);
        });
    // The flag is set only if the task started; the failure handler clears it as well.
    setRegistering(started);
}

void DeliveryController::registered(const Registration& r)
{
    setRegistering(false);
    // Success needs a real server call, so a refusal from the checks never counts.
    if (r.called && registeredCode(r.code)) {
        m_ctx.messages.ShowMsg(QStringLiteral("Entregado"), QStringLiteral("Registrado Satisfactoriamente"),
                               Messages::Success);
        // The new status is stored before the screen is cleared, so a later lost-answer lookup
        // compares against it.
        m_saleStatus = r.estatus;
        resetScreen();
        m_ctx.navigator.Validar();
        // Only a delivery posts the record; returned or rescheduled sales do not.
        if (r.estatus == Entregado) {
            m_notesPosted = r.notes;
            m_timerPost.start();
        }
        return;
    }
    QString message = r.message;
    // A message from the checks or the connection takes precedence over the code's text.
    if (message.isEmpty() && r.called) {
        switch (r.code) {
        case 0: message = QStringLiteral("Folio no encontrado "); break;
        case 1: message = QStringLiteral("Ya estaba entregado"); break;
        case 3: message = QStringLiteral("Venta No esta En Ruta"); break;
        case -1: message = QStringLiteral("Usted no tiene acceso"); break;
        default: break;
        }
    }
    if (!message.isEmpty())
        m_ctx.messages.ShowMsg(kError, message, Messages::Error);
}

void DeliveryController::TimerPostTimer()
{
    m_timerPost.stop();
    GenerarRestClick();
}

void DeliveryController::GenerarRestClick()
{
    const QString address = m_ctx.session.empresa().URL_Post.trimmed();
    // With no post address set for the company, nothing is sent.
    if (address.isEmpty())
        return;
    DeliveryPostInput input;
    input.notasEntrega = m_notesPosted;
    // The typed user is preferred over the session user when a source for it was supplied.
    input.usuarioEntrego = m_typedUser ? m_typedUser() : m_ctx.session.user();
    input.fechaEntrega = m_ctx.clock();
    const QByteArray body = deliveryPostBody(m_cfdiActual, input);
    const QUrl url(address);

    TaskPlan plan;
    // Non-exclusive and silent: the post runs alongside other tasks, and its outcome goes out only
    // through recordPosted, with 0 when the post failed.
    plan.exclusive = false;
    plan.showsError = false;
    m_ctx.tasks.run(
        plan, [url, body](TaskContext&) { return postDeliveryRecord(url, body); },
        [this](int status) { emit recordPosted(status); }, [this](const QString&) { emit recordPosted(0); });
}

void DeliveryController::ImprimirFactEntBtnClick()
{
    // Needs a sale loaded by the current search; after a registration the screen reset clears
    // m_saleFound, so printing then needs a new search.
    if (m_folioVentaEntrega > 0 && m_saleFound)
        emit m_ctx.handoffs.printFiscalTicket(m_cfdiActual, 1);
}

void DeliveryController::MapEntregaClick()
{
    PlatformActions& actions = m_ctx.documents.actions();
    // Coordinates are used when either is nonzero; otherwise the map opens on the delivery address
    // shown.
    if (m_cfdiActual.Latitud != 0 || m_cfdiActual.Longitud != 0)
        actions.openMapCoordinates(m_cfdiActual.Latitud, m_cfdiActual.Longitud);
    else
        actions.openMapAddress(m_labelEnt2);
}

} // namespace korvel
