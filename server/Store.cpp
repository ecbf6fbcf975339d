/*
 * Keeps the sandbox's SQLite file behind one Qt connection per Store, named uniquely so that two
 * Stores can be open at once. open() deletes the file on reset and has build() fill a side file
 * through a temporary Store and move it into place. It then connects, runs check(), and sets
 * journaling and schema before use. exec(), scalar() and transaction() report SQL failures through
 * databaseError, and m_depth lets transactions nest, with inner ones joining the outermost.
 */
#include "server/Store.h"

#include "platform/system/DurableFile.h"
#include "server/DemoData.h"
#include "server/SandboxFault.h"
#include "server/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <cstdio>
#include <stdexcept>

namespace korvel::sandbox {
namespace {

const QString kDatabaseError =
    QStringLiteral("Error en la base de datos del sandbox (el detalle quedó en su registro)");

void removeWithSidecars(const QString& file)
{
    // Takes the database together with the write-ahead log, shared-memory and rollback-journal
    // files SQLite keeps beside it; names that do not exist are simply not removed.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// Data of `path` on the disk before it is renamed into place.
void syncToDisk(const QString& path)
{
    syncFileToDisk(path);
}

QString resetHint(const QString& file)
{
    return QStringLiteral("inicie korvel-sandbox con --reset para crearla de nuevo con los datos de demostración"
                          " (se pierden los cambios hechos en %1)")
        .arg(file);
}

// Prints the error and, when given, at most 300 characters of the SQL on an indented second line,
// then throws; being noreturn, callers need no return after it.
[[noreturn]] void databaseError(const QString& what, const QSqlError& error, const QString& sql = {})
{
    std::fprintf(stderr, "korvel-sandbox: %s: %s%s%s\n", qPrintable(what), qPrintable(error.text()),
                 sql.isEmpty() ? "" : "\n  ", qPrintable(sql.left(300)));
    throw SandboxFault(kDatabaseError);
}

} // namespace

// Qt keys connections by name, so the UUID suffix keeps the builder Store inside build() from
// replacing its creator's connection.
Store::Store() : m_connection(QStringLiteral("sandbox-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

// Drops this object's handle before removing the connection, since Qt warns when a connection is
// removed while a QSqlDatabase still refers to it.
Store::~Store()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QString Store::buildingFile(const QString& file)
{
    return file + QStringLiteral(".building");
}

bool Store::openConnection(const QString& file, QString* error)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(file);
    if (!m_db.open()) {
        if (error)
            *error = QStringLiteral("no se pudo abrir la base de datos %1: %2").arg(file, m_db.lastError().text());
        return false;
    }
    return true;
}

bool Store::build(const QString& file, QString* error)
{
    // Fast and unjournaled: a build that does not finish is thrown away whole.
    const QString side = buildingFile(file);
    removeWithSidecars(side);
    {
        // Scoped so the builder's destructor closes and removes its connection before the side
        // file is synced and renamed.
        Store builder;
        if (!builder.openConnection(side, error))
            return false;
        try {
            builder.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
            builder.exec(QStringLiteral("PRAGMA synchronous=OFF"));
            builder.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
            // Schema and demo rows go in one transaction; a SandboxFault from either is rolled
            // back there and caught below.
            builder.transaction([&] {
                createSchema(builder);
                fillDemoData(builder);
            });
        } catch (const SandboxFault& f) {
            if (error)
                *error = QStringLiteral("no se pudieron crear los datos de demostración en %1: %2").arg(side, f.text());
            builder.m_db.close();
            removeWithSidecars(side);
            return false;
        }
    }
    // Flushes the side file's data before the rename, so the name never points at contents not yet
    // on disk.
    syncToDisk(side);
    // A log of an older file of this name would be replayed into the new one.
    removeWithSidecars(file);
    // On failure the real file is already gone and the side file is deleted too, so the next start
    // builds again.
    if (std::rename(QFile::encodeName(side).constData(), QFile::encodeName(file).constData()) != 0) {
        if (error)
            *error = QStringLiteral("no se pudo poner en su lugar la base de datos %1").arg(file);
        removeWithSidecars(side);
        return false;
    }
    // Syncs the directory so the rename itself survives a crash.
    syncToDisk(QFileInfo(file).absolutePath());
    return true;
}

bool Store::check(const QString& file, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("la base de datos %1 %2; %3").arg(file, why, resetHint(file));
        return false;
    };
    QSqlQuery q(m_db);
    // quick_check answers with the single row ok when the file is sound, and otherwise with one
    // row per problem, of which at most three are kept; two problem rows, or no row at all, differ
    // from {ok} and are refused.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return refuse(QStringLiteral("no se puede leer (%1)").arg(q.lastError().text()));
    QStringList problems;
    while (q.next() && problems.size() < 3)
        problems.append(q.value(QStringLiteral("quick_check")).toString());
    if (problems != QStringList{QStringLiteral("ok")})
        return refuse(QStringLiteral("está dañada (%1)").arg(problems.join(u'\n').simplified().left(200)));
    // Every table the demo fills first must be there and have rows.
    for (const char* table : {"empresas", "usuarios", "productos"}) {
        QSqlQuery t(m_db);
        // A missing table makes exec fail, so it is reported the same way as an empty one.
        const bool there =
            t.exec(QStringLiteral("SELECT COUNT(*) AS Filas FROM %1").arg(QLatin1String(table))) && t.next();
        if (!there || t.value(QStringLiteral("Filas")).toInt() == 0)
            return refuse(QStringLiteral("no tiene los datos de demostración (tabla %1 vacía o ausente)")
                              .arg(QLatin1String(table)));
    }
    return true;
}

bool Store::open(const QString& file, bool reset, QString* error)
{
    if (reset)
        removeWithSidecars(file);
    if (!QFile::exists(file) && !build(file, error))
        return false;
    if (!openConnection(file, error))
        return false;
    if (!check(file, error))
        return false;
    try {
        // Set on every open, after check(), so the file runs with a write-ahead log whatever mode
        // it was built in.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        // Tables and indexes a newer sandbox added to the schema.
        transaction([&] { createSchema(*this); });
    } catch (const SandboxFault&) {
        if (error)
            *error = QStringLiteral("no se pudo preparar la base de datos %1 (el detalle está arriba); %2")
                         .arg(file, resetHint(file));
        return false;
    }
    return true;
}

void Store::transaction(const std::function<void()>& work)
{
    // Nested call: work joins the open transaction, and an exception from it unwinds to the
    // outermost call, which rolls everything back.
    if (m_depth > 0) {
        work();
        return;
    }
    // IMMEDIATE takes the write lock up front (waiting for it like any write).
    // A deferred transaction that reads first cannot take the lock later if
    // another process wrote in between: SQLite refuses it at once, without
    // waiting, and a payment made on two back offices at once would fail.
    auto plain = [this](const char* sql) {
        QSqlQuery q(m_db);
        return q.exec(QLatin1String(sql)) ? QSqlError() : q.lastError();
    };
    if (const QSqlError e = plain("BEGIN IMMEDIATE"); e.isValid())
        databaseError(QStringLiteral("no se pudo iniciar la transacción"), e);
    ++m_depth;
    try {
        work();
    } catch (...) {
        // Depth is restored first so the Store stays usable; a failing ROLLBACK is ignored and the
        // original exception is rethrown.
        --m_depth;
        plain("ROLLBACK");
        throw;
    }
    --m_depth;
    if (const QSqlError e = plain("COMMIT"); e.isValid()) {
        plain("ROLLBACK");
        databaseError(QStringLiteral("no se pudo guardar la transacción"), e);
    }
}

QSqlQuery Store::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        databaseError(QStringLiteral("consulta inválida"), q.lastError(), sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        databaseError(QStringLiteral("consulta fallida"), q.lastError(), sql);
    return q;
}

QVariant Store::scalar(const QString& sql, const QVariantList& values, const QVariant& fallback)
{
    // Example: SELECT COUNT(*) FROM productos gives one row of one column and returns it; no row
    // returns fallback, and two columns throw std::logic_error rather than a SandboxFault.
    QSqlQuery q = exec(sql, values);
    if (!q.next())
        return fallback;
    // A scalar query selects one column, whatever its name.
    const QSqlRecord row = q.record();
    if (row.count() != 1)
        throw std::logic_error("a scalar query selects one column: " + sql.left(200).toStdString());
    return row.value(row.fieldName(0));
}

} // namespace korvel::sandbox
