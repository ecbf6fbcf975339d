#pragma once
// The app's own SQLite file in the documents folder (`Local.sqlite`): the
// catalogue kept for work without a network and the order outbox, in one file
// so that one transaction can cover both. Qt SQL connections belong to the
// thread that opened them, so every thread gets its own connection to the
// file, opened on first use and closed when the thread ends. The journal is
// WAL: readers never wait for the writer and a killed process loses at most
// the transaction it had not committed; every commit is synced to the disk,
// so a power cut loses none that had returned either.

#include <QSqlDatabase>
#include <QString>

namespace korvel {

class LocalDatabase {
public:
    static constexpr auto kFileName = "Local.sqlite";

    // `path` is the database file; its folder must exist.
    explicit LocalDatabase(QString path);
    // The file `Local.sqlite` inside the documents folder `root`.
    static LocalDatabase inFolder(const QString& root);

    const QString& path() const { return m_path; }

    // The calling thread's connection, open, in WAL mode with foreign keys
    // and a busy time-out; an invalid database (and `lastError` set) when
    // the file cannot be opened.
    QSqlDatabase connection() const;

private:
    QString m_path;
};

} // namespace korvel
