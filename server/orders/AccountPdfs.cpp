/*
 * Builds two client account PDFs from the store: a yearly statement of charges, payments and
 * credit notes with a running balance, and an aged-balances report of open debts sorted into
 * overdue buckets. Both first look up the client within the company through clientOf and share
 * header for the company and client lines. On failure both return an empty byte array and write
 * the cause into *reason. Every movement query is narrowed by client, currency and company
 * together.
 */
#include "server/orders/AccountPdfs.h"

#include "server/PdfDocument.h"
#include "server/RecordRows.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/orders/Company.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvel::sandbox {
namespace {

// Client fields that header prints beneath the company block.
struct ClientHead {
    QString nombre;
    QString rfc;
    double limite = 0;
    int diasCredito = 0;
};

const RowColumns kClientesColumns{"AccountPdfs/clientes", "clientes", {"Nombre", "RFC", "Limite", "DiasCredito"}};

// Returns nullopt when no row matches both the client number and the company, so a client
// registered only under another company counts as missing.
std::optional<ClientHead> clientOf(Store& store, int nuEmpresa, int nuCliente)
{
    QSqlQuery q = store.exec(kClientesColumns.select() + QStringLiteral(" WHERE NuClienteKorvel = ? AND NuEmpresa = ?"),
                             {nuCliente, nuEmpresa});
    const Row row(q, kClientesColumns);
    if (!q.next())
        return std::nullopt;
    return ClientHead{row[u"Nombre"].toString(), row[u"RFC"].toString(), row[u"Limite"].toDouble(),
                      row[u"DiasCredito"].toInt()};
}

// The trade-name line appears only when comercial is non-empty, and the blank line separates the
// company block from the client block. An empty client RFC prints as "-".
void header(PdfDocument& pdf, const CompanyInfo& company, int nuCliente, const ClientHead& client, int nuMoneda)
{
    pdf.addHeaderLine(company.nombre, true);
    if (!company.comercial.isEmpty())
        pdf.addHeaderLine(company.comercial);
    pdf.addHeaderLine(QStringLiteral("RFC: ") + company.rfc);
    pdf.addHeaderLine(QString());
    pdf.addHeaderLine(QStringLiteral("Cliente %1: %2").arg(nuCliente).arg(client.nombre), true);
    pdf.addHeaderLine(QStringLiteral("RFC: %1   Límite de crédito: %2   Días de crédito: %3   Moneda: %4")
                          .arg(client.rfc.isEmpty() ? QStringLiteral("-") : client.rfc, moneyText(client.limite))
                          .arg(client.diasCredito)
                          .arg(currencyCode(nuMoneda)));
}

// cargo raises the running balance and abono lowers it; each movement built here fills only one of
// the two.
struct Movement {
    QDate fecha;
    QString documento;
    QString concepto;
    double cargo = 0;
    double abono = 0;
    int order = 0; // charges before payments of the same day
};

} // namespace

const RowColumns kCliente_MovsColumns{
    "AccountPdfs/cliente_movs", "cliente_movs", {"Fecha", "FolioUnico", "Descripcion", "ImporteOriginal"}};

// Each applied amount is joined to its payment header and to the charge it pays, so the client,
// currency and company filters below act on the paid charge (m.), not on the payment.
const RowColumns kAbonos_MovColumns{
    "AccountPdfs/abonos_mov",
    "abonos_mov am JOIN abonos a ON a.NuAbono = am.NuAbono JOIN cliente_movs m ON m.NuCliente_Mov = am.NuCliente_Mov",
    {"a.FechaPago", "a.SerieCobranza", "a.FolioAbono", "m.FolioUnico", "am.Importe", "a.NumOperacion"}};

const RowColumns kNotas_CreditoColumns{
    "AccountPdfs/notas_credito", "notas_credito", {"Fecha", "NuNota", "Descripcion", "Total", "Tipo"}};

// reason is written without a null check on every failure path, so callers must pass a valid
// pointer.
QByteArray accountStatementPdf(Store& store, int nuEmpresa, int nuCliente, int nuMoneda, int year, QString* reason)
{
    const std::optional<ClientHead> client = clientOf(store, nuEmpresa, nuCliente);
    if (!client) {
        *reason = QStringLiteral("El cliente %1 no existe en esta empresa").arg(nuCliente);
        return {};
    }
    // Movements of every year are loaded; the year window is applied only afterwards, because
    // earlier movements feed the opening balance.
    std::vector<Movement> all;
    QSqlQuery charges = store.exec(kCliente_MovsColumns.select()
                                       + QStringLiteral(" WHERE NuCliente = ? AND NuMoneda = ? AND NuEmpresa = ?"),
                                   {nuCliente, nuMoneda, nuEmpresa});
    const Row chargesRow(charges, kCliente_MovsColumns);
    while (charges.next())
        all.push_back({dateFromStore(chargesRow[u"Fecha"].toString()), chargesRow[u"FolioUnico"].toString(),
                       chargesRow[u"Descripcion"].toString(), chargesRow[u"ImporteOriginal"].toDouble(), 0, 0});
    // Cancelled payments (Cancelado other than 0) are left out entirely, from both the opening
    // balance and the rows.
    QSqlQuery payments = store.exec(
        kAbonos_MovColumns.select()
            + QStringLiteral(" WHERE m.NuCliente = ? AND m.NuMoneda = ? AND m.NuEmpresa = ? AND a.Cancelado = 0"),
        {nuCliente, nuMoneda, nuEmpresa});
    const Row paymentsRow(payments, kAbonos_MovColumns);
    while (payments.next()) {
        const QString serie = paymentsRow[u"SerieCobranza"].toString();
        QString concepto = QStringLiteral("Abono a ") + paymentsRow[u"FolioUnico"].toString();
        if (!paymentsRow[u"NumOperacion"].toString().isEmpty())
            concepto += QStringLiteral(", operación ") + paymentsRow[u"NumOperacion"].toString();
        // The document reads "SERIE-FOLIO", or just the folio when the series is empty. For
        // example, series "A" with folio 12 gives "A-12".
        all.push_back({dateFromStore(paymentsRow[u"FechaPago"].toString()),
                       (serie.isEmpty() ? QString() : serie + QLatin1Char('-')) + paymentsRow[u"FolioAbono"].toString(),
                       concepto, 0, paymentsRow[u"Importe"].toDouble(), 1});
    }
    QSqlQuery notes = store.exec(kNotas_CreditoColumns.select()
                                     + QStringLiteral(" WHERE NuCliente = ? AND NuMoneda = ? AND NuEmpresa = ?"),
                                 {nuCliente, nuMoneda, nuEmpresa});
    const Row notesRow(notes, kNotas_CreditoColumns);
    while (notes.next()) {
        // Tipo 1 marks a return. Credit notes count as payments with order 1, so they sort after
        // charges of the same day.
        QString concepto = notesRow[u"Tipo"].toInt() == 1 ? QStringLiteral("Nota de crédito por devolución")
                                                          : QStringLiteral("Nota de crédito");
        if (!notesRow[u"Descripcion"].toString().isEmpty())
            concepto += QStringLiteral(": ") + notesRow[u"Descripcion"].toString();
        all.push_back({dateFromStore(notesRow[u"Fecha"].toString()),
                       QStringLiteral("NC-") + notesRow[u"NuNota"].toString(), concepto, 0,
                       notesRow[u"Total"].toDouble(), 1});
    }
    // Within one date and order, the stable sort keeps insertion order, so same-day payments stay
    // ahead of same-day credit notes.
    std::stable_sort(all.begin(), all.end(), [](const Movement& a, const Movement& b) {
        return a.fecha != b.fecha ? a.fecha < b.fecha : a.order < b.order;
    });

    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    double opening = 0;
    bool any = false;
    // Movements before January 1 fold into the opening balance, and later years are ignored. For
    // example, a charge of 1000 and a payment of 400 in the prior year give an opening of 600.
    for (const Movement& m : all) {
        if (m.fecha < first) {
            opening += m.cargo - m.abono;
            any = true;
        } else if (m.fecha <= last) {
            any = true;
        }
    }
    // This fails only when nothing falls on or before December 31. A client whose movements are
    // all in earlier years still gets a statement with an opening balance and no rows.
    if (!any) {
        *reason = QStringLiteral("El cliente %1 no tiene movimientos en %2 hasta %3")
                      .arg(nuCliente)
                      .arg(currencyCode(nuMoneda))
                      .arg(year);
        return {};
    }
    const CompanyInfo company = loadCompany(store, nuEmpresa);
    PdfDocument pdf(QStringLiteral("Estado de Cuenta %1").arg(year));
    header(pdf, company, nuCliente, *client, nuMoneda);
    pdf.addHeaderLine(QStringLiteral("Periodo: %1 al %2").arg(dayText(first), dayText(last)));
    pdf.setColumns({{QStringLiteral("Fecha"), 60},
                    {QStringLiteral("Documento"), 70},
                    {QStringLiteral("Concepto"), 210},
                    {QStringLiteral("Cargo"), 70, PdfDocument::Align::Right},
                    {QStringLiteral("Abono"), 70, PdfDocument::Align::Right},
                    {QStringLiteral("Saldo"), 75, PdfDocument::Align::Right}});
    // The totals count only in-year movements, so the final saldo always equals opening + cargos −
    // abonos.
    double saldo = opening;
    double cargos = 0;
    double abonos = 0;
    pdf.addRow({dayText(first), QString(), QStringLiteral("Saldo inicial"), QString(), QString(), moneyText(opening)});
    for (const Movement& m : all) {
        if (m.fecha < first || m.fecha > last)
            continue;
        saldo += m.cargo - m.abono;
        cargos += m.cargo;
        abonos += m.abono;
        // Zero amounts leave their cell blank rather than printing 0.00.
        pdf.addRow({dayText(m.fecha), m.documento, m.concepto, m.cargo != 0 ? moneyText(m.cargo) : QString(),
                    m.abono != 0 ? moneyText(m.abono) : QString(), moneyText(saldo)});
    }
    pdf.addTotal(QStringLiteral("Saldo inicial"), moneyText(opening));
    pdf.addTotal(QStringLiteral("Cargos"), moneyText(cargos));
    pdf.addTotal(QStringLiteral("Abonos"), moneyText(abonos));
    pdf.addTotal(QStringLiteral("Saldo final"), moneyText(saldo) + QLatin1Char(' ') + currencyCode(nuMoneda), true);
    pdf.setFooter(company.nombre + QStringLiteral(" - Estado de cuenta"));
    return pdf.toPdf();
}

const RowColumns kCliente_Movs2Columns{
    "AccountPdfs/cliente_movs",
    "cliente_movs",
    {"FolioUnico", "Descripcion", "Fecha", "FechaVence", "ImporteOriginal", "ImporteDeuda"}};

QByteArray agedBalancesPdf(Store& store, int nuEmpresa, int nuCliente, int nuMoneda, const QDate& today,
                           QString* reason)
{
    const std::optional<ClientHead> client = clientOf(store, nuEmpresa, nuCliente);
    if (!client) {
        *reason = QStringLiteral("El cliente %1 no existe en esta empresa").arg(nuCliente);
        return {};
    }
    // The 0.005 threshold drops debts that round to zero at two decimals. Rows come ordered by due
    // date, then by movement number.
    QSqlQuery q = store.exec(kCliente_Movs2Columns.select()
                                 + QStringLiteral(" WHERE NuCliente = ? AND NuMoneda = ? AND NuEmpresa = ? AND "
                                                  "ImporteDeuda > 0.005 ORDER BY FechaVence, NuCliente_Mov"),
                             {nuCliente, nuMoneda, nuEmpresa});
    const Row row(q, kCliente_Movs2Columns);
    // The header is written before any row is known to exist; if the query yields none, the built
    // document is discarded at the rows check.
    const CompanyInfo company = loadCompany(store, nuEmpresa);
    PdfDocument pdf(QStringLiteral("Antigüedad de Saldos"));
    header(pdf, company, nuCliente, *client, nuMoneda);
    pdf.addHeaderLine(QStringLiteral("Saldos al ") + dayText(today));
    pdf.setColumns({{QStringLiteral("Documento"), 70},
                    {QStringLiteral("Fecha"), 55},
                    {QStringLiteral("Vence"), 75},
                    {QStringLiteral("Saldo"), 65, PdfDocument::Align::Right},
                    {QStringLiteral("Por vencer"), 60, PdfDocument::Align::Right},
                    {QStringLiteral("1-30"), 55, PdfDocument::Align::Right},
                    {QStringLiteral("31-60"), 55, PdfDocument::Align::Right},
                    {QStringLiteral("61-90"), 55, PdfDocument::Align::Right},
                    {QStringLiteral("Más de 90"), 60, PdfDocument::Align::Right}});
    double buckets[5] = {};
    double total = 0;
    int rows = 0;
    while (q.next()) {
        const QDate vence = dateFromStore(row[u"FechaVence"].toString());
        const double saldo = row[u"ImporteDeuda"].toDouble();
        // A positive count means past due. An invalid or missing due date counts as 0 and lands in
        // "Por vencer". For example, due 1 March with today 15 April gives 45 days, which is
        // bucket 2 (31-60).
        const qint64 days = vence.isValid() ? vence.daysTo(today) : 0;
        const int bucket = days <= 0 ? 0 : days <= 30 ? 1 : days <= 60 ? 2 : days <= 90 ? 3 : 4;
        buckets[bucket] += saldo;
        total += saldo;
        ++rows;
        // The document cell falls back to the description when the folio is empty. The due-date
        // cell adds the days overdue only when past due.
        QStringList cells{
            row[u"FolioUnico"].toString().isEmpty() ? row[u"Descripcion"].toString() : row[u"FolioUnico"].toString(),
            dayText(dateFromStore(row[u"Fecha"].toString())),
            days > 0 ? QStringLiteral("%1 (%2 d)").arg(dayText(vence)).arg(days) : dayText(vence), moneyText(saldo)};
        // The balance is repeated only under its own bucket column, so the five bucket totals
        // always sum to the grand total.
        for (int b = 0; b < 5; ++b)
            cells.append(b == bucket ? moneyText(saldo) : QString());
        pdf.addRow(cells);
    }
    if (rows == 0) {
        *reason =
            QStringLiteral("El cliente %1 no tiene saldos pendientes en %2").arg(nuCliente).arg(currencyCode(nuMoneda));
        return {};
    }
    // Labels follow the bucket indexes chosen when each row is read.
    static const char* const labels[] = {"Por vencer", "Vencido 1 a 30 días", "Vencido 31 a 60 días",
                                         "Vencido 61 a 90 días", "Vencido más de 90 días"};
    for (int b = 0; b < 5; ++b)
        pdf.addTotal(QString::fromUtf8(labels[b]), moneyText(buckets[b]));
    pdf.addTotal(QStringLiteral("Saldo total"), moneyText(total) + QLatin1Char(' ') + currencyCode(nuMoneda), true);
    pdf.setFooter(company.nombre + QStringLiteral(" - Antigüedad de saldos"));
    return pdf.toPdf();
}

} // namespace korvel::sandbox
