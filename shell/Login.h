#pragma once
// The start screen's controller: "Ingresar" asks the server whether it hosts
// several companies and fills the company picker; "INICIAR" checks the
// service build and the credentials, fills the session and prepares the main
// menu; "Cerrar Sesión" returns to the welcome card. Both server steps run as
// background tasks.

#include "shell/PageController.h"
#include "shell/StartScreen.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class Ikorvel;
class Messages;
class Navigator;
class PasswordVault;
class Session;
class Settings;
class TaskRunner;

class Login : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the shell")
    Q_PROPERTY(korvel::StartScreen* start READ start CONSTANT)

public:
    static constexpr int kMinimumBuild = 20170;
    static constexpr int kBarcodeBuild = 20190;

    Login(Session& session, Navigator& navigator, Messages& messages, TaskRunner& tasks, Settings& settings,
          Ikorvel& service, QObject* parent = nullptr);

    StartScreen* start() { return &m_start; }

    QList<Page> pages() const override { return {Pages::TabItem1}; }
    // OK: "Ingresar" while the welcome card shows, else "INICIAR".
    bool ok(Page) override;

    Q_INVOKABLE void IngresarBtnClick();
    Q_INVOKABLE void LoginBtnClick();
    Q_INVOKABLE void CerrarSessionBtnClick();
    Q_INVOKABLE void CreateAccountTextClick();
    Q_INVOKABLE void NeedHelpTextClick() {}
    void PrepararMenus();

    // The chosen company: the picker's index when it shows and is above 0, else 0.
    int IdEmp() const;
    // The login name: "<index>@<user>" for a company other than the first.
    QString iUserText() const;

    // Where the remembered password is kept; without one it is never kept.
    // Turning "remember" on while no keychain answers says so.
    void setPasswordVault(PasswordVault* vault);

    // Start-up: a password an older version kept in the settings file leaves
    // it (into the keychain while remembering is on); then the remembered
    // user name, and the password once the keychain answers (the field is
    // filled only while the user has typed none).
    void loadRememberedLogin();

    static constexpr auto kRememberTitle = "Recordar Usuario y Contraseña";
    static constexpr auto kNoKeychainText =
        "No hay un llavero del sistema disponible: se recordará el usuario, pero no la contraseña.";
    static constexpr auto kPasswordTitle = "Contraseña";
    static constexpr auto kMovedPasswordText =
        "La contraseña recordada ya no se guarda en el archivo de configuración y no hay un llavero del sistema "
        "donde guardarla: escríbala para iniciar sesión.";

signals:
    // A successful login finished and the main menu shows: every feature
    // prepares what it shows after a login.
    void loggedIn();
    // The session ended ("Cerrar Sesión", saving the settings, start-up).
    void loggedOut();

private:
    void applyLogin(const QString& error);
    void fillPass(const QString& user, const QString& secret);

    Session& m_session;
    Navigator& m_navigator;
    Messages& m_messages;
    TaskRunner& m_tasks;
    Settings& m_settings;
    Ikorvel& m_service;
    StartScreen m_start;
    PasswordVault* m_vault = nullptr;
    bool m_rememberedLoaded = false;
    // A password moved out of the settings file found no keychain: the next
    // sign-in card says why the password is asked.
    bool m_explainPassword = false;
};

} // namespace korvel
