/*
 * Registers a client payment (abono) against the checked documents. The movement list is parsed,
 * the request fields are checked, and the method and warehouse are resolved before the store
 * transaction starts. Inside the transaction the first document identifies the client. An
 * identical request received in the last day returns its earlier receipt. Otherwise the code takes
 * receipt and internal folios, loads and checks every document, and spreads the amount oldest due
 * first. It writes the abono and one abonos_mov line per receiving document, and replaces each
 * balance only if it is unchanged. It may stamp the payment, and it records the request identity.
 * Every refusal throws SandboxFault out of the transaction lambda.
 */
#include "server/collections/PaymentRegistration.h"

#include "server/Access.h"
#include "server/Amounts.h"
#include "server/RecordRows.h"
#include "server/SandboxFault.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/collections/FiscalStamp.h"
#include "server/collections/PaymentAllocation.h"
#include "server/collections/PaymentForms.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace korvel::sandbox {
namespace {

// The limit applies to the operation number after trimming.
constexpr int kMaxOperacion = 60;
constexpr double kMaxExchangeRate = 1000;
constexpr int kMaxDescripcion = 200;

// company is set to -1 when the movement was not found. registerPayment compares it with the
// user's company and refuses the document.
struct DocumentRow {
    DebtToPay debt;
    int company = 0;
    int client = 0;
    QString uuid;
    bool saleCancelled = false;
    QString due;  // FechaVence, as stored (sorts as a date)
    QString date; // Fecha
};

// The order a payment is spread in: oldest due date first, then oldest
// document, then the movement number; whatever order the client sent.
bool paidBefore(const DocumentRow& a, const DocumentRow& b)
{
    if (a.due != b.due)
        return a.due < b.due;
    if (a.date != b.date)
        return a.date < b.date;
    return a.debt.nuClienteMov < b.debt.nuClienteMov;
}

// Throwing, rather than returning, is what stops registration at any point, including inside the
// store transaction.
[[noreturn]] void refuse(const QString& text)
{
    throw SandboxFault(text);
}

const RowColumns kFoliosColumns{"PaymentRegistration/folios", "folios", {"Serie", "Ultimo"}};

// Next folio of a document kind of the company, with its series. The first
// write of the transaction, so concurrent payments queue here.
QPair<QString, int> nextFolio(Store& store, int company, const QString& kind, const QString& defaultSerie)
{
    store.exec(QStringLiteral("INSERT OR IGNORE INTO folios (NuEmpresa, Documento, Serie, Ultimo) VALUES (?, ?, ?, 0)"),
               {company, kind, defaultSerie});
    store.exec(QStringLiteral("UPDATE folios SET Ultimo = Ultimo + 1 WHERE NuEmpresa = ? AND Documento = ?"),
               {company, kind});
    QSqlQuery q =
        store.exec(kFoliosColumns.select() + QStringLiteral(" WHERE NuEmpresa = ? AND Documento = ?"), {company, kind});
    const Row row(q, kFoliosColumns);
    if (!q.next())
        refuse(QStringLiteral("No hay folios de %1").arg(kind));
    return {row[u"Serie"].toString(), row[u"Ultimo"].toInt()};
}

const RowColumns kCliente_MovsColumns{
    "PaymentRegistration/cliente_movs",
    "cliente_movs m LEFT JOIN ventas v ON v.FolioVenta = m.FolioVenta AND m.FolioVenta > 0",
    {"m.NuEmpresa", "m.NuCliente", "m.NuMoneda", "m.ImporteDeuda", "m.UUID", "IFNULL(v.Cancelada, 0) AS Cancelada",
     "m.FechaVence", "m.Fecha"}};

// The join accepts only a positive FolioVenta, so an opening balance with FolioVenta 0 reads
// Cancelada 0 and is never taken for a cancelled sale.
DocumentRow loadDocument(Store& store, int movement)
{
    QSqlQuery q = store.exec(kCliente_MovsColumns.select() + QStringLiteral(" WHERE m.NuCliente_Mov = ?"), {movement});
    const Row row(q, kCliente_MovsColumns);
    DocumentRow d;
    d.debt.nuClienteMov = movement;
    if (!q.next()) {
        d.company = -1;
        return d;
    }
    d.company = row[u"NuEmpresa"].toInt();
    d.client = row[u"NuCliente"].toInt();
    d.debt.nuMoneda = row[u"NuMoneda"].toInt();
    d.debt.balance = row[u"ImporteDeuda"].toDouble();
    d.uuid = row[u"UUID"].toString();
    d.saleCancelled = row[u"Cancelada"].toInt() != 0;
    d.due = row[u"FechaVence"].toString();
    d.date = row[u"Fecha"].toString();
    return d;
}

// A parse error of the movement list is reported before any field error. An exchange rate is
// required for dollars. When one is sent with pesos it must still be in range. The payment date
// may be at most one day after today and no earlier than 2000. The description length is checked
// before trimming, and the operation length after.
void checkRequest(const PaymentRequest& rq, const MovementList& list)
{
    if (!list.error.isEmpty())
        refuse(list.error);
    if (rq.currency != 1 && rq.currency != 2)
        refuse(QStringLiteral("La moneda del abono no es válida: %1 (1 pesos, 2 dólares)").arg(rq.currency));
    if (const QString p = amountProblem(rq.amount, QStringLiteral("El importe del abono"), kPositiveMoney);
        !p.isEmpty())
        refuse(p);
    if (rq.currency == 2 && rq.exchangeRate == 0)
        refuse(QStringLiteral("Falta el tipo de cambio del abono en dólares"));
    if (rq.currency == 2 || rq.exchangeRate != 0) {
        const AmountRule rate{AmountRule::Sign::Positive, 0.0001, kMaxExchangeRate};
        if (const QString p = amountProblem(rq.exchangeRate, QStringLiteral("El tipo de cambio del abono"), rate);
            !p.isEmpty())
            refuse(p);
    }
    if (!collectionMethod(rq.method))
        refuse(QStringLiteral("La forma de pago \"%1\" no existe").arg(rq.method.left(10)));
    const QString operacion = rq.operacion.trimmed();
    if (operacion.isEmpty())
        refuse(QStringLiteral("Falta el número de operación del abono"));
    if (operacion.size() > kMaxOperacion)
        refuse(QStringLiteral("El número de operación no puede pasar de %1 caracteres").arg(kMaxOperacion));
    if (rq.descripcion.size() > kMaxDescripcion)
        refuse(QStringLiteral("La descripción no puede pasar de %1 caracteres").arg(kMaxDescripcion));
    if (!rq.fechaPago.isValid())
        refuse(QStringLiteral("Falta la fecha del pago"));
    if (rq.fechaPago > QDate::currentDate().addDays(1))
        refuse(QStringLiteral("La fecha del pago (%1) no puede ser posterior a hoy").arg(dayText(rq.fechaPago)));
    if (rq.fechaPago.year() < 2000)
        refuse(QStringLiteral("La fecha del pago (%1) no es válida").arg(dayText(rq.fechaPago)));
    if (rq.nuCorte < 0)
        refuse(QStringLiteral("El corte %1 no es válido").arg(rq.nuCorte));
}

// What identifies a payment request: its client (that of its documents),
// operation number, currency, amount in cents and documents.
struct RequestIdentity {
    int client = 0;
    QString operacion;
    int currency = 1;
    qint64 cents = 0;
    QString movements;
};

// The movements are sorted, so the same documents sent in another order give the same identity,
// for example "501,502". The amount becomes rounded cents: 1234.5 gives 123450.
RequestIdentity identityOf(const PaymentRequest& rq, const MovementList& list, int client)
{
    QList<int> sorted = list.movements;
    std::sort(sorted.begin(), sorted.end());
    QStringList numbers;
    for (int m : sorted)
        numbers.append(QString::number(m));
    // The amount was checked finite and below the bound: the conversion is safe.
    return {client, rq.operacion.trimmed(), rq.currency, qint64(std::llround(rq.amount * 100.0)), numbers.join(u',')};
}

const RowColumns kAbonos_RecibidosColumns{
    "PaymentRegistration/abonos_recibidos",
    "abonos_recibidos r JOIN abonos b ON b.NuAbono = r.NuAbono",
    {"b.NuAbono", "b.SerieCobranza", "b.FolioAbono", "b.FolioInterno", "b.NuTimbre"}};

// Looks back one day from now and ignores cancelled abonos. It returns the oldest match with
// repeated set, and stamped is true when that abono has a NuTimbre.
std::optional<PaymentReceipt> earlierTwin(Store& store, int company, const RequestIdentity& id)
{
    const QString since = storeDateTime(QDateTime::currentDateTime().addDays(-1));
    QSqlQuery q = store.exec(
        kAbonos_RecibidosColumns.select()
            + QStringLiteral(
                " WHERE r.NuEmpresa = ? AND r.NuCliente = ? AND r.NumOperacion = ? AND r.NuMoneda = ? AND r.Centavos = "
                "? AND r.Movimientos = ? AND r.Recibido >= ? AND b.Cancelado = 0 ORDER BY r.NuAbono LIMIT 1"),
        {company, id.client, id.operacion, id.currency, id.cents, id.movements, since});
    const Row row(q, kAbonos_RecibidosColumns);
    if (!q.next())
        return std::nullopt;
    PaymentReceipt r;
    r.nuAbono = row[u"NuAbono"].toInt();
    r.serie = row[u"SerieCobranza"].toString();
    r.folioAbono = row[u"FolioAbono"].toInt();
    r.folioInterno = row[u"FolioInterno"].toInt();
    r.stamped = row[u"NuTimbre"].toInt() > 0;
    r.repeated = true;
    return r;
}

// A warehouse of 0 or less means the user's own. Any other number must exist in the user's
// company.
int warehouseOf(Store& store, const SessionUser& user, int requested)
{
    if (requested <= 0)
        return user.nuAlmacen;
    const int found =
        store
            .scalar(QStringLiteral("SELECT COUNT(*) FROM almacenes WHERE NuAlmacen = ? AND NuEmpresa = ?"),
                    {requested, user.company})
            .toInt();
    if (found == 0)
        refuse(QStringLiteral("El almacén %1 no existe").arg(requested));
    return requested;
}

} // namespace

// Pairs every company row with every client row; the WHERE clause added in registerPayment narrows
// the result to one of each.
const RowColumns kEmpresasColumns{
    "PaymentRegistration/empresas", "empresas e, clientes c", {"e.RFC", "e.NuCertificado", "c.RFC AS RFCCliente"}};

PaymentReceipt registerPayment(Store& store, const SessionUser& user, const PaymentRequest& rq)
{
    const MovementList list = parseMovementList(rq.movements);
    checkRequest(rq, list);
    // checkRequest has already refused unknown methods, so collectionMethod holds a value here.
    const CollectionMethod method = *collectionMethod(rq.method);
    const int almacen = warehouseOf(store, user, rq.nuAlmacen);

    PaymentReceipt receipt;
    store.transaction([&] {
        // The first document fixes the client of the request identity, and it must belong to the
        // user's company before anything is written.
        const DocumentRow firstDocument = loadDocument(store, list.movements.first());
        if (firstDocument.company != user.company)
            refuse(QStringLiteral("El documento %1 no existe").arg(list.movements.first()));
        const RequestIdentity identity = identityOf(rq, list, firstDocument.client);
        // A repeated request gets the earlier receipt back; this call writes no abono, movement or
        // folio.
        if (const std::optional<PaymentReceipt> first = earlierTwin(store, user.company, identity)) {
            receipt = *first;
            return;
        }

        // The folios are taken before the documents are checked, so a refusal below throws after
        // these counters were changed within the transaction.
        const auto [serie, folio] = nextFolio(store, user.company, QStringLiteral("RECIBO"), QStringLiteral("P"));
        const int interno = nextFolio(store, user.company, QStringLiteral("INTERNO"), QString()).second;

        QList<DocumentRow> rows;
        for (const int movement : list.movements) {
            const DocumentRow d = loadDocument(store, movement);
            if (d.company != user.company)
                refuse(QStringLiteral("El documento %1 no existe").arg(movement));
            // Every document must share the first one's client. For example, movements 501 and 610
            // from different clients refuse the whole payment.
            if (!rows.isEmpty() && d.client != rows.first().client)
                refuse(QStringLiteral("Los documentos %1 y %2 son de clientes distintos")
                           .arg(rows.first().debt.nuClienteMov)
                           .arg(movement));
            if (d.saleCancelled)
                refuse(QStringLiteral("El documento %1 es de una venta cancelada").arg(movement));
            // A balance under half a cent counts as paid, the same threshold openDocuments uses to
            // list a document as open.
            if (d.debt.balance < 0.005)
                refuse(QStringLiteral("El documento %1 ya está pagado").arg(movement));
            rows.append(d);
        }
        // allocatePayment fills documents in the order given, so this sort makes the oldest due
        // date receive the money first, whatever order the client sent.
        std::stable_sort(rows.begin(), rows.end(), paidBefore);
        QList<DebtToPay> debts;
        for (const DocumentRow& d : rows)
            debts.append(d.debt);
        const AllocationResult allocation = allocatePayment(debts, rq.currency, rq.amount, rq.exchangeRate);
        if (!allocation.refusal.isEmpty())
            refuse(allocation.refusal);

        // The rate is stored only when the payment is in dollars or some document is in another
        // currency than the payment. A peso payment on peso documents stores 1.0 even if a rate
        // was sent.
        bool converts = rq.currency == 2;
        bool paysCfdi = false;
        for (const DocumentRow& d : rows) {
            converts = converts || (d.debt.nuMoneda == 1) != (rq.currency == 1);
            paysCfdi = paysCfdi || !d.uuid.isEmpty();
        }
        const double rate = converts ? rq.exchangeRate : 1.0;
        const QDateTime now = QDateTime::currentDateTime();
        const QString descripcion =
            rq.descripcion.trimmed().isEmpty() ? QStringLiteral("Abono") : rq.descripcion.trimmed();
        // The stored amount is rounded to cents; 99.999 becomes 100.00.
        const double amount = std::round(rq.amount * 100.0) / 100.0;
        const int client = rows.first().client;

        store.exec(
            QStringLiteral(
                "INSERT INTO abonos (NuEmpresa, NuCliente, SerieCobranza, FolioAbono, FolioInterno, Fecha,"
                " FechaPago, NuUser, NuAlmacen, NuCorte, NuMoneda, TipoCambio, Importe, MetodoPagoCob,"
                " FormaPago, NumOperacion, Descripcion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {user.company, client, serie, folio, interno, storeDateTime(now), storeDate(rq.fechaPago), user.nuUser,
             almacen, rq.nuCorte, rq.currency, rate, amount, collectionMethodCode(method), satPaymentForm(method),
             rq.operacion.trimmed(), descripcion});
        const int nuAbono = store.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();

        for (const Allocation& a : allocation.lines) {
            // Each line's installment number is one more than the non-cancelled earlier payment
            // lines of that document, so a document's first payment is installment 1.
            const int parcialidad = 1
                + store
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM abonos_mov m JOIN abonos b ON b.NuAbono = m.NuAbono"
                                             " WHERE m.NuCliente_Mov = ? AND b.Cancelado = 0 AND b.NuAbono <> ?"),
                              {a.nuClienteMov, nuAbono})
                      .toInt();
            store.exec(
                QStringLiteral("INSERT INTO abonos_mov (NuAbono, NuCliente_Mov, Importe, ImporteAbono, NumParcialidad,"
                               " ImpSaldoAnt, ImpSaldoInsoluto) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {nuAbono, a.nuClienteMov, a.applied, a.appliedInPayment, parcialidad, a.before, a.after});
            // Only the balance this payment read may be replaced: a payment
            // that changed it meanwhile makes this one fail, never pay twice.
            QSqlQuery u = store.exec(
                QStringLiteral("UPDATE cliente_movs SET ImporteDeuda = ? WHERE NuCliente_Mov = ? AND ImporteDeuda = ?"),
                {a.after, a.nuClienteMov, a.before});
            if (u.numRowsAffected() != 1)
                refuse(
                    QStringLiteral("El saldo del documento %1 cambió mientras se registraba el abono; intente de nuevo")
                        .arg(a.nuClienteMov));
        }

        // A payment is stamped only when at least one document has a UUID and the company has an
        // RFC. A client without an RFC is stamped with a fixed receptor RFC.
        if (paysCfdi) {
            QSqlQuery e = store.exec(kEmpresasColumns.select()
                                         + QStringLiteral(" WHERE e.NuEmpresa = ? AND c.NuClienteKorvel = ?"),
                                     {user.company, client});
            const Row eRow(e, kEmpresasColumns);
            if (e.next() && !eRow[u"RFC"].toString().isEmpty()) {
                StampRequest s;
                s.tipoDeComprobante = QStringLiteral("P");
                s.serie = serie;
                s.folio = QString::number(folio);
                s.fecha = now;
                s.formaPago = satPaymentForm(method);
                s.moneda = rq.currency == 1 ? QStringLiteral("MXN") : QStringLiteral("USD");
                // A payment stamp has a subtotal of 0 and the rounded amount as its total.
                s.subTotal = 0;
                s.total = amount;
                s.rfcEmisor = eRow[u"RFC"].toString();
                s.nuCertificado = eRow[u"NuCertificado"].toString();
                s.rfcReceptor = eRow[u"RFCCliente"].toString().isEmpty() ? QStringLiteral("XAXX010101000")
                                                                         : eRow[u"RFCCliente"].toString();
                const int timbre = insertStamp(store, s);
                store.exec(QStringLiteral("UPDATE abonos SET NuTimbre = ? WHERE NuAbono = ?"), {timbre, nuAbono});
                receipt.stamped = true;
            }
        }
        // Recording the identity lets earlierTwin recognise a resend of this request during the
        // next day.
        store.exec(QStringLiteral("INSERT INTO abonos_recibidos (NuAbono, NuEmpresa, NuCliente, NumOperacion, NuMoneda,"
                                  " Centavos, Movimientos, Recibido) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {nuAbono, user.company, client, identity.operacion, identity.currency, identity.cents,
                    identity.movements, storeDateTime(now)});
        // The receipt fields are filled only for a new registration; the repeated-request path
        // returned earlier with its own receipt.
        receipt.nuAbono = nuAbono;
        receipt.serie = serie;
        receipt.folioAbono = folio;
        receipt.folioInterno = interno;
    });
    return receipt;
}

} // namespace korvel::sandbox
