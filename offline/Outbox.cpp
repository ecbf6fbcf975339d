/*
 * Keeps the outbox as rows of one local table, one row per order. Every public method gets the
 * open connection from db() and runs one prepared statement through Query, which turns any prepare
 * or exec failure into OutboxError. Each row holds the whole order as JSON built from the TPedido
 * record description, beside plain columns for client, total and line count. Attempts are stored
 * as a JSON array of [total, lineCount] pairs, and entryFrom lays them back over the order's own
 * key. States and attention kinds appear in the SQL as the integer values of OutboxState and
 * OutboxAttention, so renumbering either enum breaks these statements. replaceOrder,
 * markPricesChanged, markSending, markNotStored and cancel read the row first and then write it in
 * a separate statement.
 */
#include "offline/Outbox.h"

#include "service/JsonCodec.h"
#include "service/RecordInfo.h"
#include "service/ServiceError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace korvel {

namespace {

// An order kept here holds at most this many bytes of JSON; a larger one
// (thousands of lines) is refused rather than stored half.
constexpr qsizetype kMaxOrderBytes = 8 << 20;

// ensureSchema runs these in order, so the table exists before its index. Because of IF NOT
// EXISTS, a column added here never reaches an existing table. The index on (owner, server, state)
// serves the filter in entries().
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS outbox_orders ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " owner TEXT NOT NULL, server TEXT NOT NULL, nu_user INTEGER NOT NULL,"
    " nu_cliente INTEGER NOT NULL, client_name TEXT NOT NULL,"
    " capture_date TEXT NOT NULL, capture_time TEXT NOT NULL,"
    " total REAL NOT NULL, line_count INTEGER NOT NULL,"
    " operation INTEGER NOT NULL, delivery_date TEXT NOT NULL, needs_auth INTEGER NOT NULL DEFAULT 0,"
    " order_json BLOB NOT NULL,"
    " state INTEGER NOT NULL, attention INTEGER NOT NULL DEFAULT 0, reason TEXT NOT NULL DEFAULT '',"
    " nu_pedido INTEGER NOT NULL DEFAULT 0, modify_stored INTEGER NOT NULL DEFAULT 0,"
    " cancelled INTEGER NOT NULL DEFAULT 0,"
    " attempts TEXT NOT NULL DEFAULT '[]', priced_offline TEXT NOT NULL DEFAULT '',"
    " last_attempt_ms INTEGER NOT NULL DEFAULT 0, tries INTEGER NOT NULL DEFAULT 0,"
    " updated TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS outbox_orders_owner ON outbox_orders (owner, server, state)",
};

// The lookup runs once, when the static is first initialised. If it finds nothing, every later
// call throws without looking again.
const RecordInfo& orderInfo()
{
    static const RecordInfo* info = findRecord("TPedido");
    if (!info)
        throw OutboxError("TPedido is not a known record");
    return *info;
}

// The limit is 8 << 20 = 8,388,608 bytes. It is checked after serialising, and it throws before
// any statement is run, so an oversized order never gets a row.
QByteArray orderJson(const TPedido& order)
{
    QByteArray json = json::recordToJson(orderInfo(), &order);
    if (json.size() > kMaxOrderBytes)
        throw OutboxError("the order is too large to keep");
    return json;
}

// Bytes that are not valid JSON give an empty object, which goes to the record decoder rather than
// failing here. The decoder's ServiceError becomes OutboxError, so callers catch a single type.
TPedido orderFromJson(const QByteArray& bytes)
{
    TPedido order;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    try {
        json::recordFromJson(orderInfo(), &order, doc.object());
    } catch (const ServiceError& e) {
        throw OutboxError(e.message().toStdString());
    }
    return order;
}

// Only total and line count are stored for each key; entryFrom takes the other fields from the
// order. For example, two attempts of 150.5 with 3 lines and 200 with 4 lines give
// [[150.5,3],[200,4]]. An empty list gives "[]", the exact text that clearAttempts, markSent and
// retry compare against or write.
QString attemptsJson(const QList<SavedOrderKey>& keys)
{
    QJsonArray a;
    for (const SavedOrderKey& k : keys)
        a.append(QJsonArray{k.total, k.lineCount});
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// All stored times are UTC in the same ISO form with milliseconds, so the text comparisons in
// entries() and purgeSentBefore order them by time.
QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Positional binding: each bind() fills the next '?' in call order, so the binds must follow the
// placeholders one for one.
class Query {
public:
    Query(const QSqlDatabase& db, const char* sql) : m_q(db)
    {
        if (!m_q.prepare(QString::fromLatin1(sql)))
            fail();
    }
    Query& bind(const QVariant& v)
    {
        // A null text would be stored as NULL; the columns hold empty text instead.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            m_q.addBindValue(QStringLiteral(""));
        else
            m_q.addBindValue(v);
        return *this;
    }
    // Returns the query this object owns, for next(), numRowsAffected() or lastInsertId(). The
    // Query must outlive any use of that reference.
    QSqlQuery& run()
    {
        if (!m_q.exec())
            fail();
        return m_q;
    }

private:
    [[noreturn]] void fail() const { throw OutboxError("local database: " + m_q.lastError().text().toStdString()); }
    QSqlQuery m_q;
};

// The column order here fixes the indexes read in entryFrom, so any change must be made in both
// places. Callers append their own WHERE or ORDER BY.
constexpr auto kColumns = "SELECT id, owner, server, nu_user, order_json, operation, delivery_date, needs_auth,"
                          " state, attention, reason, nu_pedido, modify_stored, cancelled, attempts, priced_offline,"
                          " last_attempt_ms, tries, updated FROM outbox_orders";

OutboxEntry entryFrom(const QSqlQuery& q)
{
    OutboxEntry e;
    e.id = q.value(0).toLongLong();
    e.owner = q.value(1).toString();
    e.server = q.value(2).toString();
    e.nuUser = q.value(3).toInt();
    e.order = orderFromJson(q.value(4).toByteArray());
    e.operation = q.value(5).toInt();
    e.fechaEntrega = QDate::fromString(q.value(6).toString(), Qt::ISODate);
    e.needsAuthorization = q.value(7).toInt() != 0;
    // An out-of-range stored number is clamped to the nearest valid state: 7 reads as Attention
    // (4) and -1 as Pending (0). Attention is clamped the same way.
    e.state = OutboxState(std::clamp(q.value(8).toInt(), 0, 4));
    e.attention = OutboxAttention(std::clamp(q.value(9).toInt(), 0, 4));
    e.reason = q.value(10).toString();
    e.nuPedido = q.value(11).toInt();
    e.modifyStored = q.value(12).toInt() != 0;
    e.cancelled = q.value(13).toInt() != 0;
    const SavedOrderKey base = savedOrderKey(e.order, e.nuUser);
    // Text that is not a JSON array yields no attempts. Each pair replaces only total and
    // lineCount on a copy of the key built from the current order and user.
    for (const QJsonValue& v : QJsonDocument::fromJson(q.value(14).toByteArray()).array()) {
        SavedOrderKey k = base;
        k.total = v.toArray().at(0).toDouble();
        k.lineCount = v.toArray().at(1).toInt();
        e.attempts << k;
    }
    e.pricedOffline = cataloguePricesFromText(q.value(15).toString());
    e.lastAttemptMs = q.value(16).toLongLong();
    e.tries = q.value(17).toInt();
    e.updated = QDateTime::fromString(q.value(18).toString(), Qt::ISODateWithMs);
    return e;
}

// `order` under the capture key of the order's first send, whatever the
// screen shows now; nothing when the order is gone.
std::optional<TPedido> underCaptureKey(const Outbox& box, qint64 id, TPedido order)
{
    // The row is read again, so a deleted id makes replaceOrder and markPricesChanged do nothing.
    const std::optional<OutboxEntry> current = box.entry(id);
    if (!current)
        return std::nullopt;
    order.Fecha = current->order.Fecha;
    order.Hora = current->order.Hora;
    return order;
}

} // namespace

// A value outside the five cases gives empty text.
QString outboxStateText(OutboxState state)
{
    switch (state) {
    case OutboxState::Pending: return QStringLiteral("Por enviar");
    case OutboxState::Sending: return QStringLiteral("Enviando");
    case OutboxState::Unknown: return QStringLiteral("Por confirmar");
    case OutboxState::Sent: return QStringLiteral("Enviado");
    case OutboxState::Attention: return QStringLiteral("Requiere atención");
    }
    return {};
}

Outbox::Outbox(LocalDatabase database) : m_database(std::move(database))
{}

// When the connection is not open, the method throws before any statement is prepared.
QSqlDatabase Outbox::db() const
{
    QSqlDatabase db = m_database.connection();
    if (!db.isOpen())
        throw OutboxError("local database: " + db.lastError().text().toStdString());
    return db;
}

void Outbox::ensureSchema()
{
    const QSqlDatabase d = db();
    for (const char* sql : kSchema)
        Query(d, sql).run();
}

// Covers the rows of every owner: state 1 (sending) becomes 2 (unknown).
int Outbox::recoverInterrupted()
{
    Query query(db(), "UPDATE outbox_orders SET state = 2, updated = ? WHERE state = 1");
    return query.bind(nowText()).run().numRowsAffected();
}

// The 21 binds follow the column list in order. cancelled, modify_stored and tries take their
// defaults of 0. Capture date is stored as ISO text and capture time as HH:mm:ss. If orderJson
// throws, nothing is inserted.
qint64 Outbox::add(const OutboxEntry& e)
{
    const TPedido& o = e.order;
    Query query(db(),
                "INSERT INTO outbox_orders (owner, server, nu_user, nu_cliente, client_name, capture_date,"
                " capture_time, total, line_count, operation, delivery_date, needs_auth, order_json, state,"
                " attention, reason, nu_pedido, attempts, priced_offline, last_attempt_ms, updated)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery& q = query.bind(e.owner)
                       .bind(e.server)
                       .bind(e.nuUser)
                       .bind(o.Cliente.NuClienteKorvel)
                       .bind(o.Cliente.Nombre)
                       .bind(o.Fecha.date.toString(Qt::ISODate))
                       .bind(o.Hora.time.toString(QStringLiteral("HH:mm:ss")))
                       .bind(o.Total)
                       .bind(int(o.ArrayDetalle.size()))
                       .bind(e.operation)
                       .bind(e.fechaEntrega.toString(Qt::ISODate))
                       .bind(e.needsAuthorization ? 1 : 0)
                       .bind(orderJson(o))
                       .bind(int(e.state))
                       .bind(int(e.attention))
                       .bind(e.reason)
                       .bind(e.nuPedido)
                       .bind(attemptsJson(e.attempts))
                       .bind(cataloguePricesText(e.pricedOffline))
                       .bind(e.lastAttemptMs)
                       .bind(nowText())
                       .run();
    return q.lastInsertId().toLongLong();
}

// Only the content columns change. State, attempts and the capture date and time columns stay as
// they are, and a missing id does nothing.
void Outbox::replaceOrder(qint64 id, const TPedido& order, int operation, const QDate& fechaEntrega,
                          bool needsAuthorization)
{
    const std::optional<TPedido> kept = underCaptureKey(*this, id, order);
    if (!kept)
        return;
    Query(db(),
          "UPDATE outbox_orders SET order_json = ?, total = ?, line_count = ?, client_name = ?, operation = ?,"
          " delivery_date = ?, needs_auth = ?, updated = ? WHERE id = ?")
        .bind(orderJson(*kept))
        .bind(kept->Total)
        .bind(int(kept->ArrayDetalle.size()))
        .bind(kept->Cliente.Nombre)
        .bind(operation)
        .bind(fechaEntrega.toString(Qt::ISODate))
        .bind(needsAuthorization ? 1 : 0)
        .bind(nowText())
        .bind(id)
        .run();
}

void Outbox::setPricedOffline(qint64 id, const QList<CataloguePrice>& lines)
{
    Query(db(), "UPDATE outbox_orders SET priced_offline = ?, updated = ? WHERE id = ?")
        .bind(cataloguePricesText(lines))
        .bind(nowText())
        .bind(id)
        .run();
}

// Moves the row to attention (4) with PricesChanged and clears both priced_offline and
// modify_stored. Attempts are kept, so a later retry() goes to unknown when any exist.
void Outbox::markPricesChanged(qint64 id, const TPedido& repriced, const QString& reason)
{
    const std::optional<TPedido> kept = underCaptureKey(*this, id, repriced);
    if (!kept)
        return;
    // One statement: the new prices and the reason showing them are on disk together.
    Query(db(),
          "UPDATE outbox_orders SET order_json = ?, total = ?, line_count = ?, priced_offline = '', state = 4,"
          " attention = ?, reason = ?, modify_stored = 0, updated = ? WHERE id = ?")
        .bind(orderJson(*kept))
        .bind(kept->Total)
        .bind(int(kept->ArrayDetalle.size()))
        .bind(int(OutboxAttention::PricesChanged))
        .bind(reason)
        .bind(nowText())
        .bind(id)
        .run();
}

// The sent key is added only when no existing attempt has the same content, while tries always
// rises by one. For example, with attempts [100/2], sending 100/2 again leaves the list as it is
// and turns tries from 3 into 4.
void Outbox::markSending(qint64 id, const SavedOrderKey& sent, qint64 nowMs)
{
    std::optional<OutboxEntry> e = entry(id);
    if (!e)
        return;
    QList<SavedOrderKey> attempts = e->attempts;
    bool known = false;
    for (const SavedOrderKey& k : attempts)
        known = known || k.sameContent(sent);
    if (!known)
        attempts << sent;
    // One statement: the state and the attempt are on disk together, before the request leaves.
    Query(db(),
          "UPDATE outbox_orders SET state = 1, attempts = ?, last_attempt_ms = ?, tries = tries + 1,"
          " updated = ? WHERE id = ?")
        .bind(attemptsJson(attempts))
        .bind(nowMs)
        .bind(nowText())
        .bind(id)
        .run();
}

void Outbox::markUnknown(qint64 id)
{
    // A row that is already sent (3) or in attention (4) is left untouched.
    Query(db(), "UPDATE outbox_orders SET state = 2, updated = ? WHERE id = ? AND state IN (0, 1, 2)")
        .bind(nowText())
        .bind(id)
        .run();
}

// Removes every attempt with the sent content. If other attempts remain and next is Pending, the
// row becomes unknown, because an earlier content may be on the server. For example, with attempts
// [A, B], a failed send of B leaves [A] and state 2; with [B] alone it leaves [] and state 0.
void Outbox::markNotStored(qint64 id, const SavedOrderKey& sent, OutboxState next)
{
    std::optional<OutboxEntry> e = entry(id);
    if (!e)
        return;
    QList<SavedOrderKey> attempts;
    for (const SavedOrderKey& k : e->attempts)
        if (!k.sameContent(sent))
            attempts << k;
    Query(db(), "UPDATE outbox_orders SET state = ?, attempts = ?, updated = ? WHERE id = ?")
        .bind(int(attempts.isEmpty() || next != OutboxState::Pending ? next : OutboxState::Unknown))
        .bind(attemptsJson(attempts))
        .bind(nowText())
        .bind(id)
        .run();
}

void Outbox::clearAttempts(qint64 id)
{
    // Only an unknown row (2) falls back to pending (0); every other state keeps its value.
    Query(db(),
          "UPDATE outbox_orders SET attempts = '[]', state = CASE WHEN state = 2 THEN 0 ELSE state END,"
          " updated = ? WHERE id = ?")
        .bind(nowText())
        .bind(id)
        .run();
}

// The note goes into reason, and attention, modify_stored and attempts are cleared.
void Outbox::markSent(qint64 id, int nuPedido, const QString& note)
{
    Query(db(),
          "UPDATE outbox_orders SET state = 3, nu_pedido = ?, attention = 0, reason = ?, modify_stored = 0,"
          " attempts = '[]', updated = ? WHERE id = ?")
        .bind(nuPedido)
        .bind(note)
        .bind(nowText())
        .bind(id)
        .run();
}

// The number is bound twice because the CASE uses it twice. With the default of 0, the stored
// nu_pedido is kept.
void Outbox::markAttention(qint64 id, OutboxAttention kind, const QString& reason, int nuPedido)
{
    Query(db(),
          "UPDATE outbox_orders SET state = 4, attention = ?, reason = ?,"
          " nu_pedido = CASE WHEN ? > 0 THEN ? ELSE nu_pedido END, modify_stored = 0, updated = ? WHERE id = ?")
        .bind(int(kind))
        .bind(reason)
        .bind(nuPedido)
        .bind(nuPedido)
        .bind(nowText())
        .bind(id)
        .run();
}

// Applies only to Differs (2) rows that carry a number. Setting pending with modify_stored = 1
// makes nextStep return SendChanges.
void Outbox::sendChanges(qint64 id)
{
    Query(db(),
          "UPDATE outbox_orders SET state = 0, attention = 0, reason = '', modify_stored = 1, attempts = '[]',"
          " updated = ?"
          " WHERE id = ? AND state = 4 AND attention = 2 AND nu_pedido > 0")
        .bind(nowText())
        .bind(id)
        .run();
}

// The comparison with '[]' relies on attemptsJson writing exactly that text for an empty list.
// Differs rows are excluded, because sendChanges and cancel handle them.
void Outbox::retry(qint64 id)
{
    // What may have reached the server before is looked up first.
    Query(db(),
          "UPDATE outbox_orders SET state = CASE WHEN attempts = '[]' THEN 0 ELSE 2 END, attention = 0,"
          " reason = '', updated = ? WHERE id = ? AND state = 4 AND attention <> 2")
        .bind(nowText())
        .bind(id)
        .run();
}

// Sent rows are left alone. With no attempts, and unless the row is Differs with a number, the row
// is deleted outright.
void Outbox::cancel(qint64 id)
{
    std::optional<OutboxEntry> e = entry(id);
    if (!e || e->state == OutboxState::Sent)
        return;
    if (e->attempts.isEmpty() && !(e->attention == OutboxAttention::Differs && e->nuPedido > 0)) {
        remove(id);
        return;
    }
    // Only a Differs row with attempts can reach this point; a Differs row without attempts and
    // with a number goes to markSent too.
    if (e->attention == OutboxAttention::Differs) {
        // The server has it as first sent: that is what stays.
        markSent(id, e->nuPedido, QStringLiteral("Registrado sin los cambios posteriores"));
        return;
    }
    // Any attempts left mean the server may hold the order, so the row waits as unknown with
    // cancelled set. nextStep then looks it up, and drops it only if nothing is found.
    Query(db(),
          "UPDATE outbox_orders SET cancelled = 1, state = 2, attention = 0, reason = '', updated = ?"
          " WHERE id = ?")
        .bind(nowText())
        .bind(id)
        .run();
}

void Outbox::remove(qint64 id)
{
    Query(db(), "DELETE FROM outbox_orders WHERE id = ?").bind(id).run();
}

std::optional<OutboxEntry> Outbox::entry(qint64 id) const
{
    // id is the primary key, so at most one row can match.
    Query query(db(), (QByteArray(kColumns) + " WHERE id = ?").constData());
    QSqlQuery& q = query.bind(id).run();
    if (!q.next())
        return std::nullopt;
    return entryFrom(q);
}

// Unsent rows are always returned. Sent rows are returned only when updated is at or after
// midnight UTC of sentSince.
QList<OutboxEntry> Outbox::entries(const QString& owner, const QString& server, const QDate& sentSince) const
{
    Query query(db(),
                (QByteArray(kColumns) + " WHERE owner = ? AND server = ? AND (state <> 3 OR updated >= ?) ORDER BY id")
                    .constData());
    QSqlQuery& q = query.bind(owner)
                       .bind(server)
                       .bind(QDateTime(sentSince, QTime(0, 0), Qt::UTC).toString(Qt::ISODateWithMs))
                       .run();
    QList<OutboxEntry> out;
    while (q.next())
        out << entryFrom(q);
    return out;
}

QList<OutboxEntry> Outbox::all() const
{
    Query query(db(), (QByteArray(kColumns) + " ORDER BY id").constData());
    QSqlQuery& q = query.run();
    QList<OutboxEntry> out;
    while (q.next())
        out << entryFrom(q);
    return out;
}

// Uses the same midnight-UTC boundary as entries() and returns how many rows were deleted.
int Outbox::purgeSentBefore(const QDate& day)
{
    Query query(db(), "DELETE FROM outbox_orders WHERE state = 3 AND updated < ?");
    return query.bind(QDateTime(day, QTime(0, 0), Qt::UTC).toString(Qt::ISODateWithMs)).run().numRowsAffected();
}

} // namespace korvel
