#pragma once
// "Configurar" (`TabURL`): the service address, typed or composed from a
// host name (`DNS`), and the switches and sizes of the app. The toolbar OK
// saves everything and ends the session.

#include "shell/PageController.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class Login;
class Messages;
class Session;
class Settings;

class SettingsScreen : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the shell")
    Q_PROPERTY(QString DNS READ dns WRITE DNSChange NOTIFY dnsChanged)
    Q_PROPERTY(bool rowsVisible READ rowsVisible NOTIFY rowsVisibleChanged)

public:
    SettingsScreen(Settings& settings, Session& session, Messages& messages, Login& login, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabURL}; }
    bool ok(Page) override;

    QString dns() const { return m_dns; }
    // Every change of `DNS` rewrites the service address.
    void DNSChange(const QString& text);
    // The address for a host typed in `DNS`: p is the 1-based position of the
    // first ":" (0 when none); p < 7 gives "http://" + lower(t) +
    // ":3269/WSKorvel.dll/wsdl/Ikorvel", otherwise "http://" + lower(t) +
    // "/WSKorvel.dll/wsdl/Ikorvel" (the text already carries its port).
    static QString addressForHost(const QString& text);

    // The rows of `LayCopiaPedido`, `LayFuente1`, `LayFuente2`,
    // `LayImpuestos` and `LayDarkMode` show only for a service build above 20099.
    bool rowsVisible() const;

    // Saving the settings screen; always logs out.
    Q_INVOKABLE void GuardarURLBtnClick();
    Q_INVOKABLE void CancelarURLBtnClick();

    // The settings the session copies: list and titles fonts, taxes in statistics.
    void copyIntoSession();

signals:
    void dnsChanged();
    void rowsVisibleChanged();

private:
    Settings& m_settings;
    Session& m_session;
    Messages& m_messages;
    Login& m_login;
    QString m_dns;
};

} // namespace korvel
