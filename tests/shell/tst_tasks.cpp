// Messages, the currency chooser and the background-task pattern: one task
// at a time, user-interface steps on the user-interface thread and in order,
// errors as kind-0 messages, a window that keeps painting meanwhile, reads
// the user may leave, writes that are always awaited, and a prompt shutdown.

#include "FakeHttpServer.h"
#include "service/Ikorvel.h"
#include "service/ServiceError.h"
#include "shell/Messages.h"
#include "shell/TaskRunner.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace korvel;
using korvel::testing::FakeHttpServer;

namespace {

// A service address whose description answers and whose calls never do.
QString stalledService(const FakeHttpServer& server)
{
    // Calls go to /soap/stall, the path whose request count the tests wait on before they cancel
    // or shut down.
    return server.base() + QStringLiteral("/wsdl/to/soap/stall");
}

} // namespace

// Each test owns its Messages and TaskRunner. The runner reports through the Messages it is given,
// so the tests read overlay, dialog and message state from that object.
class TasksTest : public QObject {
    Q_OBJECT

private slots:
    // Kinds 0, 1 and 2 are shown as given. Any other value, such as 7, is shown as kind 0, an
    // error.
    void messageKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("shown");
        QTest::newRow("error") << 0 << 0;
        QTest::newRow("success") << 1 << 1;
        QTest::newRow("warning") << 2 << 2;
        QTest::newRow("unknown-is-error") << 7 << 0;
    }

    void messageKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, shown);
        Messages m;
        m.ShowMsg(QStringLiteral("Contactar"), QStringLiteral("texto"), kind);
        QVERIFY(m.msgVisible());
        QCOMPARE(m.msgKind(), shown);
        QCOMPARE(m.msgTitulo(), QStringLiteral("Contactar"));
    }

    void messageStaysUntilThePictureIsTapped()
    {
        Messages m;
        QSignalSpy dismissed(&m, &Messages::messageDismissed);
        m.ShowMsg(QStringLiteral("A"), QStringLiteral("uno"), 0);
        // The wait overlay is raised and lowered between the two messages to show that it is a
        // separate layer from the message.
        m.CargarEspera(QStringLiteral("Buscando"));
        m.DesCargarEspera(); // hiding the overlay does not hide the message
        QVERIFY(m.msgVisible());
        m.ShowMsg(QStringLiteral("B"), QStringLiteral("dos"), 1); // replaces the texts
        QCOMPARE(m.msgCaption(), QStringLiteral("dos"));
        // Only the picture tap dismisses. messageDismissed fires once for the two ShowMsg calls
        // because the second replaced the first's texts and did not stack on it.
        m.MsgImg1Click();
        QVERIFY(!m.msgVisible());
        QCOMPARE(dismissed.count(), 1);
    }

    void overlayAndDialogShowOneText()
    {
        Messages m;
        QSignalSpy keyboard(&m, &Messages::keyboardHideRequested);
        QSignalSpy modal(&m, &Messages::modalChanged);
        // Both the activity dialog and the wait overlay are raised, so the modal layer has two
        // sources. modalChanged fires only on the first rise and the final drop, hence the count
        // of 2.
        m.showActivity(QStringLiteral("Buscar"));
        m.CargarEspera(QStringLiteral("Buscando, espere"));
        QVERIFY(m.esperaVisible());
        QCOMPARE(m.esperaText(), QStringLiteral("Buscando, espere"));
        QCOMPARE(m.activityMessage(), m.esperaText());
        // Raising the overlay asks once for the on-screen keyboard to hide.
        QCOMPARE(keyboard.count(), 1);
        m.UpdateEspera(QStringLiteral("Generando Listado"));
        QCOMPARE(m.esperaText(), QStringLiteral("Generando Listado"));
        QCOMPARE(m.activityMessage(), m.esperaText());
        // The overlays count as one modal layer until the last one goes.
        QVERIFY(m.modalVisible());
        m.DesCargarEspera();
        QVERIFY(m.modalVisible());
        m.hideActivity();
        QVERIFY(!m.modalVisible());
        QCOMPARE(modal.count(), 2);
    }

    void currencyChooser()
    {
        Messages m;
        QSignalSpy chosen(&m, &Messages::currencyChosen);
        m.MXNBtnClick(); // not showing: nothing
        QCOMPARE(chosen.count(), 0);
        m.SelMoneda(CurrencyPurpose::Order, QStringLiteral("Debe establecer la moneda para el nuevo pedido"));
        QCOMPARE(m.monedaMessage(), QStringLiteral("Debe establecer la moneda para el nuevo pedido"));
        m.USDBtnClick();
        QVERIFY(!m.monedaVisible());
        // The signal carries the purpose passed to SelMoneda, so a receiver can tell an order's
        // currency from a collection's.
        QCOMPARE(chosen.last().at(0).value<CurrencyPurpose>(), CurrencyPurpose::Order);
        QCOMPARE(chosen.last().at(1).value<Currency>(), Currency::Dollars);
        m.SelMoneda(CurrencyPurpose::Collection,
                    QStringLiteral("Debe establecer la moneda para seleccionar que Facturas Pagará"));
        m.MXNBtnClick();
        QCOMPARE(chosen.last().at(0).value<CurrencyPurpose>(), CurrencyPurpose::Collection);
        QCOMPARE(chosen.last().at(1).value<Currency>(), Currency::Pesos);
        m.USDBtnClick(); // the chooser is gone: a second tap chooses nothing
        QCOMPARE(chosen.count(), 2);
    }

    void secondRequestWhileRunningIsDropped()
    {
        Messages m;
        TaskRunner tasks(m);
        std::atomic_bool release{false};
        std::atomic_int ran{0};
        TaskPlan plan;
        plan.dialogMessage = QStringLiteral("Buscar");
        // The worker spins until released, which keeps the runner busy long enough for the next
        // start to meet it.
        QVERIFY(tasks.start(plan, [&](TaskContext&) {
            ++ran;
            while (!release)
                QThread::msleep(5);
        }));
        QVERIFY(tasks.busy());
        QVERIFY(m.activityVisible());
        // A start while busy returns false and its lambda never runs. The final count of 1
        // confirms this.
        QVERIFY(!tasks.start(plan, [&](TaskContext&) { ++ran; }));
        release = true;
        QVERIFY(tasks.waitIdle(5000));
        QCOMPARE(ran.load(), 1);
        QVERIFY(!tasks.busy());
        QVERIFY(!m.activityVisible());
        // A clean finish leaves neither the dialog nor a message behind.
        QVERIFY(!m.msgVisible());
        // Once waitIdle returns, the runner accepts work again.
        QVERIFY(tasks.start(plan, [&](TaskContext&) { ++ran; }));
        QVERIFY(tasks.waitIdle(5000));
        QCOMPARE(ran.load(), 2);
    }

    void stepsRunOnTheUiThreadInOrder()
    {
        Messages m;
        TaskRunner tasks(m);
        QStringList order;
        QThread* ui = QThread::currentThread();
        bool stepsOnUi = true;
        bool workerOffUi = false;
        TaskPlan plan;
        // waitMessage raises the overlay at start. progressMessage replaces its text once the
        // worker runs, which is why the first step reads 'Generando Listado'.
        plan.waitMessage = QStringLiteral("Conectandose, espere");
        plan.progressMessage = QStringLiteral("Generando Listado");
        tasks.start(
            plan,
            [&](TaskContext& ctx) {
                workerOffUi = QThread::currentThread() != ui;
                // ctx.ui hands the lambda to the UI thread. The order list shows that the steps
                // run there in the order they were handed over.
                ctx.ui([&] {
                    stepsOnUi = stepsOnUi && QThread::currentThread() == ui;
                    order << QStringLiteral("first:") + m.esperaText();
                });
                ctx.ui([&] {
                    stepsOnUi = stepsOnUi && QThread::currentThread() == ui;
                    order << QStringLiteral("second");
                });
            },
            [&](const QString& error) {
                stepsOnUi = stepsOnUi && QThread::currentThread() == ui;
                // The finished callback gets an empty string on success. It runs after the overlay
                // is gone, so no '+overlay' suffix is expected.
                order << QStringLiteral("done:") + error + (m.esperaVisible() ? "+overlay" : "");
            });
        // The overlay is already up when start returns, before the worker has done anything.
        QVERIFY(m.esperaVisible());
        QVERIFY(tasks.waitIdle(5000));
        QVERIFY(workerOffUi);
        QVERIFY(stepsOnUi);
        QCOMPARE(order, (QStringList{"first:Generando Listado", "second", "done:"}));
    }

    // how 0 throws a ServiceError. how 1 sets its own text and then throws, and that text is shown
    // without a prefix. how 2 throws a std::runtime_error, whose text gets the same 'Error: '
    // prefix as a service error.
    void workerErrorBecomesAKindZeroMessage_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("shown");
        QTest::newRow("service-error") << 0 << "Error: Connection refused";
        QTest::newRow("own-variant") << 1 << "Ultimo Error: sin sesión Connection refused";
        QTest::newRow("other-exception") << 2 << "Error: disco lleno";
    }

    void workerErrorBecomesAKindZeroMessage()
    {
        QFETCH(int, how);
        QFETCH(QString, shown);
        Messages m;
        TaskRunner tasks(m);
        TaskPlan plan;
        plan.title = QStringLiteral("Buscar");
        plan.dialogMessage = QStringLiteral("Buscar");
        plan.waitMessage = QStringLiteral("Buscando, espere");
        QString received;
        tasks.start(
            plan,
            [how](TaskContext& ctx) {
                if (how == 1)
                    ctx.setError(QStringLiteral("Ultimo Error: sin sesión Connection refused"));
                if (how == 2)
                    throw std::runtime_error("disco lleno");
                throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("Connection refused"));
            },
            [&](const QString& error) { received = error; });
        QVERIFY(tasks.waitIdle(5000));
        QCOMPARE(received, shown);
        QVERIFY(m.msgVisible());
        QCOMPARE(m.msgKind(), 0);
        // The message title comes from plan.title.
        QCOMPARE(m.msgTitulo(), QStringLiteral("Buscar"));
        QCOMPARE(m.msgCaption(), shown);
        QVERIFY(!m.esperaVisible());
        // After an error, both the wait overlay and the activity dialog are gone, and only the
        // message remains.
        QVERIFY(!m.activityVisible());
    }

    void cancelledReadKeepsTheScreen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("call-in-flight") << "stall";        // the server never answers
        QTest::newRow("late-answer") << "late";            // the worker returns a result after the cancel
        QTest::newRow("step-after-cancel") << "late-step"; // ... and tries to touch the screen first
    }

    void cancelledReadKeepsTheScreen()
    {
        QFETCH(QString, how);
        FakeHttpServer server;
        Ikorvel proxy;
        proxy.configure(stalledService(server));
        Messages m;
        TaskRunner tasks(m);
        // Lowers the long-wait threshold to 100 ms so that the cancel offer appears quickly.
        tasks.setLongWaitAfter(100);
        QStringList list{QStringLiteral("antes")}; // what the screen shows
        QString failedWith;
        bool applied = false;
        bool stepRan = false;
        std::atomic_bool workEnded{false};
        TaskPlan plan;
        plan.title = QStringLiteral("Buscar");
        // Only a read can be cancelled. A plan left at its default kind is a write, as the next
        // test checks.
        plan.kind = TaskKind::Read;
        plan.dialogMessage = QStringLiteral("Buscar");
        plan.waitMessage = QStringLiteral("Buscando, espere");
        // run takes a worker that returns a value, a callback that applies it on success, and a
        // failure callback.
        QVERIFY(tasks.run(
            plan,
            [&](TaskContext& ctx) {
                QStringList rows;
                if (how == u"stall") {
                    try {
                        rows << QString::number(proxy.VersionWS());
                    } catch (const ServiceError& e) {
                        rows << e.message(); // a caller that swallows errors: still dropped
                    }
                } else {
                    // The late rows wait for the cancel, so their result certainly arrives after
                    // it.
                    while (!ctx.stopRequested())
                        QThread::msleep(5);
                    rows << QStringLiteral("tarde");
                    if (how == u"late-step")
                        ctx.ui([&] { stepRan = true; });
                }
                workEnded = true;
                return rows;
            },
            [&](QStringList rows) {
                applied = true;
                list = rows;
            },
            [&](const QString& error) { failedWith = error; }));
        // Cancel is not offered until the long wait has passed.
        QVERIFY(!tasks.canCancel());
        QTRY_VERIFY(tasks.canCancel()); // the overlay now offers "Cancelar"
        // Right after the threshold, the note's elapsed-time readout still starts with 0:0.
        QVERIFY(tasks.waitNote().startsWith(QStringLiteral("Esperando respuesta del servidor: 0:0")));
        // In the stall row the cancel waits until the call has reached the server, so it breaks
        // off a request that is in flight.
        if (how == u"stall")
            QTRY_COMPARE(server.requests("/soap/stall"), 1);

        QElapsedTimer t;
        t.start();
        // cancel frees the screen at once: the runner is no longer busy and both overlays are
        // down, while the worker may still be running.
        QVERIFY(tasks.cancel());
        QVERIFY(!tasks.busy());
        QVERIFY(!m.esperaVisible());
        QVERIFY(!m.activityVisible());
        QVERIFY(!m.msgVisible()); // a cancel is no error
        // The failure callback runs with a text that isCancelled recognises, and no message is
        // shown.
        QVERIFY(TaskRunner::isCancelled(failedWith));
        QVERIFY(!tasks.longWait());
        QVERIFY(tasks.waitIdle(5000));
        // Three seconds bounds the whole cancel and drain, so the stalled call is not left to run
        // out a long timeout.
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(workEnded);
        // The late rows and the late screen step are both dropped, so the list keeps its earlier
        // content.
        QVERIFY(!applied);
        QVERIFY(!stepRan);
        QCOMPARE(list, QStringList{QStringLiteral("antes")});
        QVERIFY(!m.msgVisible());
        QVERIFY(!tasks.cancel()); // nothing left to cancel

        // The next task runs as usual.
        QVERIFY(tasks.run(
            plan, [](TaskContext&) { return QStringList{QStringLiteral("nuevo")}; },
            [&](QStringList rows) { list = rows; }));
        QVERIFY(tasks.waitIdle(5000));
        QCOMPARE(list, QStringList{QStringLiteral("nuevo")});
    }

    void writeIsAwaitedNotCancelled()
    {
        QCOMPARE(TaskPlan{}.kind, TaskKind::Write); // a task not known to only read is never cancelled
        Messages m;
        TaskRunner tasks(m);
        tasks.setLongWaitAfter(100);
        std::atomic_bool release{false};
        bool applied = false;
        TaskPlan plan;
        plan.title = QStringLiteral("Guardar");
        plan.waitMessage = QStringLiteral("Guardando Pedido");
        QVERIFY(tasks.run(
            plan,
            [&](TaskContext&) {
                while (!release)
                    QThread::msleep(5);
                return 1;
            },
            [&](int) { applied = true; }));
        // After 100 ms the wait counts as long, yet a write still offers no cancel.
        QTRY_VERIFY(tasks.longWait());
        QVERIFY(!tasks.canCancel());
        QVERIFY(!tasks.cancel());
        QVERIFY(tasks.busy());
        QVERIFY(m.esperaVisible());
        // The note keeps ticking while the write is awaited, here up to one second.
        QTRY_COMPARE_WITH_TIMEOUT(tasks.waitNote(), QStringLiteral("Esperando respuesta del servidor: 0:01"), 3000);
        release = true;
        QVERIFY(tasks.waitIdle(5000));
        QVERIFY(applied);
        // Finishing clears both the long-wait flag and the note.
        QVERIFY(!tasks.longWait());
        QVERIFY(tasks.waitNote().isEmpty());
    }

    // A save that may go on in the background is left with its own button;
    // the screen is free at once and its late result never arrives.
    void writeWithALeaveTextIsLeft()
    {
        Messages m;
        TaskRunner tasks(m);
        tasks.setLongWaitAfter(100);
        std::atomic_bool release{false};
        bool applied = false;
        QString failed;
        TaskPlan plan;
        plan.waitMessage = QStringLiteral("Enviando Pedido");
        // With a leaveText, the cancel button appears after the long wait even for a write, and it
        // shows this text.
        plan.leaveText = QStringLiteral("Seguir en segundo plano");
        QVERIFY(tasks.run(
            plan,
            [&](TaskContext&) {
                while (!release)
                    QThread::msleep(5);
                return 1;
            },
            [&](int) { applied = true; }, [&](const QString& error) { failed = error; }));
        QVERIFY(!tasks.canCancel()); // not before the long wait
        QTRY_VERIFY(tasks.longWait());
        QVERIFY(tasks.canCancel());
        QCOMPARE(tasks.cancelText(), QStringLiteral("Seguir en segundo plano"));
        // Leaving frees the screen and reports a cancel, but the worker is not stopped. Setting
        // release below lets it finish on its own.
        QVERIFY(tasks.cancel());
        QVERIFY(!tasks.busy());
        QVERIFY(!m.esperaVisible());
        QVERIFY(TaskRunner::isCancelled(failed));
        release = true;
        QVERIFY(tasks.waitIdle(5000));
        // The result comes after the leave and is never applied. No message is shown for it
        // either.
        QVERIFY(!applied);
        QVERIFY(!m.msgVisible());
    }

    void shutdownLeavesNoWorkerBehind_data()
    {
        QTest::addColumn<bool>("inCall");
        QTest::newRow("worker-in-a-call") << true;
        QTest::newRow("worker-waiting-for-a-step") << false;
    }

    void shutdownLeavesNoWorkerBehind()
    {
        QFETCH(bool, inCall);
        FakeHttpServer server;
        Ikorvel proxy;
        proxy.configure(stalledService(server));
        Messages m;
        // The runner is held in a unique_ptr so the test can destroy it mid-task and time the
        // destructor.
        auto tasks = std::make_unique<TaskRunner>(m);
        std::atomic_bool left{false};
        std::atomic_int steps{0};
        bool done = false;
        TaskPlan plan; // a write: closing the program abandons it all the same
        plan.waitMessage = QStringLiteral("Guardando");
        QVERIFY(tasks->start(
            plan,
            [&](TaskContext& ctx) {
                if (inCall) {
                    try {
                        proxy.VersionWS();
                    } catch (const ServiceError&) {}
                } else {
                    // Each step needs the UI thread, which is asleep or busy in this test, so the
                    // worker is left waiting inside ctx.ui until the runner goes away.
                    while (!ctx.stopRequested())
                        ctx.ui([&] { ++steps; });
                }
                left = true;
            },
            [&](const QString&) { done = true; }));
        if (inCall)
            QTRY_COMPARE(server.requests("/soap/stall"), 1);
        else
            QThread::msleep(50); // the worker now waits for a step nobody runs

        QElapsedTimer t;
        t.start();
        // Destroying the runner must end the worker within 1.5 s, whether it is stuck in a network
        // call or waiting for a step.
        tasks.reset();
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(left);
        // Pending events are processed so that any queued finish callback or step would run now.
        // The checks show that neither does.
        QCoreApplication::processEvents();
        QVERIFY(!done);
        QCOMPARE(steps.load(), 0);
    }

    // Whatever its source, a message reaches the screen cut to about 2,000
    // characters; the technical text is offered apart unless it only repeats it.
    void messagesAreBounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::addColumn<int>("shownLength");
        QTest::addColumn<QString>("shownDetails");
        QTest::newRow("short") << "Cliente guardado"
                               << "" << 16 << "";
        // At exactly 2,000 characters nothing is cut and no ellipsis is added. Beyond that, 1,999
        // characters plus an ellipsis make 2,000.
        QTest::newRow("exactly-the-bound") << QString(2000, u'a') << "" << 2000 << "";
        QTest::newRow("one-over") << QString(2001, u'a') << "" << 2000 << "";
        QTest::newRow("megabytes") << QString(5 << 20, u'x') << "" << 2000 << "";
        // A cut never leaves half of a character outside the basic plane.
        QTest::newRow("surrogate-at-the-cut")
            << QString(1998, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(10, u'b') << "" << 1999 << "";
        QTest::newRow("details") << "No se pudo conectar con el servidor"
                                 << "Connection refused" << 35 << "Connection refused";
        // Details already contained in the text are dropped, as 'Acceso denegado' is within
        // 'Error: Acceso denegado'.
        QTest::newRow("details-repeating-the-text") << "Error: Acceso denegado"
                                                    << "Acceso denegado" << 22 << "";
        // Details are cut by the same rule: 1,999 characters plus an ellipsis.
        QTest::newRow("long-details") << "Se perdió la conexión" << QString(3 << 20, u'd') << 21
                                      << QString(1999, u'd') + QChar(0x2026);
    }

    void messagesAreBounded()
    {
        QFETCH(QString, text);
        QFETCH(QString, details);
        QFETCH(int, shownLength);
        QFETCH(QString, shownDetails);
        Messages m;
        // The 10,000-character title also checks the 200-character title bound.
        m.ShowMsg(QString(10000, u't'), text, 0, details);
        QCOMPARE(m.msgCaption().size(), shownLength);
        QCOMPARE(m.msgCaption().endsWith(QChar(0x2026)), text.size() > 2000);
        QVERIFY(!m.msgCaption().back().isHighSurrogate());
        // chopped removes the ellipsis when there is one, so the rest of the caption must be an
        // exact prefix of the text.
        QVERIFY(text.startsWith(m.msgCaption().chopped(text.size() > 2000 ? 1 : 0)));
        QCOMPARE(m.msgDetails(), shownDetails);
        QVERIFY(m.msgTitulo().size() <= 200);
        // A message without details clears those of the one before.
        m.ShowMsg(QStringLiteral("Aviso"), QStringLiteral("Listo"), 1);
        QCOMPARE(m.msgDetails(), QString());
    }

    // A server's 5 MB fault text: the message shows, cut, within a second of
    // the task's start, and laying it out in a box the message box's size
    // takes a frame, not minutes.
    void hugeFaultShowsACutMessageAtOnce()
    {
        FakeHttpServer server;
        Ikorvel proxy;
        proxy.setEndpoint(QUrl(server.base() + QStringLiteral("/soap/fault-5mb")));
        Messages m;
        TaskRunner tasks(m);
        TaskPlan plan;
        plan.title = QStringLiteral("Buscar");
        plan.kind = TaskKind::Read;
        QElapsedTimer t;
        t.start();
        QVERIFY(tasks.start(plan, [&](TaskContext&) { proxy.VersionWS(); }));
        QTRY_VERIFY_WITH_TIMEOUT(m.msgVisible(), 5000);
        // The time from start to a visible message covers the download of the 5 MB fault and its
        // cut.
        const qint64 shownAfter = t.elapsed();
        QCOMPARE(m.msgCaption().size(), 2000);
        // The caption starts with the usual 'Error: ' prefix ahead of the server's own fault text.
        QVERIFY(m.msgCaption().startsWith(QStringLiteral("Error: Fallo xxxx")));
        QVERIFY(m.msgCaption().endsWith(QChar(0x2026)));

        QQuickWindow view;
        view.resize(277, 322);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The Text item uses the message box's caption settings: wrapping, vertical fit down to 10
        // px, and eliding. It is given the 2,000-character caption.
        component.setData("import QtQuick\nText { width: 217; height: 150; wrapMode: Text.Wrap;"
                          " fontSizeMode: Text.VerticalFit; minimumPixelSize: 10; font.pixelSize: 15;"
                          " elide: Text.ElideRight }",
                          QUrl());
        auto* caption = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(caption);
        caption->setParentItem(view.contentItem());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The first frame swapped after the text is set marks the end of layout and painting.
        QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
        QElapsedTimer layout;
        layout.start();
        caption->setProperty("text", m.msgCaption());
        QVERIFY(swapped.wait(5000));
        const qint64 laidOutIn = layout.elapsed();
        qInfo("5 MB fault: message shown after %lld ms, laid out and painted in %lld ms", shownAfter, laidOutIn);
        // Showing, laying out and painting together must stay under one second.
        QVERIFY2(shownAfter + laidOutIn < 1000, qPrintable(QString::number(shownAfter + laidOutIn)));
        delete caption;
    }

    // The plain text of a transport failure shows; its technical text is one
    // tap away, also when the task chose its own wording for the failure.
    void transportFailureKeepsItsDetails_data()
    {
        QTest::addColumn<bool>("ownWording");
        QTest::addColumn<QString>("shown");
        // Without its own wording, the ServiceError leaves the worker and gets the 'Error: '
        // prefix. With its own wording, the task's text leads instead and has no prefix.
        QTest::newRow("task-default")
            << false
            << "Error: No se pudo conectar con el servidor: no acepta conexiones. Verifique "
               "que el servicio esté en marcha y que la dirección en Configurar sea correcta.";
        QTest::newRow("own-wording") << true
                                     << "No se pudo conectar No se pudo conectar con el servidor: no acepta "
                                        "conexiones. Verifique que el servicio esté en marcha y que la "
                                        "dirección en Configurar sea correcta.";
    }

    void transportFailureKeepsItsDetails()
    {
        QFETCH(bool, ownWording);
        QFETCH(QString, shown);
        Ikorvel proxy;
        // Port 1 on the loopback address is expected to refuse the connection, which gives a
        // transport failure quickly.
        proxy.setEndpoint(QUrl(QStringLiteral("http://127.0.0.1:1/soap")));
        Messages m;
        TaskRunner tasks(m);
        TaskPlan plan;
        plan.title = QStringLiteral("Clientes");
        tasks.start(plan, [&](TaskContext& ctx) {
            try {
                proxy.VersionWS();
            } catch (const ServiceError& e) {
                if (!ownWording)
                    throw;
                ctx.setError(QStringLiteral("No se pudo conectar ") + e.message());
            }
        });
        QVERIFY(tasks.waitIdle(10000));
        QCOMPARE(m.msgCaption(), shown);
        // The details keep the raw transport text even when the task reworded the caption.
        QVERIFY2(m.msgDetails().contains(QStringLiteral("Connection refused")), qPrintable(m.msgDetails()));
    }

    void windowKeepsPaintingWhileATaskRuns()
    {
        QQuickWindow view;
        view.resize(100, 100);
        QQmlEngine engine;
        // A spinning rectangle forces a frame per animation tick.
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nRectangle { width: 50; height: 50; color: 'red';"
            " RotationAnimation on rotation { from: 0; to: 360; duration: 500; loops: Animation.Infinite } }",
            QUrl());
        auto* spinner = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(spinner);
        spinner->setParentItem(view.contentItem());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        Messages m;
        TaskRunner tasks(m);
        int frames = 0;
        // Frames are counted on the UI thread while the test sits in waitIdle, so a count of five
        // or more shows that the event loop kept turning during the wait.
        connect(&view, &QQuickWindow::frameSwapped, this, [&] { ++frames; });
        TaskPlan plan;
        plan.dialogMessage = QStringLiteral("Buscar");
        // 600 ms at one rotation per 500 ms gives many animation ticks, so five frames is a low
        // bar.
        tasks.start(plan, [](TaskContext&) { QThread::msleep(600); });
        QVERIFY(tasks.waitIdle(5000));
        QVERIFY2(frames >= 5, qPrintable(QStringLiteral("only %1 frames while the worker ran").arg(frames)));
        delete spinner;
    }
};

QTEST_MAIN(TasksTest)
#include "tst_tasks.moc"
