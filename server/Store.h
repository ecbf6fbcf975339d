#pragma once
// The sandbox's data: one SQLite file. A missing file (or --reset) gets the
// demo data, built into a side file that replaces the real one only when
// complete, so an interrupted first start leaves nothing half made. An
// existing file is checked before use (SQLite's quick check and the presence
// of the demo data); a damaged or empty one is refused with a message that
// names --reset. Every write runs inside a transaction.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

namespace korvel::sandbox {

class Store {
public:
    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (building the demo data when missing or when `reset`); false with
    // `error` set, for the operator, on failure.
    bool open(const QString& file, bool reset, QString* error);
    QSqlDatabase& db() { return m_db; }

    // Runs `work` in a transaction; an exception rolls it back and propagates.
    void transaction(const std::function<void()>& work);

    // A prepared query with positional values. An SQL error is logged with its
    // detail and thrown as a SandboxFault with a generic text: SQLite's own
    // words never reach a client.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // The first column of the first row, or `fallback`.
    QVariant scalar(const QString& sql, const QVariantList& values = {}, const QVariant& fallback = {});

    // The side file the demo data of `file` is built in.
    static QString buildingFile(const QString& file);

private:
    bool openConnection(const QString& file, QString* error);
    bool build(const QString& file, QString* error);
    bool check(const QString& file, QString* error);

    QString m_connection;
    QSqlDatabase m_db;
    int m_depth = 0;
};

} // namespace korvel::sandbox
