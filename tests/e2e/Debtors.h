#pragma once
// Collection cases planted in the sandbox's database: a credit client of
// company 0 with open invoices in pesos, and what a payment left behind.

#include "SandboxDatabase.h"

#include <QList>
#include <QString>

namespace korvel::testing {

struct Debtor {
    int client = 0;
    QList<int> invoices; // their movements, oldest due date first
};

// Invoices "<series>-<folio>" from `firstFolio`, one per amount, issued on
// the first of January, February... and due on the 28th of the month after;
// the first carries `firstUuid` (a CFDI) when one is given.
inline Debtor plantDebtor(SandboxDatabase& db, const QString& name, const QString& rfc, const QString& series,
                          int firstFolio, const QList<double>& amounts, const QString& firstUuid = {})
{
    Debtor d;
    d.client = db.exec(QStringLiteral("INSERT INTO clientes (NuEmpresa, Nombre, RFC, NuTipoPago, DiasCredito, "
                                      "BuscaNombre) VALUES (0, ?, ?, 2, 30, ?)"),
                       {name, rfc, name + QStringLiteral(" | ")})
                   .toInt();
    for (int i = 0; i < amounts.size(); ++i)
        d.invoices << db.exec(QStringLiteral("INSERT INTO cliente_movs (NuEmpresa, NuCliente, Tipo, Fecha, FechaVence,"
                                             " Descripcion, SerieFactura, FolioFactura, ImporteOriginal, "
                                             "ImporteDeuda, UUID) VALUES (0, ?, 2, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {d.client, QStringLiteral("2026-0%1-01").arg(i + 1),
                               QStringLiteral("2026-0%1-28").arg(i + 2),
                               QStringLiteral("Factura %1-%2").arg(series).arg(firstFolio + i), series, firstFolio + i,
                               amounts[i], amounts[i], i == 0 && !firstUuid.isEmpty() ? firstUuid : QStringLiteral("")})
                          .toInt();
    return d;
}

inline int paymentsOf(const SandboxDatabase& db, int client)
{
    return db.value(QStringLiteral("SELECT COUNT(*) FROM abonos WHERE NuCliente = ?"), {client}).toInt();
}

inline int paymentFolio(const SandboxDatabase& db, int client)
{
    return db.value(QStringLiteral("SELECT FolioAbono FROM abonos WHERE NuCliente = ?"), {client}).toInt();
}

inline double balanceOf(const SandboxDatabase& db, int movement)
{
    return db.value(QStringLiteral("SELECT ImporteDeuda FROM cliente_movs WHERE NuCliente_Mov = ?"), {movement})
        .toDouble();
}

} // namespace korvel::testing
