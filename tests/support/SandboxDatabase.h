#pragma once
// The sandbox's database opened beside the running sandbox: what a test
// plants before it drives the window and what the sandbox stored after.
// Links Qt6::Sql.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace korvel::testing {

class SandboxDatabase {
public:
    explicit SandboxDatabase(const QString& file) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_open = db.open();
    }
    ~SandboxDatabase() { QSqlDatabase::removeDatabase(m_name); }
    SandboxDatabase(const SandboxDatabase&) = delete;
    SandboxDatabase& operator=(const SandboxDatabase&) = delete;

    bool open() const { return m_open; }

    // Every row of a query, each as its column values.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery q = run(sql, values);
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out << row;
        }
        return out;
    }
    // The first column of the first row.
    QVariant value(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery q = run(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    // A change; the new row's id for an insert.
    QVariant exec(const QString& sql, const QVariantList& values = {}) { return run(sql, values).lastInsertId(); }

private:
    QSqlQuery run(const QString& sql, const QVariantList& values) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q;
    }

    QString m_name;
    bool m_open = false;
};

} // namespace korvel::testing
