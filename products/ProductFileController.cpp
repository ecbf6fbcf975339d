/*
 * Drives the product file page over the search controller's selected product. open resets the
 * agreed price, photo and letter choices, then fills the view at "Default". fill rebuilds m_view
 * from LlenarExpedientePro with the session's pricing context and pushes its rows into m_units.
 * Quantity, agreed-price, letter and price edits patch m_view and m_units together, so both hold
 * the same rows. The stock query and the photo download run through the task runner, with their
 * results applied back here; add, print, scan and previous/next go to the search controller.
 */
#include "products/ProductFileController.h"

#include "products/ProductSearchController.h"
#include "service/Ikorvel.h"
#include "service/Transport.h"
#include "shell/Documents.h"
#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "shell/settings/Settings.h"
#include "util/Formatting.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrlQuery>

namespace korvel {

namespace {

// Sentinel results of Producto_Existencia, reported by the stock result handler as "not found" and
// "no access" instead of being shown as stock.
constexpr double kNotFound = -999999;
constexpr double kNoAccess = -888888;
// 8 << 20 is 8 MiB, the cap on the downloaded answer; 4096 pixels is the largest width or height
// accepted.
constexpr qint64 kMaxPhotoBytes = 8 << 20;
constexpr int kMaxPhotoSide = 4096;

// The bytes are a picture of a sane size (a broken or huge one is refused).
bool isUsablePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // size() comes from the image header, so an oversized picture is refused before read() decodes
    // it; an unknown format fails canRead().
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.width() > kMaxPhotoSide || size.height() > kMaxPhotoSide)
        return false;
    return !reader.read().isNull();
}

} // namespace

ProductFileController::ProductFileController(const PageContext& context, ProductSearchController& search,
                                             QObject* parent)
    : PageController(parent), m_ctx(context), m_search(search), m_web(std::make_unique<HttpTransport>())
{
    // A new search returns the letter selector to "Default".
    connect(&m_search, &ProductSearchController::searched, this, [this] {
        m_letterIndex = 0;
        emit lettersChanged();
    });
    // After a line is added, the quantity returns to 1 and the agreed price empties. Clearing the
    // agreed text does not restore the prices it overwrote, because applyAgreedPrice ignores
    // amounts of 0 or less. So the view is rebuilt at the letter still selected; an out-of-range
    // index gives an empty letter, which prices like "Default".
    connect(&m_search, &ProductSearchController::lineAccepted, this, [this] {
        setQuantity(QStringLiteral("1"));
        setAgreedPrice({});
        if (m_search.selectedProduct())
            fill(m_letters.value(m_letterIndex));
    });
}

void ProductFileController::prepare(Page)
{
    m_ctx.navigator.setTitle(QStringLiteral("Producto > Expediente"));
    open();
}

bool ProductFileController::back(Page)
{
    m_ctx.navigator.returnTo(Pages::TabListaPro, m_search.request().title);
    return true;
}

void ProductFileController::open()
{
    const TProducto* p = m_search.selectedProduct();
    if (!p)
        return;
    setAgreedPrice({});
    // The previous product's photo is dropped at once, so it never shows beside this product while
    // the new one loads.
    if (!m_photo.isEmpty()) {
        m_photo.clear();
        emit photoChanged();
    }
    // The choices depend on this product's prices, so they are rebuilt for each product and the
    // selector returns to "Default".
    m_letters = letterChoices(*p, m_ctx.session.nivelPrecios());
    m_letterIndex = 0;
    emit lettersChanged();
    fill(QStringLiteral("Default"));
    // With ImageExp on, the photo is fetched from URL_PHOTO when the company has one; otherwise
    // the photo handoff is asked, with false where the picture button passes true.
    if (m_ctx.settings.ImageExp()) {
        if (!m_ctx.session.empresa().URL_PHOTO.isEmpty())
            loadPhotoFromWeb(p->ID);
        else
            emit m_ctx.handoffs.productPhotoRequested(*p, false);
    }
    m_ctx.navigator.Validar();
}

void ProductFileController::fill(const QString& letter)
{
    const TProducto* p = m_search.selectedProduct();
    if (!p)
        return;
    // The pricing context is built again on every fill, so the session's letters and options and
    // the current order's pricing are read at that moment.
    m_view = LlenarExpedientePro(*p, letter, pricingContext(m_ctx.session, m_search.request().pricing),
                                 m_search.captureVisible(), m_quantity);
    m_units.setRows(m_view.units);
    emit viewChanged();
}

QStringList ProductFileController::captions() const
{
    return {m_ctx.session.proTitulo(1), m_ctx.session.proTitulo(2), m_ctx.session.proTitulo(3)};
}

void ProductFileController::setQuantity(const QString& text)
{
    // Equal text returns without a signal. Only the add texts change; prices are not recomputed.
    if (m_quantity == text)
        return;
    m_quantity = text;
    applyQuantity(m_view, text);
    m_units.setRows(m_view.units);
    emit quantityChanged();
}

void ProductFileController::setAgreedPrice(const QString& text)
{
    if (m_agreed == text)
        return;
    m_agreed = text;
    // Without a selected product, only the text is stored.
    if (const TProducto* p = m_search.selectedProduct()) {
        applyAgreedPrice(m_view, *p, text);
        m_units.setRows(m_view.units);
    }
    emit agreedPriceChanged();
}

void ProductFileController::LetraChange(int index)
{
    // An index outside the choices is ignored.
    if (index < 0 || index >= m_letters.size())
        return;
    m_letterIndex = index;
    emit lettersChanged();
    fill(m_letters.at(index));
}

void ProductFileController::EditPGChange(int unit, const QString& text)
{
    m_units.setPrice(unit - 1, text);
    // m_view gets the typed price as well, so a later setRows from the quantity or the agreed
    // price keeps it instead of restoring the computed one.
    if (unit >= 1 && unit <= 5)
        m_view.units[std::size_t(unit - 1)].price = text;
}

void ProductFileController::AddBtnClick(int unit)
{
    // Adding works only while lines are captured and only for units 1 to 5. The line takes the
    // price as the row shows it, typed or computed, with the selected letter and the agreed text.
    if (unit < 1 || unit > 5 || !m_view.captureVisible)
        return;
    const UnitRow& row = m_units.rows()[std::size_t(unit - 1)];
    m_ctx.messages.ShowMsg(QStringLiteral("Agregado"),
                           QStringLiteral("Se agrego exitosamente ") + m_quantity + QLatin1Char(' ') + row.label,
                           Messages::Success);
    m_search.addFromProductFile({unit, m_letters.value(m_letterIndex), row.price, m_agreed}, m_quantity);
}

void ProductFileController::AnteriorBtnClick()
{
    // step reports whether another product became selected; only then is the file reopened for it.
    if (m_search.step(-1))
        open();
}

void ProductFileController::SiguienteBtnClick()
{
    if (m_search.step(1))
        open();
}

void ProductFileController::ExistenciaBtnClick()
{
    const TProducto* p = m_search.selectedProduct();
    // One query at a time: while the task runner is busy, the click is ignored.
    if (!p || m_ctx.tasks.busy())
        return;
    struct Stock {
        double result = 0, expediente = 0, pos = 0, pedidos = 0, saldo = 0;
    };
    // Everything the worker needs is copied here, so the task reads only its captures and the
    // service it holds by reference.
    const QString user = m_ctx.session.user(), pass = m_ctx.session.pass(), id = m_view.clave;
    const int almacen = m_ctx.session.nuAlmacen();
    const QString unit = p->Unidad;
    Ikorvel& service = m_ctx.service;
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.title = QStringLiteral("Error");
    plan.dialogMessage = QStringLiteral("Consultando Existencia");
    m_ctx.tasks.run(
        plan,
        [=, &service](TaskContext& ctx) {
            Stock s;
            try {
                s.result = service.Producto_Existencia(user, pass, id, almacen, true, false, true, s.expediente, s.pos,
                                                       s.pedidos, s.saldo);
            } catch (const ServiceError& e) {
                // The server's last error is fetched for the message, and it stays empty if that
                // call also fails. The original error is then rethrown, so the task ends as failed
                // with that text.
                QString explanation;
                try {
                    explanation = service.UltimoError();
                } catch (const ServiceError&) {}
                ctx.setError(QStringLiteral("Ultimo Error: ") + explanation + QStringLiteral(", ") + e.message());
                throw;
            }
            return s;
        },
        [this, unit, almacen](Stock s) {
            Messages& m = m_ctx.messages;
            // Sentinel results stop here and leave the stock field unchanged.
            if (s.result == kNotFound) {
                m.ShowMsg(QStringLiteral("Error"), QStringLiteral("No se encontro el producto"), Messages::Error);
                return;
            }
            if (s.result == kNoAccess) {
                m.ShowMsg(QStringLiteral("Error"), QStringLiteral("No se tiene acceso"), Messages::Error);
                return;
            }
            // Otherwise the file's stock field takes the balance with unit 1's name, e.g. a saldo
            // of 1234.5 with "PZA" shows as 1,234.50 PZA.
            m_view.existencia = moneyText(s.saldo) + QLatin1Char(' ') + unit;
            emit viewChanged();
            m.ShowMsg(
                QStringLiteral("Existencia"),
                QStringLiteral("Expediente %1: %2\nVentas en POS: %3\nPedidos En Proceso: %4\n\nSaldo Existencia: %5")
                    .arg(almacen)
                    .arg(moneyText(s.expediente), moneyText(s.pos), moneyText(s.pedidos), moneyText(s.saldo)),
                Messages::Success);
        });
}

void ProductFileController::FichaBtnClick()
{
    const TProducto* p = m_search.selectedProduct();
    if (!p)
        return;
    // A key that does not reduce to a whole number gives 0, and nothing opens. E.g. code 12345
    // opens kSupplierHost + /ficha_merca/index.php?codigo=12345.
    const int code = supplierSheetCode(*p);
    if (code == 0)
        return;
    QUrl page(QString::fromLatin1(kSupplierHost) + QStringLiteral("/ficha_merca/index.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("codigo"), QString::number(code));
    page.setQuery(query);
    QString why;
    // When the browser cannot be opened, the reason reported by the document actions is shown as
    // an error.
    if (!m_ctx.documents.actions().openInBrowser(page.toString(), &why))
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), why, Messages::Error);
}

void ProductFileController::ImprimirBtnClick()
{
    m_search.ImprimirBtnClick();
}

void ProductFileController::ScanBtnClick()
{
    m_search.ScanPROBtnClick();
}

void ProductFileController::DesplegarFotoBtnClick()
{
    if (const TProducto* p = m_search.selectedProduct())
        emit m_ctx.handoffs.productPhotoRequested(*p, true);
}

void ProductFileController::CteHistoriaCompraBtnClick()
{
    const TProducto* p = m_search.selectedProduct();
    // The history is asked for only when the view offers it, which requires an order client.
    if (p && m_view.historyVisible)
        emit m_ctx.handoffs.clientPurchaseHistoryRequested(*p);
}

// `LoadImgFromURL`: the company's photo of the product, fetched quietly off
// the user-interface thread; a missing, broken or huge picture leaves the
// circle shown.
void ProductFileController::loadPhotoFromWeb(const QString& key)
{
    const QUrl url(m_ctx.session.empresa().URL_PHOTO + key + QStringLiteral(".jpg"));
    // Only an http or https URL built from URL_PHOTO + key + ".jpg" is fetched.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return;
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    // The task is neither exclusive nor reporting, so the download blocks no other task and its
    // failures stay silent.
    plan.exclusive = false;
    plan.showsError = false;
    const QString shownKey = key;
    m_ctx.tasks.run(
        plan,
        [url, &web = *m_web](TaskContext&) {
            HttpRequest get;
            get.url = url;
            // 15 s connect and receive timeouts, 30 s overall, and an answer of at most 8 MiB.
            get.limits.connectTimeoutMs = 15000;
            get.limits.receiveTimeoutMs = 15000;
            get.limits.deadlineMs = 30000;
            get.limits.maxAnswerBytes = kMaxPhotoBytes;
            const HttpReply reply = web.send(get, CancelToken());
            // Anything but a 200 answer holding a usable picture becomes an empty array, which the
            // result side ignores.
            return reply.status == 200 && isUsablePicture(reply.body) ? reply.body : QByteArray();
        },
        [this, shownKey](QByteArray picture) {
            const TProducto* p = m_search.selectedProduct();
            // The user may have moved to another product while the picture loaded, so it is kept
            // only if the selected key is still the one fetched.
            if (picture.isEmpty() || !p || p->ID != shownKey)
                return;
            QString why;
            // Every picture is saved under the same name, img.jpg; a failed save leaves the photo
            // unset.
            const QString path = m_ctx.documents.saveFile(QStringLiteral("img.jpg"), picture, &why);
            if (path.isEmpty())
                return;
            QUrl file = QUrl::fromLocalFile(path);
            // The revision query makes each new photo URL differ from the last one, so the view
            // does not keep an earlier picture of the same file.
            file.setQuery(QStringLiteral("r=%1").arg(++m_photoRevision));
            m_photo = file;
            emit photoChanged();
        });
}

// Defined here, where HttpTransport is a complete type, as destroying the unique_ptr member
// requires.
ProductFileController::~ProductFileController() = default;

} // namespace korvel
