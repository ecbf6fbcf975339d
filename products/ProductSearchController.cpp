/*
 * Drives the product list page and acts as the product picker. It searches the service, falling
 * back to the offline catalogue when the server is unreachable, keeps the result in m_results and
 * mirrors it into the list model. A request arrives through pick and openList, is taken over by
 * adopt and stays current until another replaces it or the session resets. Its reply receives
 * picked and filterChosen, and its accepted signal comes back to lineAdded. Each search runs as a
 * task whose success or failure handler ends in endSearch, which clears any scan mark.
 */
#include "products/ProductSearchController.h"

#include "offline/OfflineCatalogue.h"
#include "service/Ikorvel.h"
#include "service/TransportErrors.h"
#include "shell/Documents.h"
#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/ScreenState.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "shell/settings/Settings.h"
#include "util/LenientReaders.h"

#include <QUrl>
#include <QUrlQuery>

namespace korvel {

ProductSearchController::ProductSearchController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    Session& s = m_ctx.session;
    // On a session reset, the results, UFiltro, any scan mark and the remembered client letter all
    // go. The request is replaced by a default one, which also drops the reply connection.
    connect(&s, &Session::reset, this, [this] {
        clearResults();
        m_uFiltro.clear();
        m_scanTarget = ScanTarget::None;
        m_lastClientLetter.clear();
        adopt({});
    });
}

void ProductSearchController::pick(const ProductPickRequest& request)
{
    openList(request);
}

bool ProductSearchController::openList(const ProductPickRequest& request)
{
    // m_opening is set only while openModule runs, so a prepare reached from inside that call
    // adopts this request. Afterwards it is cleared again, whether or not the module opened.
    m_opening = request;
    const bool opened = m_ctx.navigator.openModule(Pages::TabListaPro);
    m_opening.reset();
    return opened;
}

void ProductSearchController::prepare(Page)
{
    // Without a request being opened, the page is a plain look-up: a default request, priced by
    // the look-up callback when one is set.
    if (m_opening) {
        adopt(*m_opening);
    } else {
        ProductPickRequest lookup;
        if (m_lookupPricing)
            lookup.pricing = m_lookupPricing();
        adopt(lookup);
    }
    m_ctx.navigator.setTitle(m_request.title);
    emit focusFilterRequested();
}

void ProductSearchController::adopt(ProductPickRequest request)
{
    // The old connection is dropped first, so at most one reply feeds lineAdded. A request without
    // a reply leaves none.
    disconnect(m_accepted);
    m_request = std::move(request);
    if (m_request.reply)
        m_accepted = connect(m_request.reply, &ProductPickReply::accepted, this, &ProductSearchController::lineAdded);
    // The prices shown belong to the order client's letter: a client with
    // another letter empties the list.
    const OrderPricing& order = m_request.pricing;
    // Example: the list holds results priced for letter A, and a request arrives with active
    // pricing for letter B. The list is cleared and B is remembered. Inactive pricing keeps both
    // the list and the remembered letter.
    if (order.active && order.clientLetter != m_lastClientLetter) {
        m_lastClientLetter = order.clientLetter;
        clearResults();
    }
    emit captureVisibleChanged();
    emit screenChanged();
}

void ProductSearchController::resume(Page)
{
    emit focusFilterRequested();
}

bool ProductSearchController::back(Page)
{
    m_ctx.navigator.returnTo(m_request.back, pageTitle(m_request.back));
    return true;
}

bool ProductSearchController::ok(Page)
{
    const TProducto* p = selectedProduct();
    if (!m_request.okPicks() || !p)
        return true;
    // The request goes on answering until another replaces it; its page is shown again.
    const ProductPickRequest request = m_request;
    emit request.reply->filterChosen({p->ID, p->Unidad, productEntryText(*p)});
    // The copy's back page is used, so a slot of filterChosen that sets a new request does not
    // change where navigation returns.
    m_ctx.navigator.returnTo(request.back, pageTitle(request.back));
    return true;
}

void ProductSearchController::contribute(Page, ScreenState& state) const
{
    // OK is shown only for requests that pick on OK, and only while the list has at least one
    // product.
    state.okVisible = m_request.okPicks() && count() > 0;
}

void ProductSearchController::setFilterText(const QString& text)
{
    if (m_filter == text)
        return;
    m_filter = text;
    emit filterTextChanged();
}

QString ProductSearchController::filterPrompt() const
{
    // An index past m_kinds gives an empty label, since QStringList::value returns a default
    // string.
    return QStringLiteral("Buscar por ") + m_kinds.value(int(m_kind));
}

void ProductSearchController::setCurrentIndex(int index)
{
    // Any index outside -1 to count()-1 becomes -1, meaning no selection. For example, 5 in a
    // 3-row list selects nothing.
    if (index < -1 || index >= count())
        index = -1;
    if (m_current == index)
        return;
    m_current = index;
    emit currentIndexChanged();
}

bool ProductSearchController::captureVisible() const
{
    return m_request.capturesQuantity();
}

void ProductSearchController::setQuantity(const QString& text)
{
    if (m_quantity == text)
        return;
    m_quantity = text;
    emit quantityChanged();
}

const TProducto* ProductSearchController::selectedProduct() const
{
    if (m_current < 0 || m_current >= count())
        return nullptr;
    // The pointer goes into m_results, so it is valid only until the results are replaced or
    // cleared.
    return &m_results.ArrayProducto[std::size_t(m_current)];
}

void ProductSearchController::setListVisible(bool visible)
{
    if (m_listVisible == visible)
        return;
    m_listVisible = visible;
    emit listVisibleChanged();
}

void ProductSearchController::clearResults()
{
    // m_current is set directly rather than through setCurrentIndex, so currentIndexChanged is
    // emitted here unconditionally.
    m_results = {};
    m_resultsFromCatalogue = false;
    m_model.clear();
    m_current = -1;
    setOfflineNote({});
    emit currentIndexChanged();
    emit resultsChanged();
    emit screenChanged();
}

void ProductSearchController::afterLogin()
{
    // Truper is appended only once, so repeated logins keep a single entry. Re-applying the kind
    // then clears the filter without asking for focus.
    if (!m_kinds.contains(QStringLiteral("Truper"))) {
        m_kinds << QStringLiteral("Truper");
        emit searchKindsChanged();
    }
    LPTipoChange(int(m_kind), false);
}

void ProductSearchController::LPTipoChange(int index, bool byUser)
{
    // An out-of-range index falls back to Descripcion, so the kind set here indexes an entry of
    // m_kinds.
    if (index < 0 || index >= m_kinds.size())
        index = int(ProductSearchKind::Descripcion);
    m_kind = ProductSearchKind(index);
    setFilterText({});
    emit searchKindChanged();
    if (byUser)
        emit focusFilterRequested();
}

void ProductSearchController::BuscarBtnClick()
{
    // Whitespace-only text is refused here, while startSearch rejects only fully empty text.
    // Scanned codes go to startSearch directly and skip this check.
    if (m_filter.trimmed().isEmpty()) {
        m_ctx.messages.ShowMsg(QStringLiteral("Productos"), QStringLiteral("Escriba qué buscar"), Messages::Warning);
        emit focusFilterRequested();
        return;
    }
    startSearch();
}

bool ProductSearchController::startSearch()
{
    // No search starts while a task is busy or the filter is empty. codeScanned relies on the
    // false result to drop its scan mark.
    if (m_filter.isEmpty() || m_ctx.tasks.busy())
        return false;
    Search search;
    search.typed = m_filter;
    search.kind = m_kind;
    search.purpose = m_request.purpose;
    // A scan for counting and a scan for the product search both count as scanned.
    search.scanned = m_scanTarget == ScanTarget::ProductSearch || m_scanTarget == ScanTarget::CountProduct;
    // A Truper search also opens the supplier's search page with the typed word as palabra. If the
    // browser cannot be opened, the reason is shown and nothing is searched; otherwise the service
    // search below still runs.
    if (search.kind == ProductSearchKind::Truper) {
        QUrl page(QString::fromLatin1(kSupplierHost) + QStringLiteral("/CatVigente/buscador.php"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("palabra"), search.typed);
        page.setQuery(query);
        QString why;
        if (!m_ctx.documents.actions().openInBrowser(page.toString(), &why)) {
            m_ctx.messages.ShowMsg(QStringLiteral("Error"), why, Messages::Error);
            return false;
        }
    }
    const bool byKey = isKeySearch(search.kind);
    // The service filter is the typed text behind a prefix: # for Modelo and Truper, @ for the
    // other kinds. For example, 123 typed as Modelo is sent as #123.
    const QString filtro =
        (search.kind == ProductSearchKind::Modelo || search.kind == ProductSearchKind::Truper ? QStringLiteral("#")
                                                                                              : QStringLiteral("@"))
        + search.typed;
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    Ikorvel& service = m_ctx.service;
    Messages& messages = m_ctx.messages;
    // Without the server the same kind of search is asked of the catalogue.
    const OfflineCatalogue* catalogue = m_catalogue;
    const QString owner = catalogueOwner(service.descriptionUrl(), m_ctx.session.companyName(), user);
    // The catalogue matches by key for key kinds and by description for Descripcion. Every other
    // kind matches by model.
    const ProductMatch match = byKey                    ? ProductMatch::Key
        : search.kind == ProductSearchKind::Descripcion ? ProductMatch::Description
                                                        : ProductMatch::Model;
    struct Found {
        TListaProducto list;
        QString offlineNote;
    };

    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.title = QStringLiteral("Error");
    plan.dialogMessage = QStringLiteral("Buscar");
    plan.waitMessage = QStringLiteral("Buscando, espere");
    plan.noticeWhenUnreachable = false; // answered by the catalogue, or said in a box
    const bool started = m_ctx.tasks.run(
        plan,
        [=, &service, &messages](TaskContext& ctx) {
            Found found;
            try {
                found.list = byKey ? service.ListaProducto_ConsultaXClave(user, pass, filtro)
                                   : service.ListaProducto_Consulta(user, pass, filtro);
            } catch (const ServiceError& e) {
                // Only an unreachable server with a catalogue set turns to the catalogue. Any
                // other error, or no catalogue result for this owner, rethrows the original error
                // to the failure handler.
                if (!catalogue || !serverUnreachable(e))
                    throw;
                auto offline = catalogue->products(owner, match, search.typed);
                if (!offline)
                    throw;
                found.list = std::move(offline->list);
                // A non-empty note is what later makes fillList mark the list as coming from the
                // catalogue.
                found.offlineNote = offlineNotice(offline->downloadedAt);
            }
            ctx.ui([&] { messages.UpdateEspera(QStringLiteral("Generando Listado")); });
            return found;
        },
        [this, search](Found result) {
            TListaProducto& found = result.list;
            const bool any = !found.ArrayProducto.empty();
            // The offline note is replaced even when nothing was found.
            setFilterText({});
            setOfflineNote(result.offlineNote);
            if (any) {
                fillList(search, std::move(found), !result.offlineNote.isEmpty());
            } else {
                // The previous list stays; the text goes back to be corrected.
                setFilterText(search.typed);
                m_ctx.messages.ShowMsg(QStringLiteral("Productos"), QStringLiteral("No se encontraron productos"),
                                       Messages::Warning);
            }
            endSearch(search, any);
        },
        [this, search](const QString&) {
            setFilterText(search.typed);
            endSearch(search, false);
        });
    // UFiltro and the hidden list change only when a task has started. endSearch shows the list
    // again.
    if (started) {
        m_uFiltro = search.typed.toUpper();
        setListVisible(false);
    }
    return started;
}

void ProductSearchController::fillList(const Search& search, TListaProducto&& products, bool fromCatalogue)
{
    m_results = std::move(products);
    m_resultsFromCatalogue = fromCatalogue;
    m_listedKind = search.kind;
    m_model.fill(m_results, search.kind, m_uFiltro, pricingContext(m_ctx.session, m_request.pricing));
    // m_current is reset before resultsChanged, so no stale index points past the new list. Then a
    // lone result is selected: one product gives index 0, three give -1.
    m_current = -1;
    emit resultsChanged();
    setCurrentIndex(count() == 1 ? 0 : -1);
    emit focusListRequested();
    const bool byKey = isKeySearch(search.kind);
    if (byKey) {
        emit focusFilterRequested();
        emit hideKeyboardRequested();
    }
    // A single key match is added at once for a counted line, or for other purposes when SwitchIN
    // is set. add still refuses requests that do not capture a quantity.
    if (count() == 1 && byKey) {
        if (search.purpose == ProductPickPurpose::CountLine) {
            add(0, nullptr);
        } else if (m_ctx.settings.SwitchIN()) {
            SelProductoBtnClick();
            emit focusFilterRequested();
        }
    }
    emit screenChanged();
}

void ProductSearchController::setOfflineNote(const QString& note)
{
    if (m_offlineNote == note)
        return;
    m_offlineNote = note;
    emit offlineNoteChanged();
}

void ProductSearchController::endSearch(const Search& search, bool found)
{
    setListVisible(true);
    emit searched();
    if (found) {
        // The product file of the first row opens only after a successful scan aimed at the
        // product search, while the list page is still shown.
        if (search.scanned && m_scanTarget == ScanTarget::ProductSearch && count() > 0
            && m_ctx.navigator.page() == Pages::TabListaPro) {
            setCurrentIndex(0);
            MasBtnClick(0);
        }
    }
    m_scanTarget = ScanTarget::None;
}

void ProductSearchController::SelProductoBtnClick()
{
    add(0, nullptr);
}

void ProductSearchController::addFromProductFile(const FileLineInput& input, const QString& quantityText)
{
    setQuantity(quantityText);
    add(input.unitLevel, &input);
}

void ProductSearchController::add(int requestedUnit, const FileLineInput* fileInput)
{
    // A copy: the reply may bring another request before this one returns.
    const ProductPickRequest request = m_request;
    const bool orderLine = request.purpose == ProductPickPurpose::OrderLine;
    // Requests that capture no quantity add nothing, and an order line also needs active pricing.
    if (!request.capturesQuantity() || (orderLine && !request.pricing.active))
        return;
    const TProducto* p = selectedProduct();
    if (!p) {
        m_ctx.messages.ShowMsg(QStringLiteral("Error"), QStringLiteral("Debe seleccionar un Producto"),
                               Messages::Error);
        return;
    }

    // `UFiltro` of the line; it becomes the list's only when the line is taken.
    QString uFiltro = m_uFiltro;
    // A product file button files the line under unit 1's product ID or under Barcode2 to Barcode5
    // for units 2 to 5. For example, unitLevel 3 takes Barcode3, and a level outside 1 to 5 gives
    // empty text.
    if (fileInput)
        uFiltro = fileInput->unitLevel == 1
            ? p->ID
            : QStringList{p->Barcode2, p->Barcode3, p->Barcode4, p->Barcode5}.value(fileInput->unitLevel - 2);
    uFiltro = uFiltro.toUpper();
    const QString* barcodes[] = {&p->Barcode2, &p->Barcode3, &p->Barcode4, &p->Barcode5};
    int unit = 1;
    // The unit is the first of 2 to 5 that was requested or whose non-blank barcode equals
    // UFiltro, ignoring case; otherwise it is 1. For example, a search for Barcode4's code with
    // requestedUnit 0 gives unit 4.
    for (int k = 2; k <= 5; ++k) {
        const QString& code = *barcodes[k - 2];
        if (requestedUnit == k || (!code.trimmed().isEmpty() && uFiltro == code.toUpper())) {
            unit = k;
            break;
        }
    }

    PickedProduct pick;
    pick.product = *p;
    pick.unitLevel = unit;
    pick.requestedUnit = requestedUnit;
    pick.quantity = readAmount(m_quantity);
    pick.fromProductFile = fileInput != nullptr;
    pick.uFiltro = uFiltro;
    if (orderLine) {
        LinePriceInput in;
        in.unitLevel = unit;
        in.fromProductFile = fileInput != nullptr;
        if (fileInput) {
            in.letter = fileInput->letter;
            in.typedPrice = fileInput->typedPrice;
            in.agreedPrice = fileInput->agreedPrice;
        }
        const LinePrice price = newLinePrice(*p, in, pricingContext(m_ctx.session, request.pricing));
        pick.price = price.precio;
        pick.agreedPrice = price.precioPacto;
        pick.reqAuth = price.reqAuth;
        // The price counts as from the catalogue only when the list came from it and the price was
        // not typed.
        pick.priceFromCatalogue = m_resultsFromCatalogue && !price.typed;
        // Only a one-character letter is kept, so a selector value such as Default is not.
        if (in.fromProductFile && in.letter.size() == 1)
            pick.priceLetter = in.letter;
    }
    // The requester decides; a line it takes comes back as `accepted`.
    emit request.reply->picked(pick);
}

void ProductSearchController::lineAdded(const PickedProduct& line)
{
    m_uFiltro = line.uFiltro;
    // The quantity returns to 1 for the next line. The page then goes back to the list for a
    // product-file line, or to the requester when SwitchAC is set; otherwise the selection moves
    // to the next product.
    setQuantity(QStringLiteral("1"));
    Navigator& nav = m_ctx.navigator;
    if (line.fromProductFile) {
        nav.returnTo(Pages::TabListaPro, m_request.title);
    } else if (m_ctx.settings.SwitchAC()) {
        nav.returnTo(m_request.back, pageTitle(m_request.back));
    } else {
        step(1);
    }
    emit lineAccepted();
}

bool ProductSearchController::step(int delta)
{
    if (count() == 0)
        return false;
    // Clamping keeps stepping past either end on the end row, which returns false. From no
    // selection (-1), step(1) selects row 0.
    const int next = std::clamp(m_current + delta, 0, count() - 1);
    if (next == m_current)
        return false;
    setCurrentIndex(next);
    return true;
}

void ProductSearchController::ImprimirBtnClick()
{
    // The label's unit comes from listedUnit, using the product and the last search's UFiltro.
    if (const TProducto* p = selectedProduct())
        emit m_ctx.handoffs.printProductLabel(*p, listedUnit(*p, m_uFiltro));
    else
        m_ctx.messages.ShowMsg(QStringLiteral("Imprimir"), QStringLiteral("Seleccione un Producto"), Messages::Warning);
}

void ProductSearchController::GuardarPedidoBtnClick()
{
    emit m_ctx.handoffs.saveDraftRequested();
}

void ProductSearchController::ScanPROBtnClick()
{
    emit hideKeyboardRequested();
    // The kind switches to ClaveAlpha before the scanner starts, so the decoded code is searched
    // by key.
    LPTipoChange(int(ProductSearchKind::ClaveAlpha), false);
    emit m_ctx.handoffs.scanRequested(ScanTarget::ProductSearch);
}

void ProductSearchController::codeScanned(ScanTarget target, const QString& text)
{
    // Codes meant for other targets are ignored.
    if (target != ScanTarget::ProductSearch && target != ScanTarget::CountProduct)
        return;
    if (m_kind != ProductSearchKind::ClaveAlpha)
        LPTipoChange(int(ProductSearchKind::ClaveAlpha), false);
    setFilterText(text);
    // From the product file the list opens again for the same request.
    if (m_ctx.navigator.page() != Pages::TabListaPro && !openList(m_request))
        return;
    m_scanTarget = target;
    // The mark lasts until the search ends; a search that does not start leaves none behind.
    if (!startSearch())
        m_scanTarget = ScanTarget::None;
    setFilterText(text);
    emit hideKeyboardRequested();
}

void ProductSearchController::MasBtnClick(int row)
{
    // An out-of-range row clears the selection, so no product file opens.
    setCurrentIndex(row);
    if (selectedProduct())
        m_ctx.navigator.open(Pages::TabPro);
}

} // namespace korvel
