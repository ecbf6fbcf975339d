#pragma once
// The application's parts without a window, signed in against a sandbox:
// the shell with a pinned clock, every feature controller, the service
// pointed at the sandbox. Tasks run for real; `settle` waits for them.

#include "app/Features.h"
#include "platform/desktop/DesktopActions.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Shell.h"
#include "shell/settings/Settings.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace korvel::testing {

struct LoggedInApp {
    QTemporaryDir dir;
    QDateTime now;
    Settings settings{dir.filePath(QStringLiteral("ZFKorvel.ini"))};
    Ikorvel service;
    DesktopActions actions;
    Documents documents{dir.path(), actions};
    Shell shell{settings, service, documents, [this] { return now; }};
    Features features{shell};
    Navigator& nav = *shell.navigator();
    Session& session = *shell.session();
    Messages& messages = *shell.messages();
    Handoffs& handoffs = *shell.handoffs();

    LoggedInApp(const QString& descriptionUrl, const QString& user, const QString& pass, const QDateTime& at)
    {
        now = at;
        service.configure(descriptionUrl);
        session.Reiniciar(); // as a login does
        session.setCredentials(user, pass);
        UserGrant grant;
        grant.modulos = QStringLiteral("TTTTTTTTTTTT");
        session.setGrant(grant);
        session.setLogged(true);
    }

    // Waits until no task runs.
    bool settle(int timeoutMs = 120000) { return shell.tasks()->waitIdle(timeoutMs); }
    bool busy() { return shell.tasks()->busy(); }
    QString message() const { return messages.msgVisible() ? messages.msgCaption() : QString(); }
};

// One value read straight from a sandbox's store.
inline QVariant storeValue(const QString& databaseFile, const QString& sql)
{
    const QString name = QUuid::createUuid().toString();
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// The demo day with sales in the most branches, at noon.
inline QDateTime busiestDay(const QString& databaseFile)
{
    const QDate day =
        QDate::fromString(storeValue(databaseFile,
                                     QStringLiteral("SELECT substr(Fecha, 1, 10) AS d FROM ventas WHERE Cancelada = 0"
                                                    " GROUP BY d ORDER BY COUNT(DISTINCT NuEmpresa) DESC, COUNT(*) DESC"
                                                    " LIMIT 1"))
                              .toString(),
                          Qt::ISODate);
    return QDateTime(day, QTime(12, 0));
}

} // namespace korvel::testing
