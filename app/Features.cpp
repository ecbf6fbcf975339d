/*
 * Builds every feature controller from the shell's context, registers the page controllers with
 * the navigator, and wires the controllers together. Requests from the shell's hand-offs go to the
 * controller that serves them, and sign-in and sign-out reach the catalogue, printer, product
 * search and outbox worker. The engine property set by attachTo is what the QML singleton factory
 * returns, so QML and C++ share this one instance.
 */
#include "app/Features.h"

#include "app/CameraOnDemand.h"
#include "app/LivePriceCheck.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Shell.h"

#include <QQmlEngine>

namespace korvel {

namespace {
// The key under which attachTo stores this object on the engine and create reads it back; both
// must use the same name.
constexpr auto kEngineProperty = "korvelFeatures";
}

// Members are built in the header's declaration order, which is why the references passed here are
// ready: m_productSearch before m_productFile, m_orderEditor before m_orderList and m_outbox,
// m_outboxWorker before all. The delivery's user callback asks the login each time it runs rather
// than capturing a user now. m_outboxWorker and m_catalogue each get their own
// LocalDatabase::inFolder result for the same documents root.
Features::Features(Shell& shell, QObject* parent)
    : QObject(parent), m_outboxWorker(LocalDatabase::inFolder(shell.context().documents.root())),
      m_productSearch(shell.context()), m_productFile(shell.context(), m_productSearch),
      m_clientSearch(shell.context()), m_clientFile(shell.context(), m_clientSearch), m_orderEditor(shell.context()),
      m_orderList(shell.context(), m_orderEditor), m_collection(shell.context()), m_invoiceHistory(shell.context()),
      m_inventoryCount(shell.context()),
      m_delivery(shell.context(), platformPositionSensor(), [login = shell.login()] { return login->start()->user(); }),
      m_saleReview(shell.context()), m_priceAuthorization(shell.context()), m_printer(shell.context(), *shell.login()),
      m_clientReports(shell.context()), m_scanner(shell.context(), std::make_unique<CameraOnDemand>(&platformCamera)),
      m_statistics(shell.context()), m_purchaseHistory(shell.context()), m_productHistory(shell.context()),
      m_catalogue(shell.context(), LocalDatabase::inFolder(shell.context().documents.root())),
      m_outbox(shell.context(), m_orderEditor, m_outboxWorker)
{
    Navigator& nav = *shell.navigator();
    // Fifteen controllers are registered here; m_clientReports, m_scanner, m_productHistory and
    // m_catalogue are not, and the statistics screens add their own list next.
    for (PageController* c : std::initializer_list<PageController*>{
             &m_productSearch, &m_productFile, &m_clientSearch, &m_clientFile, &m_orderEditor, &m_orderList,
             &m_collection, &m_invoiceHistory, &m_inventoryCount, &m_delivery, &m_saleReview, &m_priceAuthorization,
             &m_printer, &m_purchaseHistory, &m_outbox})
        nav.registerController(c);
    for (PageController* c : m_statistics.controllers())
        nav.registerController(c);
    connectHandoffs(shell);
    // Both searches get a pointer to the catalogue held inside m_catalogue for their offline
    // answers.
    m_productSearch.setCatalogue(&m_catalogue.catalogue());
    m_clientSearch.setCatalogue(&m_catalogue.catalogue());
    // A catalogue update asked for through the hand-offs is handled by m_catalogue directly, with
    // no page in between.
    connect(shell.handoffs(), &Handoffs::catalogueUpdateRequested, &m_catalogue,
            &CatalogueController::ActualizarCatalogoBtnClick);
    connect(shell.login(), &Login::loggedIn, &m_catalogue, &CatalogueController::afterLogin);
    connectOutbox(shell);
}

Features::~Features() = default;

Features* Features::create(QQmlEngine* qml, QJSEngine*)
{
    // Returns the instance attachTo stored, or null when there is no engine or nothing was stored;
    // no new object is ever made here.
    auto* features = qml ? qml->property(kEngineProperty).value<Features*>() : nullptr;
    // C++ ownership keeps the QML engine from deleting an object that Application owns through a
    // unique_ptr.
    if (features)
        QJSEngine::setObjectOwnership(features, QJSEngine::CppOwnership);
    return features;
}

void Features::attachTo(QQmlEngine& engine)
{
    // Must run before QML first reads the Features singleton; Application calls it in its
    // constructor, before Main.qml is loaded.
    engine.setProperty(kEngineProperty, QVariant::fromValue(this));
}

void Features::connectOutbox(Shell& shell)
{
    // The editor hands orders to the worker and the list shows the outbox's kept orders, so every
    // entries change of the worker refreshes the list.
    m_orderEditor.setOutbox(&m_outboxWorker);
    m_orderList.setOutboxOrders(&m_outbox.keptOrders());
    connect(&m_outboxWorker, &OutboxWorker::entriesChanged, &m_orderList, [this] { m_orderList.outboxChanged(); });
    // Signing in starts the sends of that user's waiting orders; signing out stops them.
    connect(shell.login(), &Login::loggedIn, &m_outboxWorker, [this, &shell] {
        const Session& s = *shell.session();
        const QUrl endpoint = shell.service().endpoint();
        // Before the worker starts: nothing priced from the catalogue leaves unchecked.
        const PriceCheck check = livePriceCheck(s);
        // The same check, built from this session's copies, goes to both the editor and the
        // worker.
        m_orderEditor.setPriceCheck(check);
        m_outboxWorker.setPriceCheck(check);
        m_outboxWorker.signIn({s.user(), s.pass(), s.nuUser()}, endpoint, shell.service().serverAddress());
    });
    connect(shell.login(), &Login::loggedOut, &m_outboxWorker, [this] { m_outboxWorker.signOut(); });
    // Started after all of its connections are made.
    m_outboxWorker.start();
}

void Features::connectHandoffs(Shell& shell)
{
    Handoffs& handoffs = *shell.handoffs();
    // Picks: the requests reach the pickers, which answer on each request's own reply.
    connect(&handoffs, &Handoffs::productPickRequested, &m_productSearch, &ProductSearchController::pick);
    connect(&handoffs, &Handoffs::clientPickRequested, &m_clientSearch, &ClientSearchController::pick);
    // A plain look-up shows the prices of the order in progress.
    m_productSearch.setLookupPricing([this] { return m_orderEditor.pricing(); });
    connect(shell.messages(), &Messages::currencyChosen, &m_collection, &CollectionController::MonedaElegida);
    connect(&handoffs, &Handoffs::clientHistoryRequested, &m_invoiceHistory, &InvoiceHistoryController::showHistory);
    connect(&handoffs, &Handoffs::invoicedOrderTicketRequested, &m_invoiceHistory,
            &InvoiceHistoryController::ImprimirPedidoProcesadoBtnClick);
    connect(&m_invoiceHistory, &InvoiceHistoryController::historyLoaded, &m_collection,
            &CollectionController::closePaymentPanel);
    connect(shell.login(), &Login::loggedIn, &m_productSearch, &ProductSearchController::afterLogin);
    // Every scanned code is delivered to all four of these controllers, in connection order.
    connect(&handoffs, &Handoffs::codeScanned, &m_productSearch, &ProductSearchController::codeScanned);
    connect(&handoffs, &Handoffs::codeScanned, &m_clientSearch, &ClientSearchController::codeScanned);
    connect(&handoffs, &Handoffs::codeScanned, &m_delivery, &DeliveryController::codeScanned);
    connect(&handoffs, &Handoffs::codeScanned, &m_saleReview, &SaleReviewController::codeScanned);
    // The print requests belong to m_printer; the four print hand-offs go straight to them.
    printing::PrintRequests* print = m_printer.requests();
    connect(&handoffs, &Handoffs::printOrderTicket, print, &printing::PrintRequests::printOrderTicket);
    connect(&handoffs, &Handoffs::printPaymentReceipt, print, &printing::PrintRequests::printPaymentReceipt);
    connect(&handoffs, &Handoffs::printFiscalTicket, print, &printing::PrintRequests::printFiscalTicket);
    connect(&handoffs, &Handoffs::printProductLabel, print, &printing::PrintRequests::printProductLabel);
    // The stored printer choices, and the auto-connect when its switch is on.
    connect(shell.login(), &Login::loggedIn, &m_printer, &printing::PrinterController::loggedIn);
    connect(shell.login(), &Login::loggedOut, &m_printer, &printing::PrinterController::loggedOut);
    connect(&handoffs, &Handoffs::saveDraftRequested, &m_orderEditor, &OrderEditorController::SavePedidoThread);
    connect(&handoffs, &Handoffs::clientReportRequested, &m_clientReports, &ClientReports::requestReport);
    connect(&handoffs, &Handoffs::clientMapRequested, &m_clientReports, &ClientReports::showOnMap);
    connect(&handoffs, &Handoffs::clientCallRequested, &m_clientReports, &ClientReports::call);
    connect(&handoffs, &Handoffs::productPhotoRequested, &m_productHistory,
            &ProductHistoryController::DesplegarFotoBtnClick);
    connect(&handoffs, &Handoffs::technicalSheetRequested, &m_productHistory,
            &ProductHistoryController::FichaTecnicaRequested);
    // The purchase history also needs the client of the order in the editor, read when the request
    // arrives, so a lambda adds it to the product.
    connect(&handoffs, &Handoffs::clientPurchaseHistoryRequested, &m_productHistory, [this](const TProducto& product) {
        m_productHistory.CteHistoriaCompraBtnClick(product, m_orderEditor.PedidoActual().Cliente);
    });
}

} // namespace korvel
