/*
 * Keeps the login state, the user's grant, the company record and the display options in one
 * QObject. Each setter emits its notify signal so QML bindings and the navigator's refresh re-read
 * them. Reiniciar empties the login and company parts and tells every feature to drop its data.
 */
#include "shell/Session.h"

namespace korvel {

Session::Session(QObject* parent) : QObject(parent)
{}

void Session::setLogged(bool logged)
{
    // Only a real change emits, so a repeated setLogged does not trigger another refresh.
    if (m_isLogged == logged)
        return;
    m_isLogged = logged;
    emit loginChanged();
}

void Session::setVersionServicio(int build)
{
    if (m_versionServicio == build)
        return;
    m_versionServicio = build;
    // The build shares loginChanged, so bindings on VersionServicio refresh together with
    // IsLogged.
    emit loginChanged();
}

void Session::setCredentials(const QString& user, const QString& pass)
{
    m_user = user;
    m_pass = pass;
}

void Session::setGrant(const UserGrant& grant)
{
    m_grant = grant;
    // A negative warehouse from the grant is stored as 0.
    if (m_grant.nuAlmacen < 0)
        m_grant.nuAlmacen = 0;
    emit loginChanged();
}

bool Session::AccesoAModulo(int position) const
{
    const QString& m = m_grant.modulos;
    // With Modulos "TFT", position 1 is granted, 2 is not, and 0 or 4 (past the end) are not.
    return position >= 1 && m.size() >= position && m.at(position - 1) == QLatin1Char('T');
}

void Session::setCompany(const CompanyInfo& company)
{
    m_company = company;
    emit companyChanged();
}

QString Session::np(int level) const
{
    return level >= 1 && level <= 4 ? m_grant.np[std::size_t(level - 1)] : QString();
}

void Session::setDisplayOptions(int listFont, int titleFont, bool conImpuesto)
{
    // The taxes switch is stored without a signal. Only a font change emits fontsChanged.
    m_conImpuesto = conImpuesto;
    if (m_listFont == listFont && m_titleFont == titleFont)
        return;
    m_listFont = listFont;
    m_titleFont = titleFont;
    emit fontsChanged();
}

void Session::Reiniciar()
{
    // Credentials, the service build, fonts and the pending-order count survive the reset.
    m_isLogged = false;
    m_grant = {};
    m_company = {};
    // reset goes out first, so features drop their data before the login and company bindings
    // refresh.
    emit reset();
    emit loginChanged();
    emit companyChanged();
}

} // namespace korvel
