// Client operations: the client search by name, RFC, e-mail, telephone or
// number (Value is a LIKE pattern), one client by number, and the credit check.

#include "server/Access.h"
#include "server/Operations.h"
#include "server/RecordRows.h"
#include "server/Sandbox.h"
#include "server/SandboxFault.h"
#include "server/StoreColumns.h"
#include "server/TextHelpers.h"
#include "util/SearchText.h"

#include <QSqlQuery>

#include <cmath>

namespace korvel::sandbox {
namespace {

// Caps a search's rows, except when the pattern is nothing but wildcards.
constexpr int kMaxClients = 500;

// A client as TCliente, with its balance in pesos (dollar documents at the
// collection rate).
const RowColumns kClientColumns{"ClientOperations/clientes (TCliente)",
                                "clientes c JOIN empresas e ON e.NuEmpresa = c.NuEmpresa LEFT JOIN saldos_clientes s "
                                "ON s.NuCliente = c.NuClienteKorvel",
                                clienteRecordColumns()
                                    << QStringLiteral("IFNULL(s.SaldoMXN, 0) + IFNULL(s.SaldoUSD, 0) * "
                                                      "e.TC_CobranzaCredito AS Saldo")};

// Rounds the balance to cents: 1234.5678 becomes 1234.57.
TCliente clientFrom(const QSqlQuery& q)
{
    TCliente c = recordFromRow<TCliente>(q);
    c.Saldo = std::round(c.Saldo * 100) / 100;
    return c;
}

// The column and the pattern of a search field. Names and telephones are
// compared in their normalized forms, so the pattern is normalized the same way.
QPair<QString, QString> searchColumn(int field, const QString& value)
{
    // The pattern stays a LIKE pattern, so '%' and '_' pass through. A phone pattern keeps only
    // digits and those wildcards, so "(33) 1234-%" becomes "331234%". A folio is matched as text,
    // so "12%" finds 12, 120 and 1234.
    switch (field) {
    case 1: return {QStringLiteral("c.BuscaNombre"), normalizeSearchText(value)};
    case 2: return {QStringLiteral("upper(c.RFC)"), value.toUpper()};
    case 3: return {QStringLiteral("c.Email"), value};
    case 4: {
        QString digits;
        for (const QChar ch : value)
            if (ch.isDigit() || ch == u'%' || ch == u'_')
                digits.append(ch);
        return {QStringLiteral("c.Telefono"), digits};
    }
    case 5: return {QStringLiteral("CAST(c.NuClienteKorvel AS TEXT)"), value.trimmed()};
    default:
        // searchColumn runs before any query, so an unknown field throws before the store is
        // touched.
        throw SandboxFault(
            QStringLiteral("Campo de búsqueda no válido: %1 (1 Nombre, 2 RFC, 3 EMAIL, 4 Telefono, 5 Folio)")
                .arg(field));
    }
}

} // namespace

// All three subqueries count a document as overdue when it still owes more than 0.005 and fell due
// before today minus the company's grace days. With 5 grace days on the 10th, a document due on
// the 4th is overdue and one due on the 5th is not. Vencido converts any currency other than 1 at
// TC_CobranzaCredito.
const RowColumns kClientesColumns{
    "ClientOperations/clientes",
    "clientes c JOIN empresas e ON e.NuEmpresa = c.NuEmpresa LEFT JOIN saldos_clientes s ON s.NuCliente = "
    "c.NuClienteKorvel",
    {"c.NuTipoPago", "c.Limite", "c.CreditoSuspendido", "c.EsPublicoGeneral", "IFNULL(s.SaldoMXN, 0) AS SaldoMXN",
     "IFNULL(s.SaldoUSD, 0) AS SaldoUSD",
     "(SELECT IFNULL(SUM(CASE WHEN m.NuMoneda = 1 THEN m.ImporteDeuda ELSE m.ImporteDeuda * e.TC_CobranzaCredito END), "
     "0)   FROM cliente_movs m WHERE m.NuCliente = c.NuClienteKorvel AND m.ImporteDeuda > 0.005   AND m.FechaVence < "
     "date('now', 'localtime', '-' || e.DiasGraciaCredito || ' days')) AS Vencido",
     "e.TC_CobranzaCredito", "e.DiasGraciaCredito",
     "(SELECT COUNT(*) FROM cliente_movs m WHERE m.NuCliente = c.NuClienteKorvel AND m.ImporteDeuda > 0.005   AND "
     "m.FechaVence < date('now', 'localtime', '-' || e.DiasGraciaCredito || ' days')) AS DocsVencidos",
     "(SELECT MIN(m.FechaVence) FROM cliente_movs m WHERE m.NuCliente = c.NuClienteKorvel AND m.ImporteDeuda > 0.005   "
     "AND m.FechaVence < date('now', 'localtime', '-' || e.DiasGraciaCredito || ' days')) AS VenceMasAntiguo"}};

void registerClientOperations(Sandbox& sandbox)
{
    OperationRegistry& reg = sandbox.operations();

    reg.on<ops::ListaCliente_Consulta>(
        [&sandbox](const ops::ListaCliente_Consulta::Request& rq, ops::ListaCliente_Consulta::Response& rs) {
            const SessionUser user = requireUser(sandbox, rq.User, rq.Pass);
            const auto [column, pattern] = searchColumn(rq.Field, rq.Value);
            // Nothing but wildcards: the whole directory, for a phone that keeps it to work offline.
            const bool everyClient = !rq.Value.isEmpty() && rq.Value.count(u'%') == rq.Value.size();
            // The column comes only from searchColumn's fixed choices, while the pattern and the
            // limit are bound values; a LIMIT of -1 means no limit in SQLite.
            QSqlQuery q = sandbox.store().exec(kClientColumns.select()
                                                   + QStringLiteral(" WHERE c.NuEmpresa = ? AND %1 LIKE ?"
                                                                    " ORDER BY c.Nombre, c.NuClienteKorvel LIMIT ?")
                                                         .arg(column),
                                               {user.company, pattern, everyClient ? -1 : kMaxClients});
            while (q.next())
                rs.result.ArrayCliente.push_back(clientFrom(q));
            rs.result.Count = qint32(rs.result.ArrayCliente.size());
        });

    reg.on<ops::Cliente_Consulta>(
        [&sandbox](const ops::Cliente_Consulta::Request& rq, ops::Cliente_Consulta::Response& rs) {
            const SessionUser user = requireUser(sandbox, rq.User, rq.Pass);
            QSqlQuery q = sandbox.store().exec(kClientColumns.select()
                                                   + QStringLiteral(" WHERE c.NuEmpresa = ? AND c.NuClienteKorvel = ?"),
                                               {user.company, rq.NuCliente});
            // Exito is 1 only when the client exists in the user's company.
            rs.Exito = q.next() ? 1 : 0;
            if (rs.Exito)
                rs.result = clientFrom(q);
        });

    reg.on<ops::SelePuedeDarCredito>([&sandbox](const ops::SelePuedeDarCredito::Request& rq,
                                                ops::SelePuedeDarCredito::Response& rs) {
        const SessionUser user = requireUser(sandbox, rq.User, rq.Pass);
        QSqlQuery q = sandbox.store().exec(kClientesColumns.select()
                                               + QStringLiteral(" WHERE c.NuClienteKorvel = ? AND c.NuEmpresa = ?"),
                                           {rq.NuCliente, user.company});
        const Row row(q, kClientesColumns);
        rs.result = false;
        if (!q.next()) {
            rs.Ms = QStringLiteral("El cliente %1 no existe").arg(rq.NuCliente);
            return;
        }
        const double limite = row[u"Limite"].toDouble();
        // A rate of zero or less is taken as 1, so a dollar balance is not lost and the division
        // for dollar answers below never divides by zero.
        const double tc = row[u"TC_CobranzaCredito"].toDouble() > 0 ? row[u"TC_CobranzaCredito"].toDouble() : 1;
        const double saldo = row[u"SaldoMXN"].toDouble() + row[u"SaldoUSD"].toDouble() * tc;
        const double vencido = row[u"Vencido"].toDouble();
        const int docsVencidos = row[u"DocsVencidos"].toInt();
        // The first matching case sets the message. A client of the general public, a payment type
        // other than 2 or a limit of zero or less means cash only.
        if (row[u"EsPublicoGeneral"].toInt() == 1 || row[u"NuTipoPago"].toInt() != 2 || limite <= 0) {
            rs.Ms = QStringLiteral("El cliente no tiene crédito autorizado, solo puede comprar de contado");
        } else if (row[u"CreditoSuspendido"].toInt() == 1) {
            rs.Ms = QStringLiteral(
                "El crédito del cliente está suspendido, consulte al departamento de crédito y cobranza");
        } else if (docsVencidos > 0) {
            rs.Ms = QStringLiteral("El cliente tiene %1 documento(s) vencido(s) por %2; el más antiguo venció el %3")
                        .arg(docsVencidos)
                        .arg(moneyText(vencido), dayText(dateFromStore(row[u"VenceMasAntiguo"].toString())));
        } else if (saldo >= limite) {
            rs.Ms = QStringLiteral("El cliente rebasó su límite de crédito: saldo %1, límite %2")
                        .arg(moneyText(saldo), moneyText(limite));
        } else {
            rs.result = true;
            const double disponible = limite - saldo;
            // Dollar answers divide by the rate: 18000 available with a rate of 18 shows as 1000
            // USD.
            rs.Ms = rq.NuMoneda == 2
                ? QStringLiteral("Crédito disponible: %1 USD de %2 USD")
                      .arg(moneyText(disponible / tc), moneyText(limite / tc))
                : QStringLiteral("Crédito disponible: %1 de %2").arg(moneyText(disponible), moneyText(limite));
        }
    });
}

} // namespace korvel::sandbox
