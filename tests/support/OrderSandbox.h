#pragma once
// What the order scripts of a test class share: a sandbox for the whole
// class, the service to read it, a cash client with a tax number to find it
// by, and products sold by the piece. A test class derives from it (after
// QObject) and calls startSandbox() from initTestCase().

#include "SandboxProcess.h"
#include "ServiceLookups.h"

#include <memory>

namespace korvel::testing {

class OrderSandbox {
protected:
    // Empty when ready, else what is missing.
    QString startSandbox(const QString& user, const QString& pass, int productCount)
    {
        m_user = user;
        m_pass = pass;
        m_sandbox = std::make_unique<SandboxProcess>();
        if (!m_sandbox->running())
            return QStringLiteral("the sandbox did not start: ") + m_sandbox->errors();
        m_service.configure(m_sandbox->descriptionUrl());
        m_cash = cashClient(m_service, user, pass);
        if (m_cash.NuClienteKorvel <= 0)
            return QStringLiteral("no cash client with a tax number");
        m_products = productsByThePiece(m_service, user, pass, productCount);
        if (m_products.size() != productCount)
            return QStringLiteral("%1 products by the piece of %2").arg(m_products.size()).arg(productCount);
        return {};
    }

    // The day's orders of the user for the client, newest last.
    QList<TPedido> ordersOf(int nuCliente) { return ordersOfToday(m_service, m_user, m_pass, nuCliente); }

    std::unique_ptr<SandboxProcess> m_sandbox;
    Ikorvel m_service;
    TCliente m_cash;
    QStringList m_products;

private:
    QString m_user;
    QString m_pass;
};

} // namespace korvel::testing
