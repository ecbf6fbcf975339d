#pragma once
// What the start screen shows and holds: the welcome card or the sign-in
// card, the company picker, the user and password fields, and the version
// text. The login flow drives it.

#include "util/Version.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class StartScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the shell")
    Q_PROPERTY(bool welcomeVisible READ welcomeVisible NOTIFY cardChanged)
    Q_PROPERTY(bool signInVisible READ signInVisible NOTIFY cardChanged)
    Q_PROPERTY(bool pickerVisible READ pickerVisible NOTIFY pickerChanged)
    Q_PROPERTY(QStringList companies READ companies NOTIFY pickerChanged)
    Q_PROPERTY(int Empresa READ company WRITE setCompany NOTIFY companyChanged)
    Q_PROPERTY(QString iUser READ user WRITE setUser NOTIFY userChanged)
    Q_PROPERTY(QString iPass READ pass WRITE setPass NOTIFY passChanged)
    Q_PROPERTY(bool ingresarEnabled READ ingresarEnabled NOTIFY ingresarEnabledChanged)
    Q_PROPERTY(QString labelVer READ labelVer NOTIFY labelVerChanged)

public:
    explicit StartScreen(QObject* parent = nullptr) : QObject(parent) {}

    bool welcomeVisible() const { return m_welcome; }
    bool signInVisible() const { return !m_welcome; }
    bool pickerVisible() const { return m_picker; }
    QStringList companies() const { return m_companies; }
    // Item index of the company picker, -1 when nothing is chosen.
    int company() const { return m_company; }
    QString user() const { return m_user; }
    QString pass() const { return m_pass; }
    bool ingresarEnabled() const { return m_ingresarEnabled; }
    QString labelVer() const { return m_labelVer; }

    void showWelcome() { setCard(true); }
    void showSignIn() { setCard(false); }
    void setPickerVisible(bool visible);
    void setCompanies(const QStringList& names);
    void setCompany(int index);
    void setUser(const QString& user);
    void setPass(const QString& pass);
    void setIngresarEnabled(bool enabled);
    void setLabelVer(const QString& text);

signals:
    void cardChanged();
    void pickerChanged();
    void companyChanged();
    void userChanged();
    void passChanged();
    void ingresarEnabledChanged();
    void labelVerChanged();
    // The user field takes the focus and its text is selected.
    void focusUserRequested();

private:
    void setCard(bool welcome);

    bool m_welcome = true;
    bool m_picker = false;
    QStringList m_companies;
    int m_company = -1;
    QString m_user;
    QString m_pass;
    bool m_ingresarEnabled = true;
    QString m_labelVer = QStringLiteral("Build ") + appVersion();
};

} // namespace korvel
