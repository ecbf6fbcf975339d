#pragma once
// The session: what the login and the company record give (user, warehouse,
// grants, price letters, company, tax options, exchange rates, service build)
// and the few values every page reads (the list fonts, the taxes switch).
// Work in progress and the latest results of each screen belong to the
// feature that owns them; `reset` tells every feature to drop its own
// (`Reiniciar`). Who asked for a product or a client travels with the pick
// request, never here.

#include "IkorvelRecords.h"
#include "shell/Codes.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace korvel {

// The answer of the credential check.
struct UserGrant {
    int nuUser = 0;
    int nuAlmacen = 0; // never negative
    QString almacen;
    QString modulos;           // one character per module position
    std::array<QString, 4> np; // Np1..Np4: the letters the user may sell at
    QString nivelPrecios;      // the letters the user may choose by hand
};

// The company record and the copies the screens read.
struct CompanyInfo {
    TEmpresa empresa;
    QString tradeNameShown; // `LabelComercial`: trade name, "/" and the warehouse
    QString ticketHeading;  // company name, CR, the shown trade name
    // Captions of the product's three extra texts (`ProTitulo1`..`ProTitulo3`).
    std::array<QString, 3> proTitulo{QStringLiteral("Fabricante"), QStringLiteral("Modelo"),
                                     QStringLiteral("Detalles")};
};

class Session : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the session belongs to the shell")

    Q_PROPERTY(bool IsLogged READ isLogged NOTIFY loginChanged)
    Q_PROPERTY(int VersionServicio READ versionServicio NOTIFY loginChanged)
    Q_PROPERTY(QString Modulos READ modulos NOTIFY loginChanged)
    Q_PROPERTY(QString Almacen READ almacen NOTIFY loginChanged)
    Q_PROPERTY(QString companyName READ companyName NOTIFY companyChanged)
    Q_PROPERTY(QString tradeName READ tradeName NOTIFY companyChanged)
    Q_PROPERTY(int listFontSize READ listFontSize NOTIFY fontsChanged)
    Q_PROPERTY(int titleFontSize READ titleFontSize NOTIFY fontsChanged)
    // `LabelPendientes`: "2 pedidos por enviar", empty when none wait.
    Q_PROPERTY(QString pendingOrdersText READ pendingOrdersText NOTIFY pendingOrdersChanged)

public:
    explicit Session(QObject* parent = nullptr);

    // ---- Login
    bool isLogged() const { return m_isLogged; }
    void setLogged(bool logged);
    int versionServicio() const { return m_versionServicio; }
    void setVersionServicio(int build);
    // The login name and password every call passes as `User` and `Pass`.
    const QString& user() const { return m_user; }
    const QString& pass() const { return m_pass; }
    void setCredentials(const QString& user, const QString& pass);
    const UserGrant& grant() const { return m_grant; }
    void setGrant(const UserGrant& grant);
    int nuUser() const { return m_grant.nuUser; }
    int nuAlmacen() const { return m_grant.nuAlmacen; }
    QString almacen() const { return m_grant.almacen; }
    QString modulos() const { return m_grant.modulos; }
    const QString& nivelPrecios() const { return m_grant.nivelPrecios; }
    // A module is granted when `Modulos` reaches its position and holds an
    // upper-case "T" there.
    Q_INVOKABLE bool AccesoAModulo(int position) const;
    bool granted(Module module) const { return AccesoAModulo(int(module)); }

    // ---- Company record
    const CompanyInfo& company() const { return m_company; }
    void setCompany(const CompanyInfo& company);
    const TEmpresa& empresa() const { return m_company.empresa; }
    QString companyName() const { return m_company.empresa.Nombre; }
    QString tradeName() const { return m_company.tradeNameShown; }
    // `ProTitulo1`..`ProTitulo3`, i from 1 to 3.
    QString proTitulo(int i) const { return i >= 1 && i <= 3 ? m_company.proTitulo[std::size_t(i - 1)] : QString(); }

    // ---- Price letters
    // `Np1`..`Np4`, `level` 1 to 4: the user's own letters (an order client's
    // letter replaces them in the order's pricing).
    QString np(int level) const;

    // ---- From the settings, at start-up and when the settings are saved
    int listFontSize() const { return m_listFont; }
    int titleFontSize() const { return m_titleFont; }
    bool conImpuesto() const { return m_conImpuesto; }
    void setDisplayOptions(int listFont, int titleFont, bool conImpuesto);

    // The session reset at start-up and at each login: the login values and
    // the company record are emptied and every feature drops its results.
    void Reiniciar();

    // How many of the user's orders wait in the outbox to reach the server.
    int pendingOrders() const { return m_pendingOrders; }
    void setPendingOrders(int count)
    {
        if (count == m_pendingOrders)
            return;
        m_pendingOrders = count;
        emit pendingOrdersChanged();
    }
    QString pendingOrdersText() const
    {
        if (m_pendingOrders <= 0)
            return {};
        return m_pendingOrders == 1 ? QStringLiteral("1 pedido por enviar")
                                    : QStringLiteral("%1 pedidos por enviar").arg(m_pendingOrders);
    }

signals:
    void pendingOrdersChanged();
    void loginChanged();
    void companyChanged();
    void fontsChanged();
    // Reiniciar ran: every screen empties what it holds of the old session.
    void reset();

private:
    bool m_isLogged = false;
    int m_versionServicio = 0; // kept by logout and by a failed login
    QString m_user;
    QString m_pass;
    UserGrant m_grant;
    CompanyInfo m_company;
    int m_listFont = 11;
    int m_titleFont = 14;
    bool m_conImpuesto = false;
    int m_pendingOrders = 0;
};

} // namespace korvel
