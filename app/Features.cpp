#include "app/Features.h"

#include "shell/Shell.h"

#include <QQmlEngine>

namespace korvel {

namespace {
constexpr auto kEngineProperty = "korvelFeatures";
}

Features::Features(Shell& shell, QObject* parent)
    : QObject(parent), m_productSearch(shell.context()), m_productFile(shell.context(), m_productSearch),
      m_clientSearch(shell.context()), m_clientFile(shell.context(), m_clientSearch), m_orderEditor(shell.context()),
      m_orderList(shell.context(), m_orderEditor), m_collection(shell.context()),
      m_invoiceHistory(shell.context()), m_inventoryCount(shell.context()), m_statistics(shell.context()),
      m_purchaseHistory(shell.context()), m_productHistory(shell.context())
{
    Navigator& nav = *shell.navigator();
    for (PageController* c : std::initializer_list<PageController*>{
             &m_productSearch, &m_productFile, &m_clientSearch, &m_clientFile, &m_orderEditor, &m_orderList,
             &m_collection, &m_invoiceHistory, &m_inventoryCount, &m_purchaseHistory})
        nav.registerController(c);
    for (PageController* c : m_statistics.controllers())
        nav.registerController(c);
    connectHandoffs(shell);
}

Features::~Features() = default;

Features* Features::create(QQmlEngine* qml, QJSEngine*)
{
    auto* features = qml ? qml->property(kEngineProperty).value<Features*>() : nullptr;
    if (features)
        QJSEngine::setObjectOwnership(features, QJSEngine::CppOwnership);
    return features;
}

void Features::attachTo(QQmlEngine& engine)
{
    engine.setProperty(kEngineProperty, QVariant::fromValue(this));
}

void Features::connectHandoffs(Shell& shell)
{
    connect(shell.login(), &Login::loggedIn, &m_productSearch, &ProductSearchController::afterLogin);
    Handoffs& handoffs = *shell.handoffs();
    Session& session = *shell.session();
    // The statistics and the purchase history read the one product filter.
    connect(&handoffs, &Handoffs::productFilterChosen, &session,
            [&session](const ProductFilter& filter, ProductPick) { session.setProductFilter(filter); });
    connect(&handoffs, &Handoffs::productPhotoRequested, &m_productHistory,
            &ProductHistoryController::DesplegarFotoBtnClick);
    connect(&handoffs, &Handoffs::technicalSheetRequested, &m_productHistory,
            &ProductHistoryController::FichaTecnicaRequested);
    connect(&handoffs, &Handoffs::clientPurchaseHistoryRequested, &m_productHistory, [this](const TProducto& product) {
        m_productHistory.CteHistoriaCompraBtnClick(product, m_orderEditor.PedidoActual().Cliente);
    });
}

} // namespace korvel
