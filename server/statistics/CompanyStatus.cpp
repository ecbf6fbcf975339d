/*
 * Builds a company's one-day TEstatusEmpresa from the store. salesStatus sums the day's sale lines
 * into cash and credit totals and splits cash by payment form. It then adds credit notes,
 * collections by method and the receivable balance per currency from three grouped queries.
 * purchaseStatus fills the same cash, credit and balance fields from purchases, and both rank
 * products with setTopProducts. Line amounts stay in integer cents until money converts them;
 * query sums come back as doubles and are rounded to cents before they are added.
 */
#include "server/statistics/CompanyStatus.h"

#include "server/RecordRows.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/collections/PaymentForms.h"
#include "server/statistics/Movements.h"

#include <QMap>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace korvel::sandbox {
namespace {

double money(qint64 cents)
{
    return double(cents) / 100.0;
}

void setTopProducts(TEstatusEmpresa& s, const QList<MovementLine>& lines, bool withTaxes)
{
    // Keyed by uppercased product code, so "ab1" and "AB1" sum together; the description kept is
    // the last one met.
    QMap<QString, QPair<QString, qint64>> byProduct;
    for (const MovementLine& l : lines) {
        auto& entry = byProduct[l.product.toUpper()];
        entry.first = l.descripcion;
        entry.second += l.amount(withTaxes);
    }
    // QMap iterates in key order, and the stable sort keeps that order among equal totals, so ties
    // rank by product code.
    QList<QPair<QString, qint64>> ranked(byProduct.cbegin(), byProduct.cend());
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QString* names[] = {&s.Mas1VendidoProducto, &s.Mas2VendidoProducto, &s.Mas3VendidoProducto, &s.Mas4VendidoProducto,
                        &s.Mas5VendidoProducto, &s.Mas6VendidoProducto, &s.Mas7VendidoProducto, &s.Mas8VendidoProducto,
                        &s.Mas9VendidoProducto, &s.Mas10VendidoProducto};
    double* totals[] = {&s.Mas1VendidoProductoT, &s.Mas2VendidoProductoT, &s.Mas3VendidoProductoT,
                        &s.Mas4VendidoProductoT, &s.Mas5VendidoProductoT, &s.Mas6VendidoProductoT,
                        &s.Mas7VendidoProductoT, &s.Mas8VendidoProductoT, &s.Mas9VendidoProductoT,
                        &s.Mas10VendidoProductoT};
    // Up to ten slots are filled; with fewer products the remaining slots keep their defaults.
    for (qsizetype i = 0; i < ranked.size() && i < 10; ++i) {
        *names[i] = ranked[i].first;
        *totals[i] = money(ranked[i].second);
    }
}

void addToSplit(TEstatusEmpresa& s, const QString& satForm, double amount)
{
    // Codes are trimmed first. A code with no field here adds nothing to the split, though its
    // lines still count in VentasContado.
    const QString f = satForm.trimmed();
    if (f == u"01")
        s.CobradoEfectivo += amount;
    else if (f == u"04")
        s.CobradoTarjetaCred += amount;
    else if (f == u"28")
        s.CobradoTarjetaDeb += amount;
    else if (f == u"03")
        s.CobradoTransfer += amount;
    else if (f == u"02")
        s.CobradoCheque += amount;
    else if (f == u"08")
        s.CobradoVales += amount;
    else if (f == u"05")
        s.CobradoMonedero += amount;
    else if (f == u"06")
        s.CobradoDinero += amount;
    else if (f == u"15")
        s.CobradoCondonacion += amount;
}

void addCollection(TEstatusEmpresa& s, const QString& code, double amount)
{
    const auto method = collectionMethod(code);
    // Codes collectionMethod does not map, and PorDefinir, reach no split field, but salesStatus
    // has already added their amount to Cobranza.
    if (!method)
        return;
    switch (*method) {
    case CollectionMethod::Efectivo: s.CobranzaEfectivo += amount; break;
    case CollectionMethod::Cheque: s.CobranzaCheque += amount; break;
    case CollectionMethod::TarjetaCredito: s.CobranzaTarjetaCred += amount; break;
    case CollectionMethod::TarjetaDebito: s.CobranzaTarjetaDeb += amount; break;
    case CollectionMethod::Transferencia: s.CobranzaTransfer += amount; break;
    case CollectionMethod::Vales: s.CobranzaVales += amount; break;
    case CollectionMethod::Monedero: s.CobranzaMonedero += amount; break;
    case CollectionMethod::Dinero: s.CobranzaDinero += amount; break;
    case CollectionMethod::Condonacion: s.CobranzaCondonacion += amount; break;
    case CollectionMethod::PorDefinir: break;
    }
}

double rounded(double amount)
{
    // Rounds to cents: 10.126 becomes 10.13.
    return std::round(amount * 100.0) / 100.0;
}

} // namespace

// The first placeholder is the withTaxes flag, which chooses Total or SubTotal. Amounts in any
// currency other than NuMoneda 1 are multiplied by TipoCambio.
const RowColumns kNotas_CreditoColumns{"CompanyStatus/notas_credito",
                                       "notas_credito",
                                       {"Tipo",
                                        "SUM((CASE WHEN ? THEN Total ELSE SubTotal END) * (CASE WHEN NuMoneda = 1 THEN "
                                        "1 ELSE TipoCambio END)) AS Importe"}};

const RowColumns kAbonosColumns{
    "CompanyStatus/abonos",
    "abonos",
    {"MetodoPagoCob", "SUM(Importe * (CASE WHEN NuMoneda = 1 THEN 1 ELSE TipoCambio END)) AS Importe"}};

// Per document: ImporteDeuda plus uncancelled payments dated on or after the bound date, plus
// credit notes dated on or after it, floored at 0 and then summed per currency. A document with
// ImporteDeuda 70 and a 30 payment dated the next day counts 100.
const RowColumns kCliente_MovsColumns{
    "CompanyStatus/cliente_movs",
    "cliente_movs m",
    {"m.NuMoneda",
     "SUM(MAX(0, m.ImporteDeuda + IFNULL((SELECT SUM(am.Importe) FROM abonos_mov am JOIN abonos a ON a.NuAbono = "
     "am.NuAbono   WHERE am.NuCliente_Mov = m.NuCliente_Mov AND a.Cancelado = 0 AND a.FechaPago >= ?), 0) + "
     "IFNULL((SELECT SUM(n.Total) FROM notas_credito n   WHERE n.NuCliente_Mov = m.NuCliente_Mov AND n.Fecha >= ?), "
     "0))) AS Saldo"}};

TEstatusEmpresa salesStatus(Store& store, int company, const QDate& day, bool withTaxes)
{
    TEstatusEmpresa s;
    MovementFilter f;
    f.from = day;
    f.to = day;
    f.company = company;
    const QList<MovementLine> lines = movementLines(store, Flow::Sales, f);
    // Credit and cash lines go to separate totals using amount(withTaxes). The cash split by
    // formaPago sums grossCents whatever withTaxes says.
    qint64 contado = 0, credito = 0;
    QMap<QString, qint64> cashByForm;
    for (const MovementLine& l : lines) {
        (l.credit ? credito : contado) += l.amount(withTaxes);
        if (!l.credit)
            cashByForm[l.formaPago] += l.grossCents;
    }
    s.VentasContado = money(contado);
    s.VentasCredito = money(credito);
    for (auto it = cashByForm.cbegin(); it != cashByForm.cend(); ++it)
        addToSplit(s, it.key(), money(it.value()));

    const QString from = storeDate(day);
    // The day is the half-open range [day, day+1) in store date text, used by every query below.
    const QString next = storeDate(day.addDays(1));
    QSqlQuery nc = store.exec(kNotas_CreditoColumns.select()
                                  + QStringLiteral(" WHERE NuEmpresa = ? AND Fecha >= ? AND Fecha < ? GROUP BY Tipo"),
                              {withTaxes ? 1 : 0, company, from, next});
    const Row ncRow(nc, kNotas_CreditoColumns);
    while (nc.next())
        (ncRow[u"Tipo"].toInt() == 1 ? s.NC_Devolucion : s.NC_Manual) += rounded(ncRow[u"Importe"].toDouble());

    QSqlQuery ab = store.exec(
        kAbonosColumns.select()
            + QStringLiteral(
                " WHERE NuEmpresa = ? AND Cancelado = 0 AND FechaPago >= ? AND FechaPago < ? GROUP BY MetodoPagoCob"),
        {company, from, next});
    const Row abRow(ab, kAbonosColumns);
    while (ab.next()) {
        const double amount = rounded(abRow[u"Importe"].toDouble());
        s.Cobranza += amount;
        addCollection(s, abRow[u"MetodoPagoCob"].toString(), amount);
    }

    // What each document owed at the end of the day: today's balance plus
    // what was paid or credited to it afterwards.
    QSqlQuery cx = store.exec(kCliente_MovsColumns.select()
                                  + QStringLiteral(" WHERE m.NuEmpresa = ? AND m.Fecha < ? GROUP BY m.NuMoneda"),
                              {next, next, company, next});
    const Row cxRow(cx, kCliente_MovsColumns);
    while (cx.next())
        (cxRow[u"NuMoneda"].toInt() == 1 ? s.CtaXCobrarMXN : s.CtaXCobrarUSD) += rounded(cxRow[u"Saldo"].toDouble());

    setTopProducts(s, lines, withTaxes);
    return s;
}

const RowColumns kComprasColumns{"CompanyStatus/compras", "compras", {"NuMoneda", "SUM(Saldo) AS Saldo"}};

TEstatusEmpresa purchaseStatus(Store& store, int company, const QDate& day, bool withTaxes)
{
    TEstatusEmpresa s;
    MovementFilter f;
    f.from = day;
    f.to = day;
    f.company = company;
    const QList<MovementLine> lines = movementLines(store, Flow::Purchases, f);
    qint64 contado = 0, credito = 0;
    for (const MovementLine& l : lines)
        (l.credit ? credito : contado) += l.amount(withTaxes);
    // Purchases reuse the sale fields. VentasContado and VentasCredito hold the day's cash and
    // credit purchases, and the CtaXCobrar fields hold what is owed on purchases.
    s.VentasContado = money(contado);
    s.VentasCredito = money(credito);
    // Unlike the sales balance, this uses each purchase's current Saldo, limited to documents
    // dated on or before the day that still owe something. Credit notes, collections and the
    // payment split stay at their defaults.
    QSqlQuery cx = store.exec(
        kComprasColumns.select() + QStringLiteral(" WHERE NuEmpresa = ? AND Fecha < ? AND Saldo > 0 GROUP BY NuMoneda"),
        {company, storeDate(day.addDays(1))});
    const Row cxRow(cx, kComprasColumns);
    while (cx.next())
        (cxRow[u"NuMoneda"].toInt() == 1 ? s.CtaXCobrarMXN : s.CtaXCobrarUSD) += rounded(cxRow[u"Saldo"].toDouble());
    setTopProducts(s, lines, withTaxes);
    return s;
}

} // namespace korvel::sandbox
