/*
 * Drives the panels shown over the product file: the order client's purchases of the product, the
 * product photo and its technical sheet. Each request copies the session credentials and service
 * pointers into a task run by m_ctx.tasks. The task's result handler stores the answer in members
 * and emits changed, the one signal behind every property. A session reset, or leaving the product
 * page, calls clear to drop all the panels. DesplegarFotoBtnClick and FichaTecnicaRequested share
 * fetchPhoto; they differ only in whether the photo is wanted and whether messages are shown.
 */
#include "history/ProductHistoryController.h"

#include "history/HistoryTasks.h"
#include "history/PurchaseHistory.h"
#include "history/RtfReader.h"

#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/Session.h"

#include <QBuffer>
#include <QImageReader>

namespace korvel {

namespace {

// The result of one photo task, built in the task and handed to the success handler.
struct PhotoAnswer {
    QString photoPath; // empty: no photo
    QString sheetHtml; // empty: no sheet
    QString message;   // shown after a tap
};

// The largest width or height, in pixels, a picture may have to be shown.
constexpr int kMaxPhotoSide = 4096;

// Bytes a picture reader recognises, of a size a phone can show; anything
// else is not shown as a photo.
bool isPicture(const QByteArray& bytes)
{
    // An unrecognised format gives canRead false or an invalid size, and either one rejects the
    // bytes, as does any side over 4096.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && size.width() <= kMaxPhotoSide && size.height() <= kMaxPhotoSide;
}

} // namespace

ProductHistoryController::ProductHistoryController(const PageContext& context, QObject* parent)
    : QObject(parent), m_ctx(context)
{
    connect(&m_ctx.session, &Session::reset, this, &ProductHistoryController::clear);
    // The panels belong to the product file: leaving it closes them.
    connect(&m_ctx.navigator, &Navigator::pageChanged, this, [this] {
        // Staying on TabPro still emits changed, because overlayVisible depends on the page shown.
        if (m_ctx.navigator.page() != Pages::TabPro)
            clear();
        else
            emit changed();
    });
}

bool ProductHistoryController::overlayVisible() const
{
    // The page is checked here, so the panels count as visible only on the product file.
    return m_ctx.navigator.page() == Pages::TabPro && (m_historyShown || photoVisible() || m_sheetShown);
}

QUrl ProductHistoryController::photoSource() const
{
    if (m_photo.isEmpty())
        return {};
    // The file keeps its name from one photo to the next: the query makes it a new picture.
    QUrl url = QUrl::fromLocalFile(m_photo);
    // The revision gives the picture a new source, such as img.jpg?v=3, so the view loads the file
    // again.
    url.setQuery(QStringLiteral("v=%1").arg(m_photoRevision));
    return url;
}

void ProductHistoryController::clear()
{
    // changed is emitted only if a panel was open. The caption and product text are kept.
    const bool was = m_historyShown || photoVisible() || m_sheetShown;
    m_history.clear();
    m_historyShown = false;
    m_photo.clear();
    m_sheetShown = false;
    m_sheetHtml.clear();
    if (was)
        emit changed();
}

void ProductHistoryController::setProduct(const TProducto& product)
{
    m_productText = product.ID + QStringLiteral(" - ") + product.Descripcion;
}

void ProductHistoryController::CteHistoriaCompraBtnClick(const TProducto& product, const TCliente& client)
{
    // The old list is emptied and hidden, and the new caption shown, before the request starts, so
    // stale rows never appear while it loads.
    m_history.clear();
    m_historyShown = false;
    m_historyCaption = QStringLiteral("Compras de \"") + client.Nombre + QLatin1Char('"');
    setProduct(product);
    emit changed();
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    const QString key = product.ID;
    // A client number of zero or less is sent as 0.
    const int clientNumber = client.NuClienteKorvel > 0 ? client.NuClienteKorvel : 0;
    // Plain pointers and copied strings are captured, so the task does not read controller
    // members.
    Ikorvel* service = &m_ctx.service;
    Messages* messages = &m_ctx.messages;
    auto show = [this] {
        m_historyShown = true;
        emit changed();
    };
    m_ctx.tasks.run(
        historyPlan(QStringLiteral("Cargando historial")),
        [=](TaskContext& ctx) {
            // historyCall sets the error text and rethrows a ServiceError, which sends the failure
            // to the error handler.
            TListaCompras sales = historyCall(
                ctx, [&] { return service->GM_HistorialVentas(user, pass, key, clientNumber, kClientHistoryRecords); });
            ctx.ui([&] { messages->UpdateEspera(QStringLiteral("llenando historial")); });
            return sales;
        },
        [this, show](const TListaCompras& sales) {
            m_history.setRows(clientHistoryRows(sales));
            show();
        },
        [show](const QString&) { show(); });
}

void ProductHistoryController::DesplegarFotoBtnClick(const TProducto& product, bool tapped)
{
    fetchPhoto(product, tapped, true);
}

void ProductHistoryController::FichaTecnicaRequested(const TProducto& product)
{
    fetchPhoto(product, false, false);
}

void ProductHistoryController::fetchPhoto(const TProducto& product, bool tapped, bool photoWanted)
{
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    const QString key = product.ID;
    Ikorvel* service = &m_ctx.service;
    Documents* documents = &m_ctx.documents;
    Messages* messages = &m_ctx.messages;
    TaskPlan plan = historyPlan(QStringLiteral("Recuperando Foto"), {}, QStringLiteral("Conectando"));
    // Errors are shown only for a tap; opening the file fetches silently.
    plan.showsError = tapped;
    setProduct(product);
    m_ctx.tasks.run(
        plan,
        [=](TaskContext& ctx) {
            PhotoAnswer answer;
            QString sheet;
            const QByteArray photo =
                historyCall(ctx, [&] { return service->ObtenerFotoProducto(user, pass, key, sheet); });
            if (photoWanted) {
                // Empty, unrecognised or oversized data becomes the "No tiene Foto" message, which
                // is shown only after a tap.
                if (photo.isEmpty() || !isPicture(photo)) {
                    answer.message = QStringLiteral("No tiene Foto");
                } else {
                    ctx.ui([&] { messages->UpdateEspera(QStringLiteral("Desplegando Foto")); });
                    // saveFile returns the path and writes any failure text into answer.message;
                    // an empty path means no photo is shown.
                    answer.photoPath = documents->saveFile(QStringLiteral("img.jpg"), photo, &answer.message);
                }
            }
            // A sheet of only whitespace counts as no sheet.
            if (!sheet.trimmed().isEmpty()) {
                QString ignored; // the sheet shows from memory even if its copy cannot be written
                documents->saveFile(QStringLiteral("FichaPro.rtf"), sheet.toUtf8(), &ignored);
                answer.sheetHtml = technicalSheetHtml(sheet);
            }
            return answer;
        },
        [this, tapped, photoWanted](const PhotoAnswer& answer) {
            // Without a new path the previous photo stays. The revision is bumped even when the
            // file name is unchanged.
            if (photoWanted && !answer.photoPath.isEmpty()) {
                m_photo = answer.photoPath;
                ++m_photoRevision;
            }
            // Every fetch replaces the sheet, and an empty sheet hides its panel.
            m_sheetShown = !answer.sheetHtml.isEmpty();
            m_sheetHtml = answer.sheetHtml;
            emit changed();
            if (tapped && !answer.message.isEmpty())
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), answer.message, Messages::Error);
        });
}

void ProductHistoryController::CerrarHistoriaBtnClick()
{
    // Closing hides the history panel but keeps its rows.
    m_historyShown = false;
    emit changed();
}

void ProductHistoryController::CerrarFotoBtnClick()
{
    // The sheet panel closes together with the photo, but its HTML is kept until the next fetch or
    // clear.
    m_photo.clear();
    m_sheetShown = false;
    emit changed();
}

} // namespace korvel
