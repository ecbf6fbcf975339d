/*
 * Stateless rules behind the collections screens: the texts of open-document and history rows, the
 * recount of checked documents, the checks and texts of a payment before it is sent, and the keys
 * and file names of fiscal records. Each result depends only on its arguments and the locale, so
 * callers may use these functions in any order. Money passes through moneyText and readAmount, so
 * amounts are compared and sent as the money format shows them.
 */
#include "collections/CollectionRules.h"

#include "util/Formatting.h"
#include "util/LenientReaders.h"

#include <cmath>

namespace korvel {

namespace {

QString dateText(const std::optional<XsDateTime>& value)
{
    return value ? dayFirstDate(value->date) : QString();
}

// The folio a debt row shows: the invoice's, else the ticket's, else the
// delivery note's; empty when it has none.
QString debtFolioText(const TCobranza& d)
{
    // Example: with no invoice folio, ticket folio 15 and series "A" give "T A15". The series and
    // number are joined with no space.
    if (d.FolioFactura >= 1)
        return QStringLiteral("F ") + d.SerieFactura + QString::number(d.FolioFactura);
    if (d.FolioTicket > 0)
        return QStringLiteral("T ") + d.SerieTicket + QString::number(d.FolioTicket);
    if (d.FolioRemision > 0)
        return QStringLiteral("R ") + d.SerieRemision + QString::number(d.FolioRemision);
    return {};
}

} // namespace

QStringList paymentFormNames()
{
    return {QStringLiteral("Efectivo"), QStringLiteral("Cheque Nominativo"), QStringLiteral("Tarjeta Crédito"),
            QStringLiteral("Tarjeta Debito"), QStringLiteral("Transferencia Electrónica")};
}

QString paymentMethodCode(int position)
{
    // Positions follow paymentFormNames. Position 0 ("Efectivo") gives "F" and 4 gives "R"; -1 or
    // 5 gives an empty code.
    static const char* const codes[] = {"F", "T", "J", "D", "R"};
    if (position < 0 || position >= int(std::size(codes)))
        return {};
    return QString::fromLatin1(codes[position]);
}

QString debtRowText(const TCobranza& debt)
{
    QString text = debt.Descripcion + QLatin1Char('\n') + QStringLiteral("Fecha [") + dateText(debt.Fecha)
        + QStringLiteral("] - Vence [") + dateText(debt.FechaVence) + QLatin1Char(']');
    const QString folio = debtFolioText(debt);
    if (!folio.isEmpty())
        text += QLatin1Char('\n') + folio;
    return text;
}

QString debtRowDetail(const TCobranza& debt, const QLocale& locale)
{
    return QStringLiteral("$ ") + moneyText(debt.ImporteDeuda, locale);
}

QString debtTotalText(const TListaCobranza& debts, const QLocale& locale)
{
    double sum = 0;
    for (const TCobranza& d : debts.ArrayCobranza)
        sum += d.ImporteDeuda;
    // Three decimals, ties to even (the default rounding mode of nearbyint).
    const double rounded = std::isfinite(sum) ? std::nearbyint(sum * 1000.0) / 1000.0 : sum;
    return moneyText(rounded, locale);
}

DebtSelection selectDebts(const TListaCobranza& debts, const QList<bool>& checked)
{
    DebtSelection s;
    // Only rows present in both lists are read, so a check list of another length never indexes
    // out of range.
    const qsizetype rows = std::min<qsizetype>(qsizetype(debts.ArrayCobranza.size()), checked.size());
    for (qsizetype i = 0; i < rows; ++i) {
        if (!checked[i])
            continue;
        const TCobranza& d = debts.ArrayCobranza[std::size_t(i)];
        // Documents past the 30th still add to the count and sum but keep no movement;
        // selectionPayable refuses such a count anyway.
        if (s.count < kSelectionSlots)
            s.movements[std::size_t(s.count)] = d.NuCliente_Mov;
        ++s.count;
        s.sum += d.ImporteDeuda;
    }
    return s;
}

QString selectionLabel(const DebtSelection& selection, const QLocale& locale)
{
    // With nothing checked the sum stays 0, which gives the list title.
    if (selection.sum == 0)
        return QStringLiteral("Lista de Documentos en deuda");
    return QStringLiteral("Suma de Facturas (%1) $ ").arg(selection.count) + moneyText(selection.sum, locale);
}

QString movementsText(const DebtSelection& selection)
{
    QString text;
    // The text always has ten entries, with empty slots as 0. For example, one document with
    // movement 7 gives "7,0,0,0,0,0,0,0,0,0,".
    for (int i = 0; i < kMaxDocumentsPerPayment; ++i)
        text += QString::number(selection.movements[std::size_t(i)]) + QLatin1Char(',');
    return text;
}

bool paymentNeedsOperationNumber(int formPosition)
{
    return formPosition != 0;
}

QString operationNumberSent(const QString& typed, int formPosition, const QDateTime& now)
{
    // Text typed for cash is sent untrimmed. For a non-cash form the typed text is returned even
    // when it is blank.
    if (paymentNeedsOperationNumber(formPosition) || !typed.trimmed().isEmpty())
        return typed;
    return QStringLiteral("EFECTIVO ") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

PaymentCheck checkPayment(const QString& operationNumber, const QString& amountText, double checkedSum,
                          int formPosition, const QLocale& locale)
{
    PaymentCheck check;
    // A payment is made of cents: what is typed is taken as the money format
    // shows it, so a tenth of a cent can neither pass as an amount nor go to
    // the server.
    const double typed = readAmount(amountText, locale);
    // Formatting the value and reading it back makes it equal what the money format shows. Values
    // of 1e15 or more skip this round trip. A NaN also skips it and then fails the next check, and
    // an infinite amount fails the balance check.
    const double amount = std::fabs(typed) < 1e15 ? readAmount(moneyText(typed, locale), locale) : typed;
    if (!(amount > 0)) {
        check.error = QStringLiteral("El Importe debe ser mayor a Cero");
        return check;
    }
    const QString owed = moneyText(checkedSum, locale);
    // The balance is rounded the same way, so paying exactly the displayed debt passes even when
    // the raw sum has more decimals.
    if (amount > readAmount(owed, locale)) {
        check.error = QStringLiteral("El Importe es mayor al que se debe, deuda: $") + owed;
        return check;
    }
    // This check runs last, so an amount error is reported first. Text of only spaces counts as
    // missing.
    if (paymentNeedsOperationNumber(formPosition) && operationNumber.trimmed().isEmpty()) {
        check.error = QStringLiteral("Falta definir el Num. Operacion");
        return check;
    }
    check.amount = amount;
    return check;
}

QString historyRowText(const TCobranza& row, HistoryMode mode)
{
    QString title;
    if (mode == HistoryMode::Documents) {
        // In documents mode the title falls back to the ticket, then the delivery-note folio. In
        // payments mode, a row without an invoice folio has an empty title, so its text starts
        // with ", ".
        if (row.FolioFactura >= 1)
            title = row.SerieFactura + QStringLiteral(" - ") + QString::number(row.FolioFactura);
        else if (row.FolioTicket > 0)
            title = QStringLiteral("T ") + row.SerieTicket + QString::number(row.FolioTicket);
        else if (row.FolioRemision > 0)
            title = QStringLiteral("R ") + row.SerieRemision + QString::number(row.FolioRemision);
    } else if (row.FolioFactura > 0) {
        title = row.SerieFactura + QStringLiteral(" - ") + QString::number(row.FolioFactura);
    }
    return title + QStringLiteral(", ") + row.Descripcion;
}

QString historyRowDetail(const TCobranza& row, const QLocale& locale)
{
    return QStringLiteral("$ ") + moneyText(row.ImporteOriginal, locale) + QStringLiteral(" - Fecha [")
        + dateText(row.Fecha) + QLatin1Char(']');
}

FiscalKey fiscalKey(const TCobranza& row, HistoryMode mode)
{
    const bool receipt = mode != HistoryMode::Documents;
    // A row with a UUID is looked up by series and folio. Without one, a payment row uses
    // NUCLIENTE_MOV and its movement number, and a document row uses NUPEDIDO and its order
    // number.
    if (!row.UUID.isEmpty())
        return {receipt, row.SerieFactura, row.FolioFactura};
    if (receipt)
        return {true, QStringLiteral("NUCLIENTE_MOV"), row.NuCliente_Mov};
    return {false, QStringLiteral("NUPEDIDO"), row.NuPedido};
}

FiscalKey orderFiscalKey(int folioVenta)
{
    return {false, QStringLiteral("NUPEDIDO"), folioVenta};
}

QString invoicePdfName(const TCobranza& row)
{
    return QStringLiteral("Factura_") + row.SerieFactura + QString::number(row.FolioFactura) + QStringLiteral(".pdf");
}

QString historyPdfName(const TCobranza& row, HistoryMode mode)
{
    if (mode == HistoryMode::Documents)
        return invoicePdfName(row);
    // For example, series "B" and folio 9 give "REP_B9.pdf".
    return QStringLiteral("REP_") + row.SerieFactura + QString::number(row.FolioFactura) + QStringLiteral(".pdf");
}

} // namespace korvel
