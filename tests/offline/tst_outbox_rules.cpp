// The outbox without a server: what happens next to an order in each state,
// what a lookup means, how a failed request is read, and the store keeping
// states, attempts and the capture key across a reopening of the file.

#include "offline/Outbox.h"
#include "offline/OutboxRules.h"
#include "service/ServiceError.h"
#include "service/TransportErrors.h"

#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

namespace {

// Builds an order whose key can be steered: the date, the capture time 09:40:12 and client 77 are
// fixed. The line count and the total come from the arguments, and the total is set directly
// rather than summed from the lines, which carry no price.
TPedido order(int lines, double total)
{
    TPedido p;
    p.Fecha.date = QDate(2026, 12, 13);
    p.Hora.time = QTime(9, 40, 12);
    p.Cliente.NuClienteKorvel = 77;
    p.Cliente.Nombre = QStringLiteral("FERRETERÍA LA ÚNICA");
    p.Total = total;
    for (int i = 0; i < lines; ++i) {
        TDetalle d;
        d.NuDetalle = i + 1;
        d.Producto = QStringLiteral("Línea %1").arg(i + 1);
        d.Cantidad = 1;
        p.ArrayDetalle.push_back(d);
    }
    p.Count = lines;
    return p;
}

// Uses user 5, the same nuUser the tests put on their entries, so a key built here is comparable
// with e.key().
SavedOrderKey keyOf(int lines, double total)
{
    return savedOrderKey(order(lines, total), 5);
}

} // namespace

class OutboxRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives an entry's state, whether it has an attempt, whether the order is fiscal,
    // whether changes were chosen, whether it was cancelled, and the milliseconds since the last
    // attempt, with the step nextStep must return.
    void nextStep_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("attempted");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<qint64>("sinceAttemptMs");
        QTest::addColumn<int>("step");
        const int P = int(OutboxState::Pending), U = int(OutboxState::Unknown), S = int(OutboxState::Sending),
                  D = int(OutboxState::Sent), A = int(OutboxState::Attention);
        QTest::newRow("pending-never-sent") << P << false << false << false << false << 0ll << int(OutboxStep::Send);
        // Both Unknown rows differ only in elapsed time: 5000 ms is past the 3000 passed to
        // nextStep, so it looks up; 100 ms is not, so it waits.
        QTest::newRow("unknown-settled") << U << true << false << false << false << 5000ll << int(OutboxStep::LookUp);
        QTest::newRow("unknown-settling") << U << true << false << false << false << 100ll << int(OutboxStep::Wait);
        // Pending with a recorded attempt is treated like Unknown, a lookup, because that attempt
        // may already be stored.
        QTest::newRow("pending-with-attempt-looks-up")
            << P << true << false << false << false << 5000ll << int(OutboxStep::LookUp);
        QTest::newRow("in-flight") << S << true << false << false << false << 5000ll << int(OutboxStep::Wait);
        QTest::newRow("sent") << D << false << false << false << false << 5000ll << int(OutboxStep::Wait);
        QTest::newRow("attention") << A << true << false << false << false << 5000ll << int(OutboxStep::Wait);
        // A fiscal order never sent is parked rather than sent; once attempted, it is looked up
        // like any other.
        QTest::newRow("fiscal-never-sent-parks")
            << P << false << true << false << false << 0ll << int(OutboxStep::Park);
        QTest::newRow("fiscal-unknown-looks-up")
            << U << true << true << false << false << 5000ll << int(OutboxStep::LookUp);
        // Choosing changes sets modifyStored and a stored number (190 in nextStep), which yields
        // SendChanges instead of Send.
        QTest::newRow("changes-chosen") << P << false << false << true << false << 0ll << int(OutboxStep::SendChanges);
        // Cancelling drops only an order never attempted; one that may be on the server is still
        // looked up.
        QTest::newRow("cancelled-never-sent") << P << false << false << false << true << 0ll << int(OutboxStep::Drop);
        QTest::newRow("cancelled-maybe-sent-looks-up")
            << U << true << false << false << true << 5000ll << int(OutboxStep::LookUp);
    }

    void nextStep()
    {
        QFETCH(int, state);
        QFETCH(bool, attempted);
        QFETCH(bool, fiscal);
        QFETCH(bool, modify);
        QFETCH(bool, cancelled);
        QFETCH(qint64, sinceAttemptMs);
        QFETCH(int, step);
        OutboxEntry e;
        e.order = order(2, 100);
        e.nuUser = 5;
        e.state = OutboxState(state);
        if (attempted)
            e.attempts << e.key();
        e.modifyStored = modify;
        e.nuPedido = modify ? 190 : 0;
        e.cancelled = cancelled;
        // The last attempt is pinned at 1,000,000 and now is that plus sinceAttemptMs, so the
        // elapsed time is exactly the row's value.
        e.lastAttemptMs = 1'000'000;
        QCOMPARE(int(korvel::nextStep(e, fiscal, 1'000'000 + sinceAttemptMs, 3000)), step);
    }

    void reconcile_data()
    {
        // The local order is always 3 lines totalling 300; the row describes what the lookup
        // found.
        QTest::addColumn<int>("foundLines"); // 0: not found
        QTest::addColumn<double>("foundTotal");
        QTest::addColumn<int>("expected");
        QTest::newRow("same-content") << 3 << 300.0 << int(Reconciliation::Stored);
        // 300.004 against 300 still counts as the same content: a difference under a cent is
        // ignored.
        QTest::newRow("within-a-cent") << 3 << 300.004 << int(Reconciliation::Stored);
        // Fewer lines or a different total means the server has the first content but not the
        // later edits.
        QTest::newRow("line-added-after") << 2 << 200.0 << int(Reconciliation::StoredWithoutLaterChanges);
        QTest::newRow("quantity-changed-after") << 3 << 250.0 << int(Reconciliation::StoredWithoutLaterChanges);
        QTest::newRow("not-there") << 0 << 0.0 << int(Reconciliation::NotStored);
    }

    void reconcile()
    {
        QFETCH(int, foundLines);
        QFETCH(double, foundTotal);
        QFETCH(int, expected);
        std::optional<StoredOrder> found;
        if (foundLines > 0)
            found = StoredOrder{190, keyOf(foundLines, foundTotal)};
        QCOMPARE(int(korvel::reconcile(keyOf(3, 300), found)), expected);
    }

    void failures_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("expected");
        const int notSent = int(FailureOutcome::NotSent), maybe = int(FailureOutcome::MaybeSent);
        QTest::newRow("refused") << int(TransportFailure::Refused) << notSent;
        QTest::newRow("no-route") << int(TransportFailure::Unreachable) << notSent;
        QTest::newRow("connect-timeout") << int(TransportFailure::ConnectTimeout) << notSent;
        // Going by the row names, failures before the request left the machine are NotSent; once
        // it may have arrived (timeout on the answer, lost answer, HTTP 500), the result is
        // MaybeSent.
        QTest::newRow("cut-before-request") << int(TransportFailure::Cut) << notSent;
        QTest::newRow("answer-timeout") << int(TransportFailure::AnswerTimeout) << maybe;
        QTest::newRow("answer-lost") << int(TransportFailure::AnswerLost) << maybe;
        QTest::newRow("http-500") << int(TransportFailure::HttpStatus) << maybe;
    }

    void failures()
    {
        QFETCH(int, failure);
        QFETCH(int, expected);
        TransportFacts facts;
        facts.failure = TransportFailure(failure);
        // The status is set on every row; the HttpStatus row is the one it describes.
        facts.httpStatus = 500;
        QCOMPARE(int(classifyFailure(transportError(facts, QStringLiteral("technical")))), expected);
        // A SOAP fault is the server answering with a refusal, so it reads as Refused; a malformed
        // answer could follow a stored order, so it reads as MaybeSent.
        QCOMPARE(int(classifyFailure(ServiceError(ServiceError::Kind::Fault, QStringLiteral("no")))),
                 int(FailureOutcome::Refused));
        QCOMPARE(int(classifyFailure(ServiceError(ServiceError::Kind::Malformed, QStringLiteral("?")))),
                 int(FailureOutcome::MaybeSent));
    }

    // The stored marks of lines priced from the catalogue read back as
    // written; anything else reads as no mark, never as a wrong one.
    void cataloguePricesRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marks"); // as written back
        QTest::newRow("none") << QString() << QString();
        // Text in another layout, such as "[]", yields no marks rather than an error.
        QTest::newRow("older store") << QStringLiteral("[]") << QString();
        QTest::newRow("two") << QStringLiteral("3:1:;5:2:A") << QStringLiteral("3:1:;5:2:A");
        // By the expected output, items with first field 0, second field 6, a non-number, a
        // lowercase or two-letter letter, only two fields, or nothing between semicolons are all
        // dropped; only 10:5:T survives.
        QTest::newRow("bad items skipped")
            << QStringLiteral("0:1:;4:6:;x:1:;7:1:a;8:1:AB;9:1;10:5:T;;") << QStringLiteral("10:5:T");
        QTest::newRow("letter past T") << QStringLiteral("2:1:U") << QString();
        // 100000 items, far more than any order; only the size bound and a non-empty result are
        // checked.
        QTest::newRow("huge") << QStringLiteral("1:1:;").repeated(100000) << QString();
    }

    void cataloguePricesRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, marks);
        const QList<CataloguePrice> read = cataloguePricesFromText(text);
        // Whatever the text, reading accepts at most 20000 marks.
        QVERIFY(read.size() <= 20000);
        if (QTest::currentDataTag() == QByteArray("huge"))
            QVERIFY(!read.isEmpty());
        else
            QCOMPARE(cataloguePricesText(read), marks);
    }

    // What a kill leaves is what the next start reads: the state, the
    // attempts under the first capture key, the order as last changed.
    void storeSurvivesReopening()
    {
        QTemporaryDir dir;
        const LocalDatabase db = LocalDatabase::inFolder(dir.path());
        qint64 id = 0;
        {
            Outbox box(db);
            box.ensureSchema();
            OutboxEntry e;
            e.owner = QStringLiteral("demo");
            e.server = QStringLiteral("http://127.0.0.1:1/");
            e.nuUser = 5;
            e.order = order(2, 200);
            e.state = OutboxState::Pending;
            e.fechaEntrega = QDate(2026, 12, 14);
            e.pricedOffline = {{1, 2, QStringLiteral("C")}};
            id = box.add(e);
            // The entry is left in Sending with one attempt under the 2-line content; nothing
            // marks its end.
            box.markSending(id, e.key(), 1234);
            // A line added later: a new content, the capture key kept.
            TPedido later = order(3, 300);
            // The later content changes the capture time too; after reopening, 09:40:12 must still
            // be there, since the capture key is what lookups use.
            later.Hora.time = QTime(10, 0, 0);
            box.replaceOrder(id, later, 0, e.fechaEntrega, false);
        }
        QVERIFY(QFile::exists(db.path()));
        Outbox box(db);
        box.ensureSchema();
        // The one entry found still Sending is counted and turned to Unknown.
        QCOMPARE(box.recoverInterrupted(), 1);
        const std::optional<OutboxEntry> e = box.entry(id);
        QVERIFY(e);
        QCOMPARE(e->state, OutboxState::Unknown);
        QCOMPARE(e->order.Hora.time, QTime(9, 40, 12));
        QCOMPARE(int(e->order.ArrayDetalle.size()), 3);
        QCOMPARE(e->order.Cliente.Nombre, QStringLiteral("FERRETERÍA LA ÚNICA"));
        QCOMPARE(e->attempts.size(), 1);
        // The attempt keeps the first content's 2 lines and time, not the 3-line replacement.
        QCOMPARE(e->attempts.front().lineCount, 2);
        QCOMPARE(e->attempts.front().hora, QTime(9, 40, 12));
        QCOMPARE(e->pricedOffline, (QList<CataloguePrice>{{1, 2, QStringLiteral("C")}}));
        QCOMPARE(e->tries, 1);

        // Refused content is not an attempt any more; a lost one stays.
        box.markSending(id, e->key(), 2000);
        // Although Pending is asked for, the state stays Unknown: the earlier 2-line attempt is
        // still listed and may be stored.
        box.markNotStored(id, e->key(), OutboxState::Pending);
        QCOMPARE(box.entry(id)->attempts.size(), 1);
        QCOMPARE(box.entry(id)->state, OutboxState::Unknown); // the first content may still be there

        // Found stored without the third line: the user decides.
        box.markAttention(id, OutboxAttention::Differs, QStringLiteral("registrado"), 190);
        // retry has no effect on a Differs entry; only sendChanges moves it on, keeping 190 and
        // setting modifyStored.
        box.retry(id); // not for this kind
        QCOMPARE(box.entry(id)->state, OutboxState::Attention);
        box.sendChanges(id);
        QCOMPARE(box.entry(id)->state, OutboxState::Pending);
        QVERIFY(box.entry(id)->modifyStored);
        QCOMPARE(box.entry(id)->nuPedido, 190);
        box.markSent(id, 190);
        // Entries are filtered by owner and server, so another owner on the same server sees none.
        QCOMPARE(
            box.entries(QStringLiteral("demo"), QStringLiteral("http://127.0.0.1:1/"), QDate::currentDate()).size(), 1);
        QCOMPARE(
            box.entries(QStringLiteral("otro"), QStringLiteral("http://127.0.0.1:1/"), QDate::currentDate()).size(), 0);
        // Purging before tomorrow removes the one sent entry.
        QCOMPARE(box.purgeSentBefore(QDate::currentDate().addDays(1)), 1);
        QVERIFY(box.all().isEmpty());
    }

    // New prices put in place never forget what may already be on the
    // server: the attempts stay, and accepting them looks those up first.
    void livePricesKeepTheAttempts()
    {
        QTemporaryDir dir;
        Outbox box(LocalDatabase::inFolder(dir.path()));
        box.ensureSchema();
        OutboxEntry e;
        e.owner = QStringLiteral("demo");
        e.nuUser = 5;
        e.order = order(2, 200);
        e.pricedOffline = {{1, 1, QString()}};
        const qint64 id = box.add(e);
        box.markSending(id, e.key(), 1);
        box.markUnknown(id); // the answer was lost
        // The repriced order has a new total and a new time; only the total is taken, and the
        // capture time stays 09:40:12.
        TPedido repriced = order(2, 230);
        repriced.Hora.time = QTime(11, 0, 0);
        box.markPricesChanged(id, repriced, QStringLiteral("CLAVO: 100.00 → 115.00"));
        const OutboxEntry parked = *box.entry(id);
        QCOMPARE(parked.state, OutboxState::Attention);
        QCOMPARE(parked.attention, OutboxAttention::PricesChanged);
        QCOMPARE(parked.order.Total, 230.0);
        QCOMPARE(parked.order.Hora.time, e.order.Hora.time);
        QVERIFY(parked.pricedOffline.isEmpty());
        QCOMPARE(parked.attempts.size(), 1);
        // Because an attempt remains, accepting goes to Unknown for a lookup first, not straight
        // to Pending.
        box.retry(id);
        QCOMPARE(box.entry(id)->state, OutboxState::Unknown);
    }

    void cancelKeepsWhatMayBeOnTheServer()
    {
        QTemporaryDir dir;
        Outbox box(LocalDatabase::inFolder(dir.path()));
        box.ensureSchema();
        OutboxEntry e;
        e.owner = QStringLiteral("demo");
        e.nuUser = 5;
        e.order = order(1, 50);
        const qint64 never = box.add(e);
        const qint64 maybe = box.add(e);
        box.markSending(maybe, e.key(), 1);
        box.markUnknown(maybe);
        // The never-attempted copy is deleted outright; the one left Unknown only gets the
        // cancelled flag, so it is still looked up.
        box.cancel(never);
        box.cancel(maybe);
        QVERIFY(!box.entry(never));
        QVERIFY(box.entry(maybe)->cancelled);
        QCOMPARE(box.entry(maybe)->state, OutboxState::Unknown);
    }
};

// The rules need no GUI, so the test runs on a core application.
QTEST_GUILESS_MAIN(OutboxRulesTest)
#include "tst_outbox_rules.moc"
