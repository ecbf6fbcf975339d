/*
 * Runs the catalogue download on a QThread of its own with a dedicated service proxy, and turns
 * its progress and its end into properties and messages for the window. ActualizarCatalogoBtnClick
 * builds the proxy and the request on the calling thread, then starts the worker. Progress and the
 * end are posted back with queued invokeMethod calls, so setProgress and ended run on this
 * object's thread. ended joins and deletes the thread and drops the proxy; a non-null m_thread is
 * what "downloading" means.
 */
#include "offline/CatalogueController.h"

#include "service/Ikorvel.h"
#include "shell/Messages.h"
#include "shell/Session.h"
#include "shell/settings/Settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QThread>

namespace korvel {

namespace {

// Formats with US English digit grouping, so 12000 reads "12,000" whatever the system locale.
QString count(int n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

} // namespace

CatalogueController::CatalogueController(const PageContext& context, LocalDatabase db, QObject* parent)
    : QObject(parent), m_ctx(context), m_db(db), m_catalogue(db)
{}

// A running download is cancelled and joined before the object goes away, because the worker
// lambda and its posted callbacks refer to this.
CatalogueController::~CatalogueController()
{
    if (m_thread) {
        m_cancel = true;
        m_proxy->cancelCurrentCall();
        m_thread->wait();
        delete m_thread;
    }
}

QString CatalogueController::progressLine(const CatalogueProgress& p)
{
    // Shows "X de Y" once the list length is known. With total 0, as at the start of a phase, it
    // shows the "Descargando" text. Saving falls through to the saving text.
    switch (p.phase) {
    case CatalogueProgress::Products:
        return p.total > 0 ? QStringLiteral("Productos %1 de %2").arg(count(p.done), count(p.total))
                           : QStringLiteral("Descargando productos...");
    case CatalogueProgress::Clients:
        return p.total > 0 ? QStringLiteral("Clientes %1 de %2").arg(count(p.done), count(p.total))
                           : QStringLiteral("Descargando clientes...");
    case CatalogueProgress::Saving: break;
    }
    return QStringLiteral("Guardando catálogo...");
}

void CatalogueController::setProgress(const CatalogueProgress& p)
{
    m_progressText = progressLine(p);
    // Fraction done: 3000 of 12000 gives 0.25. It is -1 while the total is 0, which marks the size
    // as not known yet.
    m_progress = p.total > 0 ? double(p.done) / p.total : -1;
    emit progressChanged();
}

void CatalogueController::ActualizarCatalogoBtnClick()
{
    // Only one download runs at a time.
    if (m_thread)
        return;
    Session& session = m_ctx.session;
    if (!session.isLogged())
        return;
    Ikorvel& shared = m_ctx.service;
    // The proxy is created again after each download, since ended resets it. It points at the same
    // service as the shared one: by description URL when there is one, otherwise by endpoint.
    if (!m_proxy)
        m_proxy = std::make_unique<Ikorvel>();
    if (!shared.descriptionUrl().isEmpty())
        m_proxy->configure(shared.descriptionUrl());
    else
        m_proxy->setEndpoint(shared.endpoint());
    // The shared limits are only raised: the answer size becomes at least 256 MiB and the deadline
    // at least 30 minutes.
    CallLimits limits = shared.limits();
    limits.maxAnswerBytes = std::max(limits.maxAnswerBytes, kMaxAnswerBytes);
    limits.deadlineMs = std::max(limits.deadlineMs, 30 * 60 * 1000);
    m_proxy->setLimits(limits);

    CatalogueRequest request;
    request.user = session.user();
    request.pass = session.pass();
    request.info.owner = catalogueOwner(shared.descriptionUrl(), session.companyName(), session.user());
    request.info.company = session.company().empresa;
    request.info.np = session.grant().np;
    request.info.nivelPrecios = session.grant().nivelPrecios;

    // The cancel flag is cleared before the start, and progress shows the products phase with an
    // unknown size.
    m_cancel = false;
    setProgress({CatalogueProgress::Products, 0, 0});
    Ikorvel* proxy = m_proxy.get();
    const LocalDatabase db = m_db;
    // The worker gets copies of the request and the database handle. Only the proxy pointer and
    // this are shared, and the proxy lives until ended resets it.
    m_thread = QThread::create([this, proxy, db, request] {
        QString error;
        CatalogueInfo info;
        bool stored = false;
        try {
            info = downloadCatalogue(
                *proxy, db, request,
                [this](const CatalogueProgress& p) {
                    QMetaObject::invokeMethod(
                        this, [this, p] { setProgress(p); }, Qt::QueuedConnection);
                },
                m_cancel);
            stored = true;
        } catch (const ServiceError& e) {
            // A cancellation leaves error empty, so ended shows no message for it.
            if (e.kind() != ServiceError::Kind::Cancelled)
                error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // ended is posted for every outcome, including failures and cancellation.
        QMetaObject::invokeMethod(
            this, [this, stored, error, info] { ended(stored, error, info); }, Qt::QueuedConnection);
    });
    m_thread->start();
    emit downloadingChanged();
}

void CatalogueController::afterLogin()
{
    if (!m_ctx.settings.CatalogoAuto())
        return;
    const Session& session = m_ctx.session;
    const std::optional<CatalogueInfo> info = m_catalogue.reader().info();
    const QString owner = catalogueOwner(m_ctx.service.descriptionUrl(), session.companyName(), session.user());
    // Skips the download when the stored catalogue belongs to this owner and is less than 24 hours
    // old. No catalogue, another owner or an older catalogue starts a download.
    if (info && info->owner == owner && info->downloadedAt.secsTo(QDateTime::currentDateTimeUtc()) < 24 * 3600)
        return;
    ActualizarCatalogoBtnClick();
}

void CatalogueController::CancelarDescargaBtnClick()
{
    if (!m_thread)
        return;
    m_cancel = true;
    m_proxy->cancelCurrentCall();
}

void CatalogueController::ended(bool stored, const QString& error, const CatalogueInfo& info)
{
    // The worker posts ended as its last step, so wait joins a thread that is finishing before it
    // is deleted.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    // Its connection and the last answer it holds go with it.
    m_proxy.reset();
    m_progressText.clear();
    m_progress = -1;
    emit progressChanged();
    emit downloadingChanged();
    if (stored)
        m_ctx.messages.ShowMsg(QStringLiteral("Catálogo"),
                               QStringLiteral("Catálogo actualizado: %1 productos y %2 clientes.")
                                   .arg(count(info.products), count(info.clients)),
                               Messages::Success);
    else if (!error.isEmpty())
        m_ctx.messages.ShowMsg(QStringLiteral("Catálogo"),
                               QStringLiteral("No se pudo actualizar el catálogo; se conserva el anterior. ") + error,
                               Messages::Error);
    // Emitted for every end; stored is false on failure or cancellation.
    emit finished(stored);
}

bool CatalogueController::waitIdle(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Spins the event loop in 20 ms slices so the queued ended call can run and clear m_thread. It
    // returns whether that happened in time.
    while (m_thread && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !m_thread;
}

} // namespace korvel
