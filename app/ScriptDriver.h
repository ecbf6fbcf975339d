#pragma once
// Plays a script against the real window, one step per line, the way a user
// would: `tap NAME`, `type NAME TEXT`, `key Back|Escape|Enter|Tab|Menu`,
// `wait NAME [SECONDS]`, `dump`, `shot FILE.png`, `sleep MS`,
// `draw NAME X1,Y1 X2,Y2 ...`, `scan IMAGE` (the picture file shown to the open
// scanner's camera until it reads a code). NAME is an objectName, or in double quotes a
// visible text or placeholder text; the first visible match wins. Lines
// starting with "#" are comments. Before every step the driver waits until no
// task runs, unless the step is prefixed with `now` (`now wait`, `now dump`,
// `now tap`, `now shot`, `now key`): such a step runs at once, so a script
// can watch a long wait and leave it. The first step that fails ends the script: its line number, the
// step and why go to stderr and the exit code is 1.

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QQuickItem;
class QQuickWindow;

namespace korvel {

class Shell;

struct ScriptStep {
    int line = 0;
    QString text; // the line as written
    QString verb;
    QStringList args; // NAME first, then the rest
    bool now = false; // runs without waiting for running tasks
};

// Reads a script; on a line it cannot read, returns false with the reason.
bool parseScript(const QString& source, QList<ScriptStep>& steps, QString& error);

class ScriptDriver : public QObject {
    Q_OBJECT
public:
    ScriptDriver(QQuickWindow& window, Shell& shell, QList<ScriptStep> steps, QObject* parent = nullptr);

    // Starts playing; `finished` reports the exit code.
    void start();

    // The dump of the current screen as one JSON line.
    QByteArray dump() const;

signals:
    void finished(int exitCode);

private:
    void next();
    bool idle() const;
    // Runs the current step; returns an empty string when done, or why it
    // failed. A step that must wait sets m_retry and returns empty.
    QString run(const ScriptStep& step);
    QQuickItem* find(const QString& name) const;
    bool ensureOnScreen(QQuickItem* item) const;
    QString tap(const QString& name);
    QString type(const QString& name, const QString& text);
    QString key(const QString& name);
    QString draw(const QString& name, const QStringList& points);
    QString scan(const QString& file);
    void fail(const ScriptStep& step, const QString& why);

    QQuickWindow& m_window;
    Shell& m_shell;
    QList<ScriptStep> m_steps;
    int m_index = 0;
    qint64 m_stepStarted = 0;
    bool m_retry = false;
    qint64 m_disabledSince = 0; // `tap` on a disabled item: since when it waits
    // `scan`: the picture being read, then shown to the camera frame after frame.
    QFuture<QImage> m_scanPicture;
    bool m_scanning = false;
    bool m_scanShown = false;
};

} // namespace korvel
