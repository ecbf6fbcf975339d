#pragma once
// The rules of the collections screen that need no window: the texts of the
// debt and history rows, the selection of documents to pay, the checks of a
// payment before it is sent, and the names of the fetched PDFs.

#include "IkorvelRecords.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>

namespace korvel {

// Most documents one payment may pay; the selection keeps slots for more.
inline constexpr int kMaxDocumentsPerPayment = 10;
inline constexpr int kSelectionSlots = 30;
// Longest operation number and amount text the payment panel takes.
inline constexpr int kMaxOperationNumber = 60;
inline constexpr int kMaxAmountText = 20;

// The entries of the payment-form picker `FP`, in order.
QStringList paymentFormNames();
// `NUMETODOPAGOCOB` of a picker position: "F", "T", "J", "D", "R"; empty for none.
QString paymentMethodCode(int position);

// A row of the open documents (`ListCob`): `Descripcion`, the dates and the
// folio of the invoice, else of the ticket, else of the delivery note.
QString debtRowText(const TCobranza& debt);
// "$ " + the balance in money format.
QString debtRowDetail(const TCobranza& debt, const QLocale& locale = QLocale());
// `EditTotalCob`: the sum of every balance, rounded to three decimals (half
// to even) and shown in money format.
QString debtTotalText(const TListaCobranza& debts, const QLocale& locale = QLocale());

// The checked documents, recounted in list order (`ListCobClick`).
struct DebtSelection {
    int count = 0;
    double sum = 0;                               // `SumaCobro`
    std::array<int, kSelectionSlots> movements{}; // `MovsSeleccionados`, 0 = empty slot
};
DebtSelection selectDebts(const TListaCobranza& debts, const QList<bool>& checked);
// "Lista de Documentos en deuda" while the sum is exactly 0, else
// "Suma de Facturas (n) $ " + the sum.
QString selectionLabel(const DebtSelection& selection, const QLocale& locale = QLocale());
// "Generar Cobro" takes at most ten documents.
inline bool selectionPayable(const DebtSelection& selection)
{
    return selection.count <= kMaxDocumentsPerPayment;
}
// `NUCLIENTE_MOVS`: the first ten slots, each followed by a comma.
QString movementsText(const DebtSelection& selection);

// Every payment form has a bank operation number but cash ("Efectivo").
bool paymentNeedsOperationNumber(int formPosition);
// `NUMOPERACION` as sent: what was typed, or for cash typed without a number
// "EFECTIVO" and the moment it was registered (the server wants a reference,
// and two cash payments of the same amount must not look like one sent twice).
QString operationNumberSent(const QString& typed, int formPosition, const QDateTime& now);

// The checks of "Registrar Abono", in order: the amount (above 0, at most the
// checked balance), then the operation number where the payment form has
// one. `error` is the first failed check's message (title "Error");
// otherwise `amount` is what is sent, in cents as the money format shows it.
struct PaymentCheck {
    QString error;
    double amount = 0;
};
PaymentCheck checkPayment(const QString& operationNumber, const QString& amountText, double checkedSum,
                          int formPosition, const QLocale& locale = QLocale());

// What the history list shows (`ListFac`).
enum class HistoryMode { Documents = 1, Payments = 2 };
QString historyRowText(const TCobranza& row, HistoryMode mode);
// "$ " + `ImporteOriginal` + " - Fecha [dd/mm/yyyy]".
QString historyRowDetail(const TCobranza& row, const QLocale& locale = QLocale());

// The fiscal record behind a history row: `GeneraClass_Factura` (documents)
// or `GeneraClass_Recibo` (payments), by its series and folio when it is a
// CFDI, else by the internal number ("NUPEDIDO" / "NUCLIENTE_MOV").
struct FiscalKey {
    bool receipt = false;
    QString serie;
    int folio = 0;
    bool operator==(const FiscalKey&) const = default;
};
FiscalKey fiscalKey(const TCobranza& row, HistoryMode mode);
// The fiscal record of an invoiced order, by its sale folio.
FiscalKey orderFiscalKey(int folioVenta);

// "Factura_" (or "REP_" for a payment) + series + folio + ".pdf".
QString invoicePdfName(const TCobranza& row);
QString historyPdfName(const TCobranza& row, HistoryMode mode);

} // namespace korvel
