/*
 * Moves the window between pages and keeps its title, side-menu state and toolbar state. Each
 * page's controller, registered by page index, is asked first on open, on resume, for the toolbar
 * buttons and for back, and the shared branch here runs when it declines. Module screens pass a
 * grant check from kGates before they open. Validar builds the screen state from the page, the
 * session and the scanner setting, adds the controller's part, and emits screenChanged only when
 * the result differs.
 */
#include "shell/Navigator.h"

#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/PageController.h"
#include "shell/Session.h"
#include "shell/settings/Settings.h"

namespace korvel {

using namespace Pages;

namespace {

// The grant each module screen needs and how a refusal is titled.
struct ModuleGate {
    Page page;
    Module module;
    const char* refusalTitle;
};

// A page not listed here opens without a grant check, because openModule refuses only on a
// matching gate.
constexpr ModuleGate kGates[] = {
    {TabCobranza, Module::Collections, "Acceso"},
    {TabListaPedido, Module::Orders, "Acceso"},
    {TabListaPro, Module::Products, "Acceso"},
    {TabListaCte, Module::Clients, "Acceso"},
    {TabTI, Module::InventoryCount, "Acceso"},
    {TabEstadisticaMenu, Module::Statistics, "Error"},
    {TabCompra, Module::PurchaseHistory, "Error"},
    {TabEntrega, Module::Deliveries, "Acceso"},
    {TabRevisa, Module::SaleReview, "Acceso"},
    // The tile shows with module 11, but the queue itself needs the orders module.
    {TabAuth, Module::Orders, "Acceso"},
    {TabPendientes, Module::Orders, "Acceso"},
};

} // namespace

Navigator::Navigator(Session& session, Messages& messages, Settings& settings, Handoffs& handoffs, QObject* parent)
    : QObject(parent), m_session(session), m_messages(messages), m_settings(settings), m_handoffs(handoffs)
{
    // Computed once here so that screen holds a state before the first Validar.
    m_screen = computeScreenState(m_page, m_session, m_settings.ReadBC());
}

void Navigator::registerController(PageController* controller)
{
    for (Page p : controller->pages())
        m_controllers[std::size_t(p)] = controller;
    connect(controller, &PageController::screenChanged, this, [this, controller] {
        // A controller's change matters only while its page shows.
        if (this->controller(m_page) == controller)
            Validar();
    });
}

void Navigator::setDrawerOpen(bool open)
{
    if (m_drawerOpen == open)
        return;
    m_drawerOpen = open;
    emit drawerOpenChanged();
}

void Navigator::showPage(Page page)
{
    // Opening the page already shown keeps its offline notice and its page count.
    if (page < 0 || page >= PageCount || page == m_page)
        return;
    m_page = page;
    // The offline notice of the page left goes with it.
    m_messages.pageShown();
    emit pageChanged();
}

void Navigator::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

void Navigator::open(Page page)
{
    setDrawerOpen(false);
    const QString title = pageTitle(page);
    if (!title.isEmpty())
        setTitle(title);
    // The title is set before the page shows and prepare runs after, so a controller can still
    // retitle the page.
    showPage(page);
    if (PageController* c = controller(page))
        c->prepare(page);
    Validar();
}

void Navigator::returnTo(Page page, const QString& title)
{
    if (!title.isEmpty())
        setTitle(title);
    showPage(page);
    if (PageController* c = controller(page))
        c->resume(page);
    Validar();
}

bool Navigator::openModule(Page page)
{
    for (const ModuleGate& gate : kGates) {
        if (gate.page != page)
            continue;
        if (!m_session.granted(gate.module)) {
            QString text = QStringLiteral("Usted no tiene acceso a este módulo");
            if (page == TabCompra) {
                const QString grants = m_session.modulos();
                text +=
                    QLatin1Char('>') + (grants.size() >= 8 ? QString(grants.at(7)) : QString()) + QStringLiteral("-8");
            }
            m_messages.ShowMsg(QString::fromLatin1(gate.refusalTitle), text, Messages::Error);
            return false;
        }
        break;
    }
    open(page);
    return true;
}

void Navigator::Validar()
{
    ScreenState next = computeScreenState(m_page, m_session, m_settings.ReadBC());
    if (PageController* c = controller(m_page))
        c->contribute(m_page, next);
    showBackSlot(next);
    // An unchanged state emits no screenChanged.
    if (next == m_screen)
        return;
    m_screen = next;
    emit screenChanged();
}

QString Navigator::titleOf(Page page) const
{
    // Pages with a fixed title come first. The switch covers screens that title themselves, and
    // any other page gets the current title.
    if (const QString fixed = pageTitle(page); !fixed.isEmpty())
        return fixed;
    switch (page) {
    case TabListaPro: return QStringLiteral("Productos");
    case TabListaCte: return QStringLiteral("Clientes");
    case TabPedido: return QStringLiteral("Nuevo Pedido");
    case TabPro: return QStringLiteral("Producto > Expediente");
    case TabCte: return QStringLiteral("Cliente > Expediente");
    case TabEstadistica: return QStringLiteral("Ventas del Día");
    case TabEjer: return QStringLiteral("Ejercicio Semanal");
    case TabGrafica: return QStringLiteral("Ventas por Sucursal");
    case TabPrinter: return QStringLiteral("Impresora Bluetooth");
    case TabFacturas: return QStringLiteral("Historial Facturas");
    default: return m_title;
    }
}

// ---- Toolbar and keys

void Navigator::OKBtnClick()
{
    if (PageController* c = controller(m_page))
        c->ok(m_page);
}

void Navigator::NuevoBtnClick()
{
    if (PageController* c = controller(m_page))
        c->add(m_page);
}

void Navigator::CollectBtnClick()
{
    // A page with no controller, or one whose controller declines, falls back to the product list,
    // which still passes the products grant check.
    if (PageController* c = controller(m_page); c && c->search(m_page))
        return;
    ArticulosBtnClick();
}

void Navigator::GenerarGraficaBtnClick()
{
    if (PageController* c = controller(m_page))
        c->chart(m_page);
}

void Navigator::BackBtnClick()
{
    // The scanner's state is read before the stop request is emitted, so the outcome depends on
    // whether the scanner was showing when Back came.
    const bool scanner = m_handoffs.scannerVisible();
    emit m_handoffs.stopScannerRequested();
    if (scanner)
        return; // closing the camera was all
    if (PageController* c = controller(m_page); c && c->back(m_page))
        return;
    // After the controller declines, the printer screen returns to the page it was opened from.
    // The settings screen before login returns to the start page, and any other page goes to the
    // main menu only while its back button shows.
    if (m_page == TabPrinter)
        returnTo(m_lastTab, m_lastTitle);
    else if (m_page == TabURL && !m_session.isLogged())
        returnTo(TabItem1, pageTitle(TabItem1)); // unsaved changes stay, as when leaving by the side menu
    else if (m_screen.backVisible)
        goMainMenu();
}

bool Navigator::FormKeyDown(int key)
{
    // Back and Escape are reported as consumed even when nothing follows.
    if (key != Qt::Key_Back && key != Qt::Key_Escape)
        return false;
    if (m_handoffs.scannerVisible() || (m_screen.backVisible && m_screen.backSlotWidth > 0))
        BackBtnClick();
    return true;
}

bool Navigator::FormCloseQuery() const
{
    // Closing is allowed after Salir or on the start page.
    return m_salida || m_page == TabItem1;
}

// ---- Side menu

void Navigator::MenuBtnClick()
{
    setDrawerOpen(true);
}

void Navigator::goMainMenu()
{
    setTitle(QStringLiteral("Menú Principal"));
    setDrawerOpen(false);
    showPage(TabEmpresa);
    Validar();
    emit m_handoffs.stopScannerRequested();
}

void Navigator::EmpresaBtnClick()
{
    goMainMenu();
}

void Navigator::ConfigurarBtnClick()
{
    emit m_handoffs.stopScannerRequested();
    open(TabURL);
}

void Navigator::PrinterSetupBtnClick()
{
    // Reopening from the printer screen keeps the earlier return page, rather than making the
    // printer screen return to itself.
    if (m_page != TabPrinter) {
        m_lastTab = m_page;
        m_lastTitle = m_title;
    }
    setTitle(QStringLiteral("Impresora Bluetooth"));
    open(TabPrinter);
}

void Navigator::CerrarBtnClick()
{
    setDrawerOpen(false);
    emit m_handoffs.stopScannerRequested();
    // Set before quitRequested so that FormCloseQuery allows the close that follows.
    m_salida = true;
    emit quitRequested();
}

void Navigator::MenuTileClick(int tile)
{
    // Indexed in the order of MainMenu::kTiles; a tile out of range does nothing.
    static constexpr Page kTilePages[10] = {TabCobranza,        TabListaPedido, TabListaPro, TabListaCte, TabTI,
                                            TabEstadisticaMenu, TabCompra,      TabEntrega,  TabRevisa,   TabAuth};
    if (tile >= 0 && tile < 10)
        openModule(kTilePages[tile]);
}

} // namespace korvel
