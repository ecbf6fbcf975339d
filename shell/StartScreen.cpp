/*
 * Holds the start screen's state for QML: the welcome card, the company picker and its list, the
 * chosen company, user, password, the enabled state of "Ingresar" and the build label. Each setter
 * stores its value and emits its own change signal.
 */
#include "shell/StartScreen.h"

namespace korvel {

void StartScreen::setCard(bool welcome)
{
    // Setters emit only on a real change. cardChanged also re-runs the navigator's refresh.
    if (m_welcome == welcome)
        return;
    m_welcome = welcome;
    emit cardChanged();
}

void StartScreen::setPickerVisible(bool visible)
{
    if (m_picker == visible)
        return;
    m_picker = visible;
    emit pickerChanged();
}

void StartScreen::setCompanies(const QStringList& names)
{
    // No equality check here: every new list emits, and it shares pickerChanged with the picker's
    // visibility.
    m_companies = names;
    emit pickerChanged();
}

void StartScreen::setCompany(int index)
{
    // The index is not checked against the company list.
    if (m_company == index)
        return;
    m_company = index;
    emit companyChanged();
}

void StartScreen::setUser(const QString& user)
{
    if (m_user == user)
        return;
    m_user = user;
    emit userChanged();
}

void StartScreen::setPass(const QString& pass)
{
    if (m_pass == pass)
        return;
    m_pass = pass;
    emit passChanged();
}

void StartScreen::setIngresarEnabled(bool enabled)
{
    if (m_ingresarEnabled == enabled)
        return;
    m_ingresarEnabled = enabled;
    emit ingresarEnabledChanged();
}

void StartScreen::setLabelVer(const QString& text)
{
    if (m_labelVer == text)
        return;
    m_labelVer = text;
    emit labelVerChanged();
}

} // namespace korvel
