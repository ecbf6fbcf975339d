#pragma once
// Which page the window shows, its toolbar title, the side menu, and the
// moves every page shares: opening a module screen (with its grant check),
// the toolbar buttons, the back key and the side-menu entries. Each page has
// a controller (PageController) that the navigator asks first; what the
// controller leaves unhandled takes the common branch. Every move ends with
// the common refresh (`Validar`).

#include "shell/Codes.h"
#include "shell/MainMenu.h"
#include "shell/Pages.h"
#include "shell/ScreenState.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace korvel {

class Handoffs;
class Messages;
class PageController;
class Session;
class Settings;

class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the shell")

    Q_PROPERTY(int page READ pageIndex NOTIFY pageChanged)
    Q_PROPERTY(QString pageName READ pageName NOTIFY pageChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool drawerOpen READ drawerOpen WRITE setDrawerOpen NOTIFY drawerOpenChanged)
    Q_PROPERTY(korvel::ScreenState screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(korvel::MainMenu* menu READ menu CONSTANT)

public:
    Navigator(Session& session, Messages& messages, Settings& settings, Handoffs& handoffs, QObject* parent = nullptr);

    // The controller answers for the pages it names from now on.
    void registerController(PageController* controller);
    PageController* controller(Page page) const { return m_controllers[std::size_t(page)]; }

    Page page() const { return m_page; }
    int pageIndex() const { return int(m_page); }
    QString pageName() const { return pageObjectName(m_page); }
    QString title() const { return m_title; }
    bool drawerOpen() const { return m_drawerOpen; }
    void setDrawerOpen(bool open);
    const ScreenState& screen() const { return m_screen; }
    MainMenu* menu() { return &m_menu; }
    bool salida() const { return m_salida; }

    // Moves without any check or preparation.
    void showPage(Page page);
    void setTitle(const QString& title);

    // Opens a page: closes the side menu, sets the page's title (its
    // controller may set another one), shows it, lets its controller prepare
    // it, then `Validar`.
    void open(Page page);
    // Shows a page again after a back move: the title (when given), the
    // page, its controller's resume, `Validar`.
    void returnTo(Page page, const QString& title = {});
    // Opens a module screen after its grant check; false (and the "Acceso"
    // message) when the module is not granted.
    bool openModule(Page page);

    // The common refresh.
    Q_INVOKABLE void Validar();

    // Toolbar and keys
    Q_INVOKABLE void OKBtnClick();
    Q_INVOKABLE void NuevoBtnClick();
    // The search button: the page's controller asks for the product it needs;
    // a page that needs none opens the product list for a plain look-up.
    Q_INVOKABLE void CollectBtnClick();
    Q_INVOKABLE void GenerarGraficaBtnClick();
    Q_INVOKABLE void BackBtnClick();
    Q_INVOKABLE bool FormKeyDown(int key); // true when the key was consumed
    Q_INVOKABLE bool FormCloseQuery() const;

    // Side menu
    Q_INVOKABLE void MenuBtnClick();
    Q_INVOKABLE void EmpresaBtnClick();
    Q_INVOKABLE void ConfigurarBtnClick();
    Q_INVOKABLE void PrinterSetupBtnClick();
    // "Pedidos por enviar": the order outbox.
    Q_INVOKABLE void PendientesBtnClick() { openModule(Pages::TabPendientes); }
    Q_INVOKABLE void CerrarBtnClick();

    // Main-menu tiles and the module screens they open.
    Q_INVOKABLE void MenuTileClick(int tile);
    Q_INVOKABLE void CobranzaBtnClick() { openModule(Pages::TabCobranza); }
    Q_INVOKABLE void MenuListaPedidos() { openModule(Pages::TabListaPedido); }
    Q_INVOKABLE void ArticulosBtnClick() { openModule(Pages::TabListaPro); }
    Q_INVOKABLE void ClientesBtnClick() { openModule(Pages::TabListaCte); }
    Q_INVOKABLE void TomaInventarioBtnClick() { openModule(Pages::TabTI); }
    Q_INVOKABLE void MenuEstadistica() { openModule(Pages::TabEstadisticaMenu); }
    Q_INVOKABLE void MenuCompras() { openModule(Pages::TabCompra); }
    Q_INVOKABLE void EntregaPedido() { openModule(Pages::TabEntrega); }
    Q_INVOKABLE void RevisaCuenta() { openModule(Pages::TabRevisa); }
    Q_INVOKABLE void AutorizarPrecios() { openModule(Pages::TabAuth); }

    // The title the page shows when it is opened now: its fixed title, or
    // the first title of a screen that titles itself (the product and client
    // lists opened for a plain look-up; the screenshot mode shows pages this way).
    QString titleOf(Page page) const;

signals:
    void pageChanged();
    void titleChanged();
    void drawerOpenChanged();
    void screenChanged();
    // "Salir": the window may close now.
    void quitRequested();

private:
    void goMainMenu();

    Session& m_session;
    Messages& m_messages;
    Settings& m_settings;
    Handoffs& m_handoffs;
    std::array<PageController*, Pages::PageCount> m_controllers{};
    Page m_page = Pages::TabItem1;
    QString m_title = QStringLiteral("Zefa Korvel");
    bool m_drawerOpen = false;
    bool m_salida = false;
    ScreenState m_screen;
    MainMenu m_menu;
    Page m_lastTab = Pages::TabItem1; // the page the printer screen returns to
    QString m_lastTitle;
};

} // namespace korvel
