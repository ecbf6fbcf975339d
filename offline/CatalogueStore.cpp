/*
 * Builds the offline catalogue in SQLite and searches it. A CatalogueWriter is driven as begin,
 * then any number of addProduct and addClient calls, then commit or abandon. Rows go into "_next"
 * staging tables, kBatch rows per transaction, and commit renames them over the live tables,
 * indexes them and rewrites catalogue_meta in one transaction, retrying when it fails. Each
 * product gets a position pos, counted from 0, that ties its row, its full-text row and its codes
 * together, and each record is also stored whole as a blob. CatalogueReader searches those tables
 * and decodes the blobs back into the server's list records.
 */
#include "offline/CatalogueStore.h"

#include "offline/CatalogueText.h"
#include "offline/RecordBlob.h"
#include "util/SearchText.h"

#include <QSqlError>
#include <QThread>
#include <QVariant>

namespace korvel {

namespace {

// Rows per transaction while staging: with 1201 products, commits follow the 500th and 1000th
// rows, and commit()'s flush commits the last 201.
constexpr int kBatch = 500;
// commit() tries the swap at most this many times, sleeping 100 ms after each failed try, so it
// waits about 2.9 seconds before giving up.
constexpr int kSwapAttempts = 30;

// The staging tables a download fills, and the tables readers use.
const char* const kStaged[] = {"catalogue_products", "catalogue_product_words", "catalogue_codes", "catalogue_clients"};

// The staging name of a live table, for example catalogue_products_next for catalogue_products.
QString staging(const char* table)
{
    return QString::fromLatin1(table) + QStringLiteral("_next");
}

// Every storage failure surfaces as a CatalogueError whose message joins what was being done with
// the driver's error text.
[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw CatalogueError(QStringLiteral("Catálogo local: %1 (%2)").arg(what, error.text()));
}

// The calling thread's connection; it throws rather than hand back a closed one.
QSqlDatabase open(const LocalDatabase& db)
{
    QSqlDatabase c = db.connection();
    if (!c.isOpen())
        fail(QStringLiteral("no se pudo abrir %1").arg(db.path()), c.lastError());
    return c;
}

// Qt binds a null text as NULL: the columns hold an empty text instead.
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString modelsText(const TProducto& p)
{
    // All five model fields become one folded text, joined with '|', which fills both the
    // search_models column and the models column of the word index.
    return normalizeSearchText(QStringList{p.Modelo, p.Modelo2, p.Modelo3, p.Modelo4, p.Modelo5}.join(u'|'));
}

template <typename Record>
QByteArray toBlob(const Record& r)
{
    return recordToBlob(Record::info(), &r);
}

template <typename Record>
Record fromBlob(const QVariant& value)
{
    Record r;
    const QByteArray bytes = value.toByteArray();
    // Throws rather than return a partly filled record when the stored bytes do not decode into
    // the record.
    if (!recordFromBlob(Record::info(), &r, bytes))
        throw CatalogueError(QStringLiteral("Catálogo local: un registro no se puede leer; actualice el catálogo"));
    return r;
}

QSqlQuery prepared(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // Forward-only, as every query here walks its rows once.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(QStringLiteral("consulta no válida"), q.lastError());
    return q;
}

void run(QSqlQuery& q)
{
    if (!q.exec())
        fail(QStringLiteral("la consulta falló"), q.lastError());
}

} // namespace

// --- Writer ---------------------------------------------------------------

CatalogueWriter::CatalogueWriter(LocalDatabase db) : m_db(std::move(db))
{}

CatalogueWriter::~CatalogueWriter()
{
    // An exception leaving a destructor would end the program, so a failed cleanup is swallowed;
    // only a writer still between begin and commit has staging work to drop.
    if (m_open) {
        try {
            abandon();
        } catch (const CatalogueError&) {
            // The next download drops what is left.
        }
    }
}

void CatalogueWriter::exec(const QString& sql)
{
    // exec uses the thread's one connection, so statements issued from swapIn run inside its
    // transaction.
    QSqlQuery q(open(m_db));
    // The error names the statement by its first 60 characters only.
    if (!q.exec(sql))
        fail(sql.left(60), q.lastError());
}

void CatalogueWriter::begin()
{
    // Rolls back any unfinished batch and drops earlier staging tables first, so begin can follow
    // a failed or cancelled download.
    abandon();
    // pos is the INTEGER PRIMARY KEY and so the row's rowid; record holds the whole TProducto as a
    // blob.
    exec(QStringLiteral("CREATE TABLE %1 (pos INTEGER PRIMARY KEY, id TEXT NOT NULL, descripcion TEXT NOT NULL,"
                        " search_description TEXT NOT NULL, search_models TEXT NOT NULL, record BLOB NOT NULL)")
             .arg(staging(kStaged[0])));
    // Every run of three characters is indexed, so a word is found inside
    // another as the server finds it ("TILL" in "MARTILLO").
    exec(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(description, models, content='', tokenize='trigram')")
             .arg(staging(kStaged[1])));
    // One row per non-blank key or barcode, pointing back to its product's pos; its index is
    // created in swapIn, after all rows are in.
    exec(QStringLiteral("CREATE TABLE %1 (code TEXT NOT NULL, pos INTEGER NOT NULL)").arg(staging(kStaged[2])));
    exec(QStringLiteral("CREATE TABLE %1 (pos INTEGER PRIMARY KEY, number INTEGER NOT NULL, nombre TEXT NOT NULL,"
                        " search_name TEXT NOT NULL, rfc TEXT NOT NULL, email TEXT NOT NULL, phone TEXT NOT NULL,"
                        " record BLOB NOT NULL)")
             .arg(staging(kStaged[3])));
    // The inserts are prepared only after the tables exist, since SQLite will not prepare a
    // statement on a missing table.
    const QSqlDatabase db = open(m_db);
    m_insertProduct = std::make_unique<QSqlQuery>(
        prepared(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?)").arg(staging(kStaged[0]))));
    m_insertWords = std::make_unique<QSqlQuery>(prepared(
        db, QStringLiteral("INSERT INTO %1 (rowid, description, models) VALUES (?, ?, ?)").arg(staging(kStaged[1]))));
    m_insertCode = std::make_unique<QSqlQuery>(
        prepared(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(staging(kStaged[2]))));
    m_insertClient = std::make_unique<QSqlQuery>(
        prepared(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(staging(kStaged[3]))));
    // Positions restart at 0 for each download.
    m_products = m_clients = m_pending = 0;
    m_open = true;
}

void CatalogueWriter::flush()
{
    // A transaction is open only while rows are pending, since startRow opens one just for the
    // first row of a batch.
    if (m_pending > 0) {
        QSqlDatabase db = open(m_db);
        if (!db.commit())
            fail(QStringLiteral("no se pudo guardar"), db.lastError());
    }
    m_pending = 0;
}

void CatalogueWriter::startRow()
{
    if (!m_open)
        throw CatalogueError(QStringLiteral("Catálogo local: descarga no iniciada"));
    // The first row of each batch opens its transaction; the next kBatch-1 rows join it.
    if (m_pending == 0 && !open(m_db).transaction())
        fail(QStringLiteral("no se pudo escribir"), open(m_db).lastError());
}

void CatalogueWriter::rowDone()
{
    // Products and clients count together: 300 of each fill one batch and start the next.
    if (++m_pending >= kBatch)
        flush();
}

void CatalogueWriter::addProduct(const TProducto& product)
{
    startRow();
    TProducto p = product;
    // Pictures are not kept: the product file fetches them when online.
    p.Foto.clear();
    p.FotoStr.clear();
    // The same pos is the product's primary key, its rowid in the word index and the pointer of
    // each of its codes.
    const int pos = m_products++;
    const QString description = normalizeSearchText(p.Descripcion);
    const QString models = modelsText(p);
    m_insertProduct->addBindValue(pos);
    m_insertProduct->addBindValue(text(p.ID));
    m_insertProduct->addBindValue(text(p.Descripcion));
    m_insertProduct->addBindValue(text(description));
    m_insertProduct->addBindValue(text(models));
    m_insertProduct->addBindValue(toBlob(p));
    run(*m_insertProduct);
    // The word table is contentless (content=''), so it keeps only the index and the rowid;
    // matches are mapped back to products through pos.
    m_insertWords->addBindValue(pos);
    m_insertWords->addBindValue(text(description));
    m_insertWords->addBindValue(text(models));
    run(*m_insertWords);
    // The key and the five barcodes, uppercased, blank ones skipped; a code repeated within a
    // product is stored twice, which the reader's pos IN lookup absorbs.
    for (const QString* code : {&p.ID, &p.Barcode1, &p.Barcode2, &p.Barcode3, &p.Barcode4, &p.Barcode5}) {
        const QString upper = code->toUpper();
        if (upper.trimmed().isEmpty())
            continue;
        m_insertCode->addBindValue(upper);
        m_insertCode->addBindValue(pos);
        run(*m_insertCode);
    }
    rowDone();
}

void CatalogueWriter::addClient(const TCliente& client)
{
    startRow();
    QString phone;
    // Only the phone's digits are kept: "(55) 1234-5678" is stored as 5512345678.
    for (const QChar ch : client.Telefono)
        if (ch.isDigit())
            phone.append(ch);
    // Clients have their own pos sequence, counted from 0.
    m_insertClient->addBindValue(m_clients++);
    m_insertClient->addBindValue(client.NuClienteKorvel);
    m_insertClient->addBindValue(text(client.Nombre));
    // Name and trade name are folded into one text, so a name search finds either.
    m_insertClient->addBindValue(text(normalizeSearchText(client.Nombre + QStringLiteral(" | ") + client.Comercial)));
    m_insertClient->addBindValue(text(client.RFC.toUpper()));
    m_insertClient->addBindValue(text(client.Email));
    m_insertClient->addBindValue(text(phone));
    m_insertClient->addBindValue(toBlob(client));
    run(*m_insertClient);
    rowDone();
}

void CatalogueWriter::swapIn(QSqlDatabase& db, const CatalogueInfo& info)
{
    // By now the batch transactions are committed, so this one transaction covers the whole swap.
    if (!db.transaction())
        fail(QStringLiteral("no se pudo reemplazar el catálogo"), db.lastError());
    try {
        // Dropping each live table drops its indexes too, so the CREATE INDEX statements below
        // never meet an index of the same name.
        for (const char* table : kStaged) {
            exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
            exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(staging(table), QLatin1String(table)));
        }
        exec(QStringLiteral("CREATE INDEX catalogue_codes_code ON catalogue_codes(code)"));
        exec(QStringLiteral("CREATE INDEX catalogue_products_order ON catalogue_products(descripcion, id)"));
        exec(QStringLiteral("CREATE INDEX catalogue_products_id ON catalogue_products(id)"));
        exec(QStringLiteral("CREATE INDEX catalogue_clients_order ON catalogue_clients(nombre, number)"));
        exec(QStringLiteral("DROP TABLE IF EXISTS catalogue_meta"));
        exec(QStringLiteral("CREATE TABLE catalogue_meta (key TEXT PRIMARY KEY, value BLOB NOT NULL)"));
        QSqlQuery put = prepared(db, QStringLiteral("INSERT INTO catalogue_meta VALUES (?, ?)"));
        // Each key and value are bound in placeholder order and inserted at once; info() reads
        // back the UTC ISO time and the np letters joined by newlines.
        auto set = [&](const char* key, const QVariant& value) {
            put.addBindValue(QString::fromLatin1(key));
            put.addBindValue(value);
            run(put);
        };
        set("downloaded_at", info.downloadedAt.toUTC().toString(Qt::ISODateWithMs));
        set("owner", text(info.owner));
        set("products", m_products);
        set("clients", m_clients);
        set("company", toBlob(info.company));
        set("np", text(QStringList(info.np.begin(), info.np.end()).join(u'\n')));
        set("nivel_precios", text(info.nivelPrecios));
        if (!db.commit())
            fail(QStringLiteral("no se pudo reemplazar el catálogo"), db.lastError());
    } catch (...) {
        // Any failure, of a statement or of the commit, undoes the whole swap, so readers keep the
        // previous catalogue; the error then reaches commit's retry loop.
        db.rollback();
        throw;
    }
}

void CatalogueWriter::commit(const CatalogueInfo& info)
{
    if (!m_open)
        throw CatalogueError(QStringLiteral("Catálogo local: descarga no iniciada"));
    // The last, partial batch is committed before the swap.
    flush();
    // The prepared inserts name the staging tables that the swap renames, so they are released
    // first.
    m_insertProduct.reset();
    m_insertWords.reset();
    m_insertCode.reset();
    m_insertClient.reset();
    QSqlDatabase db = open(m_db);
    // The swap reads the schema before it writes: when another connection
    // (the outbox) writes in between, SQLite refuses it at once rather than
    // wait; it is tried again from the start, the previous catalogue intact.
    for (int attempt = 1;; ++attempt) {
        try {
            swapIn(db, info);
            break;
        } catch (const CatalogueError&) {
            // After the last attempt the error reaches the caller with m_open still true, so the
            // destructor or a later begin drops the staging tables.
            if (attempt >= kSwapAttempts)
                throw;
            QThread::msleep(100);
        }
    }
    // Only a successful swap closes the download; a second commit without begin throws.
    m_open = false;
}

void CatalogueWriter::abandon()
{
    QSqlDatabase db = open(m_db);
    // Only a half-filled batch has an open transaction to undo; with none begun, the DROP ... IF
    // EXISTS statements find nothing.
    if (m_pending > 0)
        db.rollback();
    m_pending = 0;
    m_insertProduct.reset();
    m_insertWords.reset();
    m_insertCode.reset();
    m_insertClient.reset();
    for (const char* table : kStaged)
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(staging(table)));
    m_open = false;
}

// --- Reader ---------------------------------------------------------------

CatalogueReader::CatalogueReader(LocalDatabase db) : m_db(std::move(db))
{}

std::optional<CatalogueInfo> CatalogueReader::info() const
{
    // Unlike the searches, a database that cannot be opened reads as no catalogue instead of
    // throwing.
    QSqlDatabase db = m_db.connection();
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT key, value FROM catalogue_meta")))
        return std::nullopt; // never downloaded
    CatalogueInfo info;
    // An empty meta table counts as no catalogue; unknown keys are ignored.
    bool any = false;
    while (q.next()) {
        any = true;
        const QString key = q.value(0).toString();
        const QVariant value = q.value(1);
        if (key == u"downloaded_at")
            info.downloadedAt = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        else if (key == u"owner")
            info.owner = value.toString();
        else if (key == u"products")
            info.products = value.toInt();
        else if (key == u"clients")
            info.clients = value.toInt();
        else if (key == u"company" && !recordFromBlob(TEmpresa::info(), &info.company, value.toByteArray()))
            return std::nullopt; // written by another version: as good as none
        else if (key == u"np") {
            // Missing letters come out empty: "A\nB" fills np with A, B and two empty strings.
            const QStringList letters = value.toString().split(u'\n');
            for (int i = 0; i < 4; ++i)
                info.np[std::size_t(i)] = letters.value(i);
        } else if (key == u"nivel_precios")
            info.nivelPrecios = value.toString();
    }
    // A missing or unreadable download time also reads as no catalogue.
    if (!any || !info.downloadedAt.isValid())
        return std::nullopt;
    info.downloadedAt.setTimeSpec(Qt::UTC);
    return info;
}

TListaProducto CatalogueReader::products(ProductMatch match, const QString& typed, int limit) const
{
    const QSqlDatabase db = open(m_db);
    // limit stays within 0..kMaxRows: 1000 becomes 500 and -3 becomes 0.
    limit = std::clamp(limit, 0, kMaxRows);
    TListaProducto list;
    // Any blob that does not decode makes the whole search throw.
    auto collect = [&](QSqlQuery& q) {
        run(q);
        while (q.next())
            list.ArrayProducto.push_back(fromBlob<TProducto>(q.value(0)));
    };
    if (match == ProductMatch::Key) {
        // The key or barcode typed or scanned whole finds just its product;
        // otherwise every key and barcode containing the text.
        const QString key = typed.trimmed().toUpper();
        // A blank key skips the exact lookup and goes straight to the containment query.
        if (!key.isEmpty()) {
            QSqlQuery exact = prepared(db,
                                       QStringLiteral("SELECT record FROM catalogue_products WHERE pos IN"
                                                      " (SELECT pos FROM catalogue_codes WHERE code = ?)"
                                                      " ORDER BY id LIMIT ?"));
            exact.addBindValue(key);
            exact.addBindValue(limit);
            collect(exact);
        }
        // Containment runs only when no code matched exactly: typing "750" lists every code
        // containing 750, unless some code is exactly 750.
        if (list.ArrayProducto.empty()) {
            QSqlQuery contains = prepared(db,
                                          QStringLiteral("SELECT record FROM catalogue_products WHERE pos IN"
                                                         " (SELECT pos FROM catalogue_codes WHERE instr(code, ?) > 0)"
                                                         " ORDER BY id LIMIT ?"));
            contains.addBindValue(key);
            contains.addBindValue(limit);
            collect(contains);
        }
    } else {
        const bool byModel = match == ProductMatch::Model;
        const QString column = byModel ? QStringLiteral("models") : QStringLiteral("description");
        const QString folded = byModel ? QStringLiteral("search_models") : QStringLiteral("search_description");
        // Words of three or more characters become one FTS5 MATCH on the chosen column, shorter
        // ones instr tests on the folded column, all joined with AND.
        const WordQuery words = wordQuery(column, foldedWords(typed));
        QStringList where;
        if (!words.match.isEmpty())
            where << QStringLiteral("pos IN (SELECT rowid FROM catalogue_product_words WHERE catalogue_product_words"
                                    " MATCH ?)");
        for (qsizetype i = 0; i < words.shortWords.size(); ++i)
            where << QStringLiteral("instr(%1, ?) > 0").arg(folded);
        // When nothing was typed, every product matches, ordered by description.
        if (where.isEmpty())
            where << QStringLiteral("1");
        QSqlQuery q = prepared(db,
                               QStringLiteral("SELECT record FROM catalogue_products WHERE %1"
                                              " ORDER BY descripcion, id LIMIT ?")
                                   .arg(where.join(QStringLiteral(" AND "))));
        // Bind order follows the placeholders: the match expression, then each short word, then
        // the limit.
        if (!words.match.isEmpty())
            q.addBindValue(words.match);
        for (const QString& w : words.shortWords)
            q.addBindValue(w);
        q.addBindValue(limit);
        collect(q);
    }
    list.Count = qint32(list.ArrayProducto.size());
    return list;
}

TListaCliente CatalogueReader::clients(ClientField field, const QString& typed, int limit) const
{
    const QSqlDatabase db = open(m_db);
    limit = std::clamp(limit, 0, kMaxRows);
    QString column;
    QString value;
    switch (field) {
    case ClientField::Nombre:
        column = QStringLiteral("search_name");
        // Names are compared folded, as addClient stored them.
        value = normalizeSearchText(typed);
        break;
    case ClientField::Rfc:
        column = QStringLiteral("rfc");
        value = typed.toUpper();
        break;
    case ClientField::Email:
        column = QStringLiteral("email");
        value = typed;
        break;
    case ClientField::Telefono:
        column = QStringLiteral("phone");
        // The phone keeps digits and the LIKE wildcards % and _, so "55-12" searches for 5512,
        // matching the stored digits.
        for (const QChar ch : typed)
            if (ch.isDigit() || ch == u'%' || ch == u'_')
                value.append(ch);
        break;
    case ClientField::Folio:
        // Folio matches the client number as text: "12" finds 12, 112 and 1205.
        column = QStringLiteral("CAST(number AS TEXT)");
        value = typed.trimmed();
        break;
    }
    QSqlQuery q =
        prepared(db,
                 QStringLiteral("SELECT record FROM catalogue_clients WHERE %1 LIKE ? ORDER BY nombre, number LIMIT ?")
                     .arg(column));
    // Every field is a containment test, so an empty value lists all clients up to the limit.
    q.addBindValue(QLatin1Char('%') + value + QLatin1Char('%'));
    q.addBindValue(limit);
    run(q);
    TListaCliente list;
    while (q.next())
        list.ArrayCliente.push_back(fromBlob<TCliente>(q.value(0)));
    list.Count = qint32(list.ArrayCliente.size());
    return list;
}

} // namespace korvel
