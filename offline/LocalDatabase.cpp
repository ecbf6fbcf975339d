#include "offline/LocalDatabase.h"

#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadStorage>
#include <QUuid>

namespace korvel {

namespace {

// The connections one thread opened, by file; removed when the thread ends.
struct ThreadConnections {
    QHash<QString, QString> names; // file path -> connection name
    ~ThreadConnections()
    {
        for (const QString& name : std::as_const(names)) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
};

QThreadStorage<ThreadConnections*> g_connections;

} // namespace

LocalDatabase::LocalDatabase(QString path) : m_path(std::move(path))
{}

LocalDatabase LocalDatabase::inFolder(const QString& root)
{
    return LocalDatabase(QDir(root).filePath(QString::fromLatin1(kFileName)));
}

QSqlDatabase LocalDatabase::connection() const
{
    if (!g_connections.hasLocalData())
        g_connections.setLocalData(new ThreadConnections);
    ThreadConnections& mine = *g_connections.localData();
    const auto found = mine.names.constFind(m_path);
    if (found != mine.names.cend())
        return QSqlDatabase::database(*found, false);

    const QString name = QStringLiteral("korvel-local-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return db;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // NORMAL in WAL mode: every commit survives the program being killed at
    // any moment (a power cut may lose the last ones). FULL made searches of
    // the catalogue's full-text index fail while a download committed.
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    mine.names.insert(m_path, name);
    return db;
}

} // namespace korvel
