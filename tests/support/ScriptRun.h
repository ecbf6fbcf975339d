#pragma once
// Plays a script with `korvel-movil --script` in its own documents folder and
// collects what it printed: the JSON lines of every `dump`, stderr and the
// exit code. "{HOST}" in the script stands for the sandbox's host and port.

#include "ScriptSteps.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace korvel::testing {

struct ScriptResult {
    int exitCode = -1;
    QList<QJsonObject> dumps;
    QString errors;

    // The dumped items with this objectName, in the order shown.
    static QJsonObject item(const QJsonObject& dump, const QString& name)
    {
        for (const QJsonValue& v : dump.value(QStringLiteral("items")).toArray())
            if (v.toObject().value(QStringLiteral("name")).toString() == name)
                return v.toObject();
        return {};
    }
    static QStringList names(const QJsonObject& dump)
    {
        QStringList out;
        for (const QJsonValue& v : dump.value(QStringLiteral("items")).toArray())
            out << v.toObject().value(QStringLiteral("name")).toString();
        return out;
    }
    static QString text(const QJsonObject& dump, const QString& name)
    {
        return item(dump, name).value(QStringLiteral("text")).toString();
    }
    // The message box shown, or an empty object.
    static QJsonObject message(const QJsonObject& dump) { return dump.value(QStringLiteral("message")).toObject(); }
    static QString messageText(const QJsonObject& dump)
    {
        return message(dump).value(QStringLiteral("text")).toString();
    }
    static bool enabled(const QJsonObject& dump, const QString& name)
    {
        return item(dump, name).value(QStringLiteral("enabled")).toBool();
    }
    // The whole dump, for a failure message.
    static QString whole(const QJsonObject& dump)
    {
        return QString::fromUtf8(QJsonDocument(dump).toJson(QJsonDocument::Compact));
    }
    static QStringList rows(const QJsonObject& dump, const QString& list)
    {
        for (const QJsonValue& v : dump.value(QStringLiteral("lists")).toArray()) {
            const QJsonObject l = v.toObject();
            if (l.value(QStringLiteral("name")).toString() == list) {
                QStringList out;
                for (const QJsonValue& r : l.value(QStringLiteral("rows")).toArray())
                    out << r.toString();
                return out;
            }
        }
        return {};
    }
};

class ScriptRun {
public:
    // documents: the folder the app keeps its files in (kept between runs
    // when the same folder is passed again).
    explicit ScriptRun(QString documents = {}) : m_documents(documents.isEmpty() ? m_dir.path() : documents) {}

    const QString& documents() const { return m_documents; }

    ScriptResult play(QString script, const QString& hostAndPort = {}, int timeoutMs = 240000)
    {
        script.replace(QStringLiteral("{HOST}"), hostAndPort);
        const QString file = m_dir.filePath(QStringLiteral("script-%1.txt").arg(++m_count));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(script.toUtf8());
        out.close();
        QProcess p;
        QStringList env = QProcess::systemEnvironment();
        env << QStringLiteral("QT_QPA_PLATFORM=offscreen");
        p.setEnvironment(env);
        p.start(QStringLiteral(KORVEL_APP_PATH),
                {QStringLiteral("--documents"), m_documents, QStringLiteral("--script"), file});
        ScriptResult r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            r.errors = QStringLiteral("timed out");
            return r;
        }
        r.exitCode = p.exitCode();
        r.errors = QString::fromUtf8(p.readAllStandardError());
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            if (!line.startsWith('{'))
                continue;
            r.dumps << QJsonDocument::fromJson(line).object();
        }
        return r;
    }

private:
    QTemporaryDir m_dir;
    QString m_documents;
    int m_count = 0;
};

} // namespace korvel::testing
