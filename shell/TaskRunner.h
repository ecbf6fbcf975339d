#pragma once
// The background-task pattern. A task runs its service calls on a worker
// thread of its own; its user-interface steps run on the UI thread, in order,
// while the worker waits. One task at a time: a request made while a task
// runs is dropped without a message (the user sees the running task's
// activity dialog). The window keeps painting throughout.
//
// Waits that can be left: every task has its own cancel token, bound to the
// service calls its worker makes. A task that only reads (a list, a search,
// the login) may be cancelled once it has run for a while: its calls are
// abandoned, its late answer is dropped and the screen stays as it was. A
// task that writes (saving, processing, a payment) is never cancelled: after
// the same while the overlay shows how long the answer has been awaited.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <type_traits>

namespace korvel {

class Messages;

enum class TaskKind {
    Read,  // loads or looks up; the user may leave the wait
    Write, // changes data on the server; the answer is always awaited
};

struct TaskPlan {
    QString title = QStringLiteral("Error"); // title of the error message
    TaskKind kind = TaskKind::Write;         // a task that is not known to only read is never cancelled
    QString dialogMessage;                   // activity dialog text of the first step (empty: no dialog)
    QString waitMessage;                     // busy overlay (CargarEspera) of the first step (empty: no overlay)
    QString progressMessage;                 // UpdateEspera of the second step (empty: none)
    bool exclusive = true;                   // counts as the running task; false for silent helpers (photos)
    bool showsError = true;                  // the last step shows the error text as a kind-0 message
    // A read that fails because the server cannot be reached says so on the
    // page (Messages::offlineNotice) instead of in an error box.
    bool noticeWhenUnreachable = true;
    // A write the user may leave after the long wait, with a button of this
    // text: its calls are abandoned and `done` runs at once with
    // cancelledText(), as for a read; the write's own code keeps it safe.
    QString leaveText;
    // Shown instead of the error when the server could not be reached at
    // all (usually needsConnectionText()).
    QString offlineText;
};

// What a write that only works online says when there is no connection.
QString needsConnectionText();
// The line under the page of a read that could not reach the server.
QString offlineNoticeText();

class TaskContext {
public:
    struct Task;
    struct Link;

    // Runs `step` on the user-interface thread and returns when it is done.
    // Skipped once the task was cancelled or the program is shutting down.
    void ui(const std::function<void()>& step);
    // Replaces the error text a failure would show ("Error: " + message by default).
    void setError(const QString& text) { m_error = text; }
    const QString& error() const { return m_error; }
    // The task was cancelled or the program is closing: its result is dropped.
    bool stopRequested() const;

private:
    friend class TaskRunner;
    TaskContext(std::shared_ptr<Link> link, std::shared_ptr<Task> task)
        : m_link(std::move(link)), m_task(std::move(task))
    {}
    std::shared_ptr<Link> m_link;
    std::shared_ptr<Task> m_task;
    QString m_error;
};

class TaskRunner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the shell")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool longWait READ longWait NOTIFY waitChanged)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY waitChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY waitChanged)
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds NOTIFY waitChanged)
    Q_PROPERTY(QString waitNote READ waitNote NOTIFY waitChanged)

public:
    // How long a task runs before a read offers "Cancelar" and a write shows
    // the time it has waited.
    static constexpr int kLongWaitMs = 5000;

    explicit TaskRunner(Messages& messages, QObject* parent = nullptr);
    ~TaskRunner() override;

    using Work = std::function<void(TaskContext&)>;
    using Done = std::function<void(const QString& error)>;

    // Starts a task, or returns false (and does nothing) while another runs.
    // `work` runs on the worker; `done` runs last on the UI thread, after the
    // overlays are hidden and any error was shown. When the user cancels a
    // read, `done` runs at once with cancelledText() ("Operación cancelada",
    // shown to nobody): it restores what the handler changed before
    // starting and nothing else; the worker's result never arrives.
    bool start(const TaskPlan& plan, Work work, Done done = {},
               std::source_location where = std::source_location::current());

    // The usual shape of a feature's server call: `work` runs on the worker
    // and returns a value; `apply` takes it on the UI thread when the task
    // succeeded; on failure the error was already shown under plan.title and
    // `failed` (when given) runs with its text; a cancelled read runs
    // `failed` with cancelledText() and never `apply`.
    template <typename Work, typename Apply>
    bool run(const TaskPlan& plan, Work work, Apply apply, Done failed = {},
             std::source_location where = std::source_location::current())
    {
        using Result = std::decay_t<std::invoke_result_t<Work&, TaskContext&>>;
        auto result = std::make_shared<std::optional<Result>>();
        return start(
            plan, [result, work = std::move(work)](TaskContext& ctx) mutable { result->emplace(work(ctx)); },
            [result, apply = std::move(apply), failed = std::move(failed)](const QString& error) mutable {
                if (error.isEmpty() && result->has_value())
                    apply(std::move(**result));
                else if (failed)
                    failed(error);
            },
            where);
    }

    // The task whose worker is the calling thread: its plan and the line that
    // started it; null on any other thread. Lets a test see which task makes
    // each service call.
    struct WorkerTask {
        TaskPlan plan;
        std::source_location where;
    };
    static const WorkerTask* workerTask();

    // The outcome text `done` receives for a cancelled read.
    static bool isCancelled(const QString& error);

    bool busy() const { return m_busy; }
    // The running task has waited longer than kLongWaitMs.
    bool longWait() const { return m_longWait; }
    // ... and it only reads: the overlay offers "Cancelar".
    bool canCancel() const;
    // "Cancelar" for a read, the plan's leave text for a write that may be left.
    QString cancelText() const;
    int elapsedSeconds() const { return m_elapsedSeconds; }
    // "Esperando respuesta del servidor: 0:12" while longWait, else empty.
    QString waitNote() const;

    // "Cancelar" on the overlay: abandons the running read. False (and
    // nothing changes) for a write, when no task runs, or when its answer
    // has already arrived.
    Q_INVOKABLE bool cancel();

    // Waits (processing events) until no worker is left; for tests.
    bool waitIdle(int timeoutMs);
    // Cancels every task's calls and waits briefly for the workers to leave;
    // no step or result of theirs reaches the user interface afterwards.
    // The application calls it before anything a task may use is destroyed.
    void shutdown();

    // For tests: how long a task runs before the long-wait state.
    void setLongWaitAfter(int ms) { m_longWaitAfterMs = ms; }

signals:
    void busyChanged();
    void waitChanged();
    // A task began (on this thread, before its worker): lets a test see
    // every task, those that never call the server too.
    void taskStarted(const korvel::TaskRunner::WorkerTask& task);

private:
    using TaskPtr = std::shared_ptr<TaskContext::Task>;
    void deliver(const TaskPtr& task, const QString& error);
    void wrapUp(const TaskPtr& task, const QString& error);
    void reap(const TaskPtr& task);
    void tick();
    void setWait(bool longWait, int seconds);

    Messages& m_messages;
    std::shared_ptr<TaskContext::Link> m_link;
    QList<TaskPtr> m_tasks; // every worker not yet ended
    TaskPtr m_current;      // the exclusive task the user waits for
    TaskPtr m_finishing;    // the task whose `done` runs now
    bool m_busy = false;
    bool m_longWait = false;
    int m_elapsedSeconds = 0;
    int m_longWaitAfterMs = kLongWaitMs;
    QTimer m_tick;
    QElapsedTimer m_clock;
    bool m_closed = false;
};

} // namespace korvel
