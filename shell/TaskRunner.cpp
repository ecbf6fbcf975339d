#include "shell/TaskRunner.h"

#include "service/ServiceClient.h"
#include "service/ServiceError.h"
#include "service/TransportErrors.h"
#include "service/net/CancelToken.h"
#include "shell/Messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <utility>

namespace korvel {

namespace {
thread_local const TaskRunner::WorkerTask* t_workerTask = nullptr;
}

// One task: its plan, its cancel token, its worker and the hand-over of its
// user-interface steps. Shared by the runner and the worker, so either may
// outlive the other.
struct TaskContext::Task {
    enum State { Running, Delivered, Abandoned };

    TaskRunner::WorkerTask info;
    const TaskPlan& plan = info.plan;
    TaskRunner::Done done;
    CancelToken token;
    QThread* thread = nullptr;
    // Running until the worker delivers its result or the user interface
    // abandons the task (a cancel, the shutdown); whichever comes first wins.
    std::atomic<int> state{Running};
    QString details;          // technical text behind the error; written by the worker before it delivers
    bool unreachable = false; // the failure was the server out of reach; written with `details`
    int page = 0;             // Messages::noticePage() its offline notice belongs to (user-interface thread)
    QMutex mutex;
    QWaitCondition wake;
    bool stepFinished = false;
};

// How a worker reaches the runner: null once the runner has shut down, so
// nothing is posted to it afterwards.
struct TaskContext::Link {
    QMutex mutex;
    TaskRunner* runner = nullptr;
};

void TaskContext::ui(const std::function<void()>& step)
{
    if (stopRequested())
        return;
    {
        QMutexLocker lock(&m_link->mutex);
        if (!m_link->runner)
            return;
        if (QThread::currentThread() == m_link->runner->thread()) {
            lock.unlock();
            step();
            return;
        }
        {
            QMutexLocker stepLock(&m_task->mutex);
            m_task->stepFinished = false;
        }
        // The step runs only while the task is still running: until then this
        // worker waits below, so `step` and `m_error` are alive. Once the task
        // is abandoned (always on the user-interface thread) the worker may
        // have left and the step is skipped.
        QMetaObject::invokeMethod(
            m_link->runner,
            [task = m_task, step = &step, error = &m_error] {
                if (task->state.load() == Task::Running) {
                    try {
                        (*step)();
                    } catch (const std::exception& e) {
                        *error = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
                    }
                }
                QMutexLocker stepLock(&task->mutex);
                task->stepFinished = true;
                task->wake.wakeAll();
            },
            Qt::QueuedConnection);
    }
    QMutexLocker lock(&m_task->mutex);
    while (!m_task->stepFinished && m_task->state.load() == Task::Running)
        m_task->wake.wait(&m_task->mutex);
}

bool TaskContext::stopRequested() const
{
    return m_task->state.load() == Task::Abandoned;
}

TaskRunner::TaskRunner(Messages& messages, QObject* parent)
    : QObject(parent), m_messages(messages), m_link(std::make_shared<TaskContext::Link>())
{
    m_link->runner = this;
    connect(&m_tick, &QTimer::timeout, this, &TaskRunner::tick);
    // A page shown by the program for a task (its handler after starting it,
    // one of its steps while the user waits behind the overlay, its `done`)
    // is the page its answer is for. A page the user moved to while a task
    // ran without an overlay is not: that task's notice would be stale there.
    connect(&m_messages, &Messages::noticePageChanged, this, [this] {
        if (m_current && m_messages.modalVisible())
            m_current->page = m_messages.noticePage();
        if (m_finishing)
            m_finishing->page = m_messages.noticePage();
    });
}

TaskRunner::~TaskRunner()
{
    shutdown();
}

bool TaskRunner::isCancelled(const QString& error)
{
    return error == cancelledText();
}

const TaskRunner::WorkerTask* TaskRunner::workerTask()
{
    return t_workerTask;
}

bool TaskRunner::start(const TaskPlan& plan, Work work, Done done, std::source_location where)
{
    if (m_closed)
        return false;
    if (plan.exclusive && (m_busy || m_messages.activityVisible()))
        return false;

    auto task = std::make_shared<TaskContext::Task>();
    task->info = {plan, where};
    task->done = std::move(done);
    task->page = m_messages.noticePage();
    if (plan.exclusive) {
        m_current = task;
        m_busy = true;
        emit busyChanged();
        m_clock.start();
        m_tick.start(qBound(50, m_longWaitAfterMs / 5, 1000));
        setWait(false, 0);
    }
    // First user-interface step.
    if (!plan.dialogMessage.isEmpty())
        m_messages.showActivity(plan.dialogMessage);
    if (!plan.waitMessage.isEmpty())
        m_messages.CargarEspera(plan.waitMessage);

    Messages* messages = &m_messages;
    task->thread = QThread::create([link = m_link, task, messages, work = std::move(work)]() mutable {
        TaskContext ctx(link, task);
        t_workerTask = &task->info;
        QString error;
        {
            // Every call this worker makes answers to the task's token.
            ServiceClient::CancelScope scope(task->token);
            if (!task->plan.progressMessage.isEmpty())
                ctx.ui([&] { messages->UpdateEspera(task->plan.progressMessage); });
            try {
                work(ctx);
                error = ctx.error();
            } catch (const ServiceError& e) {
                error = ctx.error().isEmpty() ? QStringLiteral("Error: ") + e.message() : ctx.error();
                if (e.requestNotSent() && !task->plan.offlineText.isEmpty())
                    error = task->plan.offlineText;
                task->details = e.detail();
                task->unreachable = serverUnreachable(e);
            } catch (const std::exception& e) {
                error = ctx.error().isEmpty() ? QStringLiteral("Error: ") + QString::fromUtf8(e.what()) : ctx.error();
            } catch (...) {
                error = QStringLiteral("Error: error desconocido");
            }
            // The technical text of the call that failed, whatever text the
            // task chose to show for it.
            const QString lastFailure = ServiceClient::takeFailureDetail();
            if (!error.isEmpty() && task->details.isEmpty())
                task->details = lastFailure;
        }
        t_workerTask = nullptr;
        int running = TaskContext::Task::Running;
        const bool delivered = task->state.compare_exchange_strong(running, TaskContext::Task::Delivered);
        QMutexLocker lock(&link->mutex);
        if (!link->runner)
            return;
        QMetaObject::invokeMethod(
            link->runner,
            [runner = link->runner, task, error, delivered] {
                if (runner->m_closed)
                    return;
                if (delivered)
                    runner->deliver(task, error);
                runner->reap(task);
            },
            Qt::QueuedConnection);
    });
    m_tasks.append(task);
    emit taskStarted(task->info);
    task->thread->start();
    return true;
}

void TaskRunner::deliver(const TaskPtr& task, const QString& error)
{
    wrapUp(task, error);
}

void TaskRunner::wrapUp(const TaskPtr& task, const QString& error)
{
    // Last user-interface step.
    const TaskPlan& plan = task->plan;
    if (!plan.dialogMessage.isEmpty())
        m_messages.hideActivity();
    if (plan.exclusive || !plan.waitMessage.isEmpty())
        m_messages.DesCargarEspera();
    // The page's offline notice is set after `done`, on the page the task
    // ends on; nothing when the user has left the page the task was for.
    std::optional<QString> notice;
    if (!error.isEmpty() && plan.showsError && !isCancelled(error)) {
        if (plan.kind == TaskKind::Read && plan.noticeWhenUnreachable && task->unreachable)
            notice = offlineNoticeText();
        else
            m_messages.ShowMsg(plan.title, error, Messages::Error, task->details);
    } else if (error.isEmpty() && plan.exclusive) {
        notice = QString();
    }
    if (task == m_current) {
        m_current.reset();
        m_tick.stop();
        setWait(false, 0);
        m_busy = false;
        emit busyChanged();
    }
    if (task->done) {
        const TaskPtr outer = std::exchange(m_finishing, task);
        try {
            task->done(error);
        } catch (const std::exception&) {}
        m_finishing = outer;
    }
    if (notice)
        m_messages.setOfflineNotice(*notice, task->page);
}

void TaskRunner::reap(const TaskPtr& task)
{
    // The worker posted this as its last act: it has ended or is ending now.
    task->thread->wait();
    task->thread->deleteLater();
    m_tasks.removeOne(task);
}

bool TaskRunner::cancel()
{
    const TaskPtr task = m_current;
    if (!task || (task->plan.kind != TaskKind::Read && task->plan.leaveText.isEmpty()))
        return false;
    int running = TaskContext::Task::Running;
    if (!task->state.compare_exchange_strong(running, TaskContext::Task::Abandoned))
        return false; // its answer is already on its way
    task->token.cancel();
    {
        QMutexLocker lock(&task->mutex);
        task->wake.wakeAll();
    }
    wrapUp(task, cancelledText());
    return true;
}

bool TaskRunner::canCancel() const
{
    return m_longWait && m_current && (m_current->plan.kind == TaskKind::Read || !m_current->plan.leaveText.isEmpty());
}

QString TaskRunner::cancelText() const
{
    if (m_current && m_current->plan.kind != TaskKind::Read && !m_current->plan.leaveText.isEmpty())
        return m_current->plan.leaveText;
    return QStringLiteral("Cancelar");
}

QString offlineNoticeText()
{
    return QStringLiteral("Sin conexión con el servidor: no se pudo actualizar esta pantalla. Intente de nuevo cuando "
                          "haya conexión.");
}

QString needsConnectionText()
{
    return QStringLiteral("Esta operación necesita conexión con el servidor y no se pudo conectar. No se registró "
                          "nada: intente de nuevo cuando tenga señal.");
}

QString TaskRunner::waitNote() const
{
    if (!m_longWait)
        return {};
    return QStringLiteral("Esperando respuesta del servidor: %1:%2")
        .arg(m_elapsedSeconds / 60)
        .arg(m_elapsedSeconds % 60, 2, 10, QLatin1Char('0'));
}

void TaskRunner::tick()
{
    if (!m_current)
        return;
    const qint64 elapsed = m_clock.elapsed();
    setWait(elapsed >= m_longWaitAfterMs, int(elapsed / 1000));
}

void TaskRunner::setWait(bool longWait, int seconds)
{
    if (m_longWait == longWait && m_elapsedSeconds == seconds)
        return;
    m_longWait = longWait;
    m_elapsedSeconds = seconds;
    emit waitChanged();
}

bool TaskRunner::waitIdle(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_tasks.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_tasks.isEmpty();
}

void TaskRunner::shutdown()
{
    if (m_closed)
        return;
    m_closed = true;
    m_tick.stop();
    for (const TaskPtr& task : std::as_const(m_tasks)) {
        task->state.store(TaskContext::Task::Abandoned);
        task->token.cancel();
        QMutexLocker lock(&task->mutex);
        task->wake.wakeAll();
    }
    {
        QMutexLocker lock(&m_link->mutex);
        m_link->runner = nullptr;
    }
    // Cancelled calls return at once; a worker busy with something else gets
    // a moment, and is then left to end on its own (its thread object too).
    QDeadlineTimer deadline(3000);
    for (const TaskPtr& task : std::as_const(m_tasks)) {
        if (task->thread->wait(deadline))
            delete task->thread;
        else
            qWarning("korvel: a background task did not end at shutdown");
    }
    m_tasks.clear();
    m_current.reset();
    if (m_busy) {
        m_busy = false;
        emit busyChanged();
    }
}

} // namespace korvel
