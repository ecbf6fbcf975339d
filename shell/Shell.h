#pragma once
// The shell: start-up, the session, navigation, messages and tasks, the
// hand-offs between features, the start and settings screens, the theme. It
// publishes its parts to QML as the singleton `Shell` (one instance per QML
// engine, set by the application).

#include "shell/Clock.h"
#include "shell/Handoffs.h"
#include "shell/Login.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/PageContext.h"
#include "shell/Session.h"
#include "shell/SettingsScreen.h"
#include "shell/TaskRunner.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace korvel {

class Documents;
class Ikorvel;
class PasswordVault;
class Settings;

class Shell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(korvel::Session* session READ session CONSTANT)
    Q_PROPERTY(korvel::Navigator* navigator READ navigator CONSTANT)
    Q_PROPERTY(korvel::Messages* messages READ messages CONSTANT)
    Q_PROPERTY(korvel::TaskRunner* tasks READ tasks CONSTANT)
    Q_PROPERTY(korvel::Settings* settings READ settings CONSTANT)
    Q_PROPERTY(korvel::Handoffs* handoffs READ handoffs CONSTANT)
    Q_PROPERTY(korvel::Login* login READ login CONSTANT)
    Q_PROPERTY(korvel::SettingsScreen* settingsScreen READ settingsScreen CONSTANT)
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)

public:
    Shell(Settings& settings, Ikorvel& service, Documents& documents, Clock clock = systemClock(),
          QObject* parent = nullptr);
    ~Shell() override;

    // The QML singleton: the instance the application attached to the engine.
    static Shell* create(QQmlEngine* qml, QJSEngine* js);
    void attachTo(QQmlEngine& engine);

    Session* session() { return &m_session; }
    Navigator* navigator() { return &m_navigator; }
    Messages* messages() { return &m_messages; }
    TaskRunner* tasks() { return &m_tasks; }
    Settings* settings() { return &m_settings; }
    Handoffs* handoffs() { return &m_handoffs; }
    Login* login() { return &m_login; }
    SettingsScreen* settingsScreen() { return &m_settingsScreen; }
    Ikorvel& service() { return m_service; }
    // What every feature controller is built with.
    const PageContext& context() const { return m_context; }
    QString windowTitle() const { return QStringLiteral("Korvel Móvil"); }

    // Where the remembered password is kept (the settings and the login use it).
    void setPasswordVault(PasswordVault* vault);

    // Start-up, in its fixed order.
    void FormCreate();
    // The light theme (the dark-mode switch is turned off and disabled).
    Q_INVOKABLE void CambiarFondoTile();

private:
    Settings& m_settings;
    Ikorvel& m_service;
    Session m_session;
    Messages m_messages;
    TaskRunner m_tasks;
    Handoffs m_handoffs;
    Navigator m_navigator;
    Login m_login;
    SettingsScreen m_settingsScreen;
    PageContext m_context;
};

} // namespace korvel
