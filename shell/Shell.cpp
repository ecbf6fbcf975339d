/*
 * Owns the session, messages, tasks, hand-offs, navigator, login and settings screen, and wires
 * them together so that login changes, the barcode switch and the start screen card re-run the
 * navigator's common refresh. It is exposed to QML as a singleton looked up through a property on
 * the engine. FormCreate runs start-up in a fixed order that ends with a refresh and the light
 * theme.
 */
#include "shell/Shell.h"

#include "service/Ikorvel.h"
#include "shell/settings/Settings.h"
#include "util/Version.h"

#include <QQmlEngine>

namespace korvel {

namespace {
// The engine property that attachTo sets and create reads.
constexpr auto kEngineProperty = "korvelShell";
}

Shell::Shell(Settings& settings, Ikorvel& service, Documents& documents, Clock clock, QObject* parent)
    : QObject(parent), m_settings(settings), m_service(service), m_tasks(m_messages),
      m_navigator(m_session, m_messages, m_settings, m_handoffs),
      m_login(m_session, m_navigator, m_messages, m_tasks, m_settings, m_service),
      m_settingsScreen(m_settings, m_session, m_messages, m_login), m_context{m_session, m_navigator, m_messages,
                                                                              m_tasks,   m_handoffs,  m_settings,
                                                                              m_service, documents,   std::move(clock)}
{
    // The login and settings controllers handle their own pages through the navigator.
    m_navigator.registerController(&m_login);
    m_navigator.registerController(&m_settingsScreen);
    // Each login puts the light theme back.
    connect(&m_login, &Login::loggedIn, this, &Shell::CambiarFondoTile);
    connect(&m_login, &Login::loggedOut, &m_handoffs, &Handoffs::stopScannerRequested);
    // Each of these changes re-runs Validar so the menu and toolbar follow the new state.
    connect(m_login.start(), &StartScreen::cardChanged, &m_navigator, &Navigator::Validar);
    connect(&m_settings, &Settings::ReadBCChanged, &m_navigator, &Navigator::Validar);
    connect(&m_session, &Session::loginChanged, &m_navigator, &Navigator::Validar);
}

Shell::~Shell() = default;

Shell* Shell::create(QQmlEngine* qml, QJSEngine*)
{
    // Returns null when there is no engine or attachTo was never called on it.
    auto* shell = qml ? qml->property(kEngineProperty).value<Shell*>() : nullptr;
    // C++ ownership keeps the QML engine from deleting the Shell, which the application owns.
    if (shell)
        QJSEngine::setObjectOwnership(shell, QJSEngine::CppOwnership);
    return shell;
}

void Shell::attachTo(QQmlEngine& engine)
{
    engine.setProperty(kEngineProperty, QVariant::fromValue(this));
}

void Shell::setPasswordVault(PasswordVault* vault)
{
    m_settings.setPasswordVault(vault);
    m_login.setPasswordVault(vault);
}

void Shell::FormCreate()
{
    m_messages.DesCargarEspera();
    // The settings page is shown first and stays on screen if the app is unconfigured.
    m_navigator.showPage(Pages::TabURL);
    m_service.setTimeouts(500000, 500000);
    m_login.start()->setLabelVer(QStringLiteral("Build ") + appVersion());
    // Reset and logout run before the settings load, so the start screen begins empty.
    m_session.Reiniciar();
    m_login.CerrarSessionBtnClick();
    emit m_login.start()->focusUserRequested();
    m_navigator.setDrawerOpen(false);
    m_settings.load();
    // This runs after load(), so the Session gets the saved fonts and taxes switch, not the
    // defaults.
    m_settingsScreen.copyIntoSession();
    if (m_settings.isUnconfigured())
        m_navigator.ConfigurarBtnClick();
    // The remembered login is restored after the logout above, so the logout does not clear it.
    m_login.loadRememberedLogin();
    m_navigator.Validar();
    CambiarFondoTile();
}

void Shell::CambiarFondoTile()
{
    // The dark-mode switch is turned off and disabled on every call, at start-up and at each
    // login.
    m_settings.setDarkMode(false);
    m_settings.setDarkModeEnabled(false);
}

} // namespace korvel
