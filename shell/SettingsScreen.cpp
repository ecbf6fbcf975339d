/*
 * Controller of the settings page. It turns a typed host into the service address, copies font and
 * tax options into the Session, and saves the settings. Saving or cancelling always ends the
 * session through Login and returns focus to the start screen's user field.
 */
#include "shell/SettingsScreen.h"

#include "shell/Login.h"
#include "shell/Messages.h"
#include "shell/Session.h"
#include "shell/settings/Settings.h"

namespace korvel {

SettingsScreen::SettingsScreen(Settings& settings, Session& session, Messages& messages, Login& login, QObject* parent)
    : PageController(parent), m_settings(settings), m_session(session), m_messages(messages), m_login(login)
{
    // rowsVisible depends on the service build, which Session announces with loginChanged.
    connect(&m_session, &Session::loginChanged, this, &SettingsScreen::rowsVisibleChanged);
}

bool SettingsScreen::ok(Page)
{
    GuardarURLBtnClick();
    // The toolbar OK always saves. The true return reports that the page handled OK.
    return true;
}

QString SettingsScreen::addressForHost(const QString& text)
{
    // Adding 1 turns indexOf into a 1-based position, with 0 when there is no colon.
    const qsizetype colon = text.indexOf(QLatin1Char(':')) + 1;
    const QString host = text.toLower();
    // "server1" has no colon, so ":3269" is appended. "myserver:8080" has its colon at 9, so its
    // own port is kept.
    if (colon < 7)
        return QStringLiteral("http://") + host + QStringLiteral(":3269/WSKorvel.dll/wsdl/Ikorvel");
    return QStringLiteral("http://") + host + QStringLiteral("/WSKorvel.dll/wsdl/Ikorvel");
}

void SettingsScreen::DNSChange(const QString& text)
{
    // Retyping the same text leaves the stored address untouched.
    if (m_dns == text)
        return;
    m_dns = text;
    emit dnsChanged();
    // The address is rewritten after dnsChanged, on every change of DNS.
    m_settings.setURLWSDL(addressForHost(text));
}

bool SettingsScreen::rowsVisible() const
{
    return m_session.versionServicio() > 20099;
}

void SettingsScreen::copyIntoSession()
{
    m_session.setDisplayOptions(m_settings.Fuente1(), m_settings.Fuente2(), m_settings.Con_Impuestos());
}

void SettingsScreen::GuardarURLBtnClick()
{
    copyIntoSession();
    const StartScreen& start = *m_login.start();
    // The start screen's user, password and company go into the save. A failed save shows an error
    // naming the ini path but still logs out below.
    if (!m_settings.saveSettings(m_session.isLogged(), {start.user(), start.pass(), start.company()}))
        m_messages.ShowMsg(QStringLiteral("Configurar"),
                           QStringLiteral("No se pudo guardar toda la configuración en ") + m_settings.iniPath(),
                           Messages::Error);
    // Saving always ends the session, whether or not the save succeeded.
    m_login.CerrarSessionBtnClick();
    // Focus goes to the user field only after the logout has reset the start screen.
    emit m_login.start()->focusUserRequested();
}

void SettingsScreen::CancelarURLBtnClick()
{
    m_login.CerrarSessionBtnClick();
}

} // namespace korvel
