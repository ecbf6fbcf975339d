/*
 * Keeps the waiting payments as one JSON array in the store's folder, mirrored in memory. Every
 * public method takes the mutex, loads the file on first use and works on the in-memory list. A
 * change builds a new list, writes it whole and replaces the memory copy only after the write
 * succeeds, so memory never holds a change the file lacks. Records read back are bounded field by
 * field, and unusable ones are dropped.
 */
#include "collections/PendingPayments.h"

#include "util/ByteFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <cmath>

namespace korvel {

const QString PendingPaymentStore::kFileName = QStringLiteral("AbonosPendientes.json");

namespace {

// Texts from the file are cut to what the screen could have typed or shown.
QString text(const QJsonObject& o, const char* key, int limit = 200)
{
    return o.value(QLatin1String(key)).toString().left(limit);
}

int whole(const QJsonObject& o, const char* key)
{
    const double v = o.value(QLatin1String(key)).toDouble();
    // Missing, non-numeric, infinite or out-of-range numbers read as 0; fractions are cut toward
    // zero, so 12.9 reads as 12.
    return std::isfinite(v) && std::fabs(v) < 2e9 ? int(v) : 0;
}

double amount(const QJsonObject& o, const char* key)
{
    const double v = o.value(QLatin1String(key)).toDouble();
    return std::isfinite(v) ? v : 0;
}

QJsonObject toJson(const PendingPayment& p)
{
    const PaymentRequest& r = p.request;
    QJsonArray before;
    for (const QString& key : p.before)
        before.append(key);
    return QJsonObject{
        {QStringLiteral("company"), p.company},
        {QStringLiteral("client"),
         QJsonObject{{QStringLiteral("NuClienteKorvel"), p.client.NuClienteKorvel},
                     {QStringLiteral("RFC"), p.client.RFC},
                     {QStringLiteral("Nombre"), p.client.Nombre},
                     {QStringLiteral("Comercial"), p.client.Comercial},
                     {QStringLiteral("Email"), p.client.Email}}},
        {QStringLiteral("movements"), r.movements},
        {QStringLiteral("nuUser"), r.nuUser},
        {QStringLiteral("nuAlmacen"), r.nuAlmacen},
        {QStringLiteral("currency"), r.currency},
        {QStringLiteral("amount"), r.amount},
        {QStringLiteral("exchangeRate"), r.exchangeRate},
        {QStringLiteral("date"), r.date.toString(Qt::ISODate)},
        {QStringLiteral("methodCode"), r.methodCode},
        {QStringLiteral("operationNumber"), r.operationNumber},
        {QStringLiteral("formPosition"), p.formPosition},
        {QStringLiteral("amountText"), p.amountText},
        {QStringLiteral("before"), before},
    };
}

std::optional<PendingPayment> fromJson(const QJsonObject& o)
{
    PendingPayment p;
    p.company = text(o, "company");
    const QJsonObject c = o.value(QStringLiteral("client")).toObject();
    p.client.NuClienteKorvel = whole(c, "NuClienteKorvel");
    p.client.RFC = text(c, "RFC");
    p.client.Nombre = text(c, "Nombre");
    p.client.Comercial = text(c, "Comercial");
    p.client.Email = text(c, "Email");
    PaymentRequest& r = p.request;
    // The request's client is not stored on its own; it is taken from the client record.
    r.client = p.client.NuClienteKorvel;
    r.movements = text(o, "movements");
    r.nuUser = whole(o, "nuUser");
    r.nuAlmacen = whole(o, "nuAlmacen");
    // Any currency other than 2 reads as 1, the request's default.
    r.currency = whole(o, "currency") == 2 ? 2 : 1;
    r.amount = amount(o, "amount");
    r.exchangeRate = amount(o, "exchangeRate");
    r.date = QDate::fromString(text(o, "date"), Qt::ISODate);
    r.methodCode = text(o, "methodCode", 4);
    r.operationNumber = text(o, "operationNumber");
    p.formPosition = whole(o, "formPosition");
    p.amountText = text(o, "amountText", 40);
    // Each before-key is cut to 200 characters; an entry that is not a string becomes an empty
    // key.
    for (const QJsonValue& key : o.value(QStringLiteral("before")).toArray())
        p.before.insert(key.toString().left(200));
    // A record without a positive client or a positive amount is dropped rather than kept as
    // waiting.
    if (r.client <= 0 || !(r.amount > 0))
        return std::nullopt;
    return p;
}

} // namespace

PendingPaymentStore::PendingPaymentStore(QString folder) : m_folder(std::move(folder))
{}

QString PendingPaymentStore::path() const
{
    return QDir(m_folder).filePath(kFileName);
}

void PendingPaymentStore::loadLocked() const
{
    if (m_loaded)
        return;
    // The store is marked loaded before reading, so a missing, oversized or unreadable file is
    // tried only once and leaves an empty list until the next write replaces it.
    m_loaded = true;
    m_payments.clear();
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return;
    // A file whose top level is not a JSON array yields no payments.
    const QJsonArray list = QJsonDocument::fromJson(file.read(kMaxFileBytes)).array();
    for (const QJsonValue& v : list) {
        // Only the first kMaxPayments usable records are kept.
        if (m_payments.size() >= kMaxPayments)
            break;
        if (std::optional<PendingPayment> p = fromJson(v.toObject()))
            m_payments.append(std::move(*p));
    }
}

bool PendingPaymentStore::writeLocked(const QList<PendingPayment>& payments, QString* why)
{
    QJsonArray list;
    for (const PendingPayment& p : payments)
        list.append(toJson(p));
    // The folder is created first, as the file may be the first thing written there.
    QDir().mkpath(m_folder);
    if (!writeBytes(path(), QJsonDocument(list).toJson(QJsonDocument::Compact), why))
        return false;
    // Memory changes only after the write succeeded; on failure the previous list stands and the
    // caller gets the reason.
    m_payments = payments;
    return true;
}

bool PendingPaymentStore::add(const PendingPayment& payment, QString* why)
{
    const QMutexLocker lock(&m_mutex);
    loadLocked();
    for (const PendingPayment& p : std::as_const(m_payments)) {
        // At most one waiting payment per company and client: while client 7's payment waits in
        // one company, another for client 7 there is refused, though client 7 in another company
        // is accepted.
        if (p.company == payment.company && p.request.client == payment.request.client) {
            if (why)
                *why = QStringLiteral("Hay un abono de este cliente sin confirmar");
            return false;
        }
    }
    if (m_payments.size() >= kMaxPayments) {
        if (why)
            *why = QStringLiteral("Hay demasiados abonos sin confirmar");
        return false;
    }
    QList<PendingPayment> next = m_payments;
    next.append(payment);
    return writeLocked(next, why);
}

void PendingPaymentStore::remove(const QString& company, int client)
{
    const QMutexLocker lock(&m_mutex);
    loadLocked();
    QList<PendingPayment> next = m_payments;
    next.removeIf([&](const PendingPayment& p) { return p.company == company && p.request.client == client; });
    // The file is rewritten only when something was removed; a failed write returns no reason and
    // leaves the entry in memory as well.
    if (next.size() != m_payments.size())
        writeLocked(next, nullptr);
}

std::optional<PendingPayment> PendingPaymentStore::find(const QString& company, int client) const
{
    const QMutexLocker lock(&m_mutex);
    loadLocked();
    for (const PendingPayment& p : std::as_const(m_payments))
        if (p.company == company && p.request.client == client)
            return p;
    return std::nullopt;
}

QList<PendingPayment> PendingPaymentStore::all(const QString& company) const
{
    const QMutexLocker lock(&m_mutex);
    loadLocked();
    QList<PendingPayment> out;
    // Entries stay in file order, which is the order they were added.
    for (const PendingPayment& p : std::as_const(m_payments))
        if (p.company == company)
            out.append(p);
    return out;
}

} // namespace korvel
