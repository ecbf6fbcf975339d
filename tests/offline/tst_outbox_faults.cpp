// Every captured order reaches the server exactly once, whatever happens to
// the way there: orders go through the outbox worker to the sandbox behind a
// loopback proxy that, by a seeded plan, drops the answer after the order was
// stored, cuts the answer in the middle, answers HTTP 500, or holds it past
// the time-out; some rounds point the worker at a closed port (connection
// refused); some orders get a line after a lost answer; and in some rounds
// the process running the worker is killed (SIGKILL) while a save waits and
// is started again. Afterwards the server holds exactly one order per
// captured order, with the outbox's lines and total, and the outbox agrees.
// Lines priced from the local catalogue are checked against the live prices
// before their order is sent.
// Seed: KORVEL_FAULT_SEED (default 20261213).

#include "FaultProxy.h"
#include "SandboxProcess.h"

#include "app/LivePriceCheck.h"
#include "offline/OutboxWorker.h"
#include "orders/OrderLine.h"
#include "orders/OrderMath.h"
#include "service/Ikorvel.h"
#include "util/Formatting.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <random>

using namespace korvel;
using namespace korvel::testing;

namespace {

constexpr int kOrders = 170;
constexpr int kLineAdded = 8;
constexpr int kKillRounds = 3;
constexpr double kFaultRate = 0.62;

OutboxWorker::Timing shortTiming()
{
    OutboxWorker::Timing t;
    t.connectTimeoutMs = 1000;
    t.receiveTimeoutMs = 700;
    t.deadlineMs = 3000;
    t.probeMs = 200;
    t.settleMs = 150;
    return t;
}

QUrl endpointAt(quint16 port)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/WSKorvel.dll/soap/Ikorvel").arg(port));
}

// The child: runs a worker over the outbox until nothing can be tried.
int runChild(const QStringList& args)
{
    // --child DOCUMENTS PORT USER PASS SERVER
    OutboxWorker worker(LocalDatabase::inFolder(args.value(2)), shortTiming());
    worker.start();
    worker.signIn({args.value(4), args.value(5), 0}, endpointAt(quint16(args.value(3).toUInt())), args.value(6));
    worker.waitIdle(60000);
    return 0;
}

} // namespace

class OutboxFaultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;
    QList<TDetalle> m_lines; // lines to build orders from
    TCliente m_client;
    const QString m_server = QStringLiteral("fault-test");

    quint16 sandboxPort() const { return quint16(m_sandbox->hostAndPort().section(QLatin1Char(':'), 1).toUInt()); }

    TPedido order(int i, int lines) const
    {
        TPedido p;
        resetPedido(p);
        p.NuMoneda = 1;
        p.Cliente = m_client;
        p.NuCliente = m_client.NuClienteKorvel;
        p.Fecha.date = QDate::currentDate();
        p.Hora.time = QTime(0, 0).addSecs(3600 + i * 7);
        p.MetodoPago = QStringLiteral("PUE");
        p.FormaPago = QStringLiteral("01");
        p.UsoCFDI = QStringLiteral("G03");
        p.NuPaso = 1;
        p.TipoFolioCliente = 1;
        p.Fecha_Entrega.date = QDate::currentDate();
        for (int l = 0; l < lines; ++l) {
            TDetalle d = m_lines[(i + l) % m_lines.size()];
            d.NuDetalle = l + 1;
            d.Cantidad = 1 + (i % 5);
            CalcularDetalle(d, LineTaxOptions{});
            p.ArrayDetalle.push_back(d);
        }
        const OrderTotals t = sumLines(p.ArrayDetalle);
        p.SubTotal = t.subTotal;
        p.IVA = t.iva;
        p.IEPS = t.ieps;
        p.Total = t.total;
        p.Count = lines;
        return p;
    }

    OutboxEntry entryFor(const TPedido& p) const
    {
        OutboxEntry e;
        e.owner = QStringLiteral("demo");
        e.server = m_server;
        e.order = p;
        e.fechaEntrega = QDate::currentDate();
        e.state = OutboxState::Pending;
        return e;
    }

private slots:
    void initTestCase()
    {
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->running(), qPrintable(m_sandbox->errors()));
        Ikorvel service;
        service.setEndpoint(endpointAt(sandboxPort()));
        const TListaCliente clients =
            service.ListaCliente_Consulta(QStringLiteral("demo"), QStringLiteral("demo"), 1, QStringLiteral("%A%"));
        for (int i = 0; i < rowCount(clients) && m_client.NuClienteKorvel <= 0; ++i)
            if (clients.ArrayCliente[size_t(i)].NuTipoPago == 1)
                m_client = clients.ArrayCliente[size_t(i)];
        QVERIFY(m_client.NuClienteKorvel > 0);
        const TListaProducto found =
            service.ListaProducto_Consulta(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("@martillo"));
        for (int i = 0; i < rowCount(found) && m_lines.size() < 4; ++i) {
            const TProducto& p = found.ArrayProducto[size_t(i)];
            if (p.NuEstado != 0 || p.Precio01 <= 0 || p.OP_UNIDADDEVENTA > 1)
                continue;
            PickedProduct pick;
            pick.product = p;
            pick.quantity = 1;
            pick.price = p.Precio01;
            m_lines << orderLineFor(pick, 1, LineTaxOptions{});
        }
        QVERIFY(m_lines.size() >= 2);
    }

    // A credit refusal parks that order with the server's message; the
    // order behind it is sent all the same.
    void aRefusalParksOnlyThatOrder()
    {
        QTemporaryDir docs;
        const LocalDatabase db = LocalDatabase::inFolder(docs.path());
        Outbox box(db);
        box.ensureSchema();
        TPedido credit = order(500, 2);
        credit.MetodoPago = QStringLiteral("PPD"); // a cash-only client
        credit.FormaPago = QStringLiteral("99");
        const qint64 refused = box.add(entryFor(credit));
        const qint64 next = box.add(entryFor(order(501, 2)));
        OutboxWorker worker(db, shortTiming());
        worker.start();
        worker.signIn({QStringLiteral("demo"), QStringLiteral("demo"), 0}, endpointAt(sandboxPort()), m_server);
        QVERIFY(worker.waitIdle(30000));
        const OutboxEntry parked = *box.entry(refused);
        QCOMPARE(parked.state, OutboxState::Attention);
        QCOMPARE(parked.attention, OutboxAttention::Refused);
        QCOMPARE(parked.reason,
                 QStringLiteral("El cliente no tiene crédito autorizado, solo puede comprar de contado"));
        QCOMPARE(box.entry(next)->state, OutboxState::Sent);
        QVERIFY(box.entry(next)->nuPedido > 0);
        // Fixed by the user (paid cash) and tried again: sent.
        TPedido cash = parked.order;
        cash.MetodoPago = QStringLiteral("PUE");
        cash.FormaPago = QStringLiteral("01");
        box.replaceOrder(refused, cash, 0, QDate::currentDate(), false);
        worker.retry(refused);
        QVERIFY(worker.waitIdle(30000));
        QCOMPARE(box.entry(refused)->state, OutboxState::Sent);
        box.remove(refused);
        box.remove(next);
    }

    // Lines priced from the local catalogue leave only at the live price: a
    // changed one parks the order with both prices shown and the live one in
    // place, and once accepted it is sent as the user saw it. An order whose
    // catalogue prices still hold goes at once.
    void cataloguePricesAreCheckedBeforeSending()
    {
        QTemporaryDir docs;
        const LocalDatabase db = LocalDatabase::inFolder(docs.path());
        Outbox box(db);
        box.ensureSchema();
        // The user's letters are all "A" and the client has none: the live price is `Precio01`.
        TPedido stale = order(600, 2);
        stale.Cliente.NuPrecio.clear();
        const TPedido atLivePrices = stale;
        const double live = stale.ArrayDetalle[0].Precio;
        applyPrices(stale, {{1, QString(), live, live + 4.5}}, LineTaxOptions{});
        OutboxEntry staleEntry = entryFor(stale);
        staleEntry.pricedOffline = {{1, 1, QString()}, {2, 1, QString()}};
        TPedido current = order(601, 2);
        current.Cliente.NuPrecio.clear();
        OutboxEntry currentEntry = entryFor(current);
        currentEntry.pricedOffline = {{2, 1, QString()}};
        const qint64 staleId = box.add(staleEntry);
        const qint64 currentId = box.add(currentEntry);

        OutboxWorker worker(db, shortTiming());
        worker.setPriceCheck(livePriceCheck(UserPricing{{"A", "A", "A", "A"}, TaxOptions{}}, LineTaxOptions{}));
        worker.start();
        worker.signIn({QStringLiteral("demo"), QStringLiteral("demo"), 0}, endpointAt(sandboxPort()), m_server);
        QVERIFY(worker.waitIdle(30000));

        const OutboxEntry parked = *box.entry(staleId);
        QCOMPARE(parked.state, OutboxState::Attention);
        QCOMPARE(parked.attention, OutboxAttention::PricesChanged);
        QVERIFY2(parked.reason.contains(moneyText(live + 4.5)) && parked.reason.contains(moneyText(live)),
                 qPrintable(parked.reason));
        // The outbox list shows the reason's first line: it must stand on its own.
        QCOMPARE(parked.reason.section(u'\n', 0, 0), QStringLiteral("Cambió el precio de 1 producto desde el catálogo local."));
        QCOMPARE(parked.order.ArrayDetalle[0].Precio, live);
        QCOMPARE(parked.order.Total, atLivePrices.Total);
        QCOMPARE(parked.order.Hora.time, stale.Hora.time); // the capture key stays
        QVERIFY(parked.pricedOffline.isEmpty());
        QVERIFY(parked.attempts.isEmpty()); // nothing was sent
        QCOMPARE(box.entry(currentId)->state, OutboxState::Sent);

        // Accepted on the outbox page: sent with the live prices.
        worker.retry(staleId);
        QVERIFY(worker.waitIdle(30000));
        const OutboxEntry sent = *box.entry(staleId);
        QCOMPARE(sent.state, OutboxState::Sent);
        Ikorvel service;
        service.setEndpoint(endpointAt(sandboxPort()));
        const TListaPedido stored =
            service.Lista_CarroXID(QStringLiteral("demo"), QStringLiteral("demo"), sent.nuPedido);
        QCOMPARE(rowCount(stored), 1);
        QCOMPARE(stored.ArrayPedido.front().ArrayDetalle.front().Precio, live);
        QCOMPARE(stored.ArrayPedido.front().Total, atLivePrices.Total);
        box.remove(staleId);
        box.remove(currentId);
    }

    void everyOrderExactlyOnce()
    {
        const unsigned seed = qEnvironmentVariableIsSet("KORVEL_FAULT_SEED")
            ? qEnvironmentVariableIntValue("KORVEL_FAULT_SEED")
            : 20261213u;
        std::mt19937 rng(seed);
        QTemporaryDir docs;
        const LocalDatabase db = LocalDatabase::inFolder(docs.path());
        Outbox box(db);
        box.ensureSchema();
        FaultProxy proxy(sandboxPort(), seed, kFaultRate, 1200);
        int refusedRounds = 0;
        int linesAdded = 0;
        int changesSent = 0;
        int kills = 0;

        // Rounds in one process: capture a few orders, let the worker go.
        {
            OutboxWorker worker(db, shortTiming());
            worker.start();
            QTcpServer closed; // a port where nothing listens once closed
            closed.listen(QHostAddress::LocalHost, 0);
            const quint16 deadPort = closed.serverPort();
            closed.close();
            for (int i = 0; i < kOrders; i += 5) {
                for (int k = i; k < std::min(i + 5, kOrders); ++k)
                    box.add(entryFor(order(k, 2 + k % 2)));
                if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
                    // No server at all: nothing is sent, nothing is lost.
                    worker.signIn({QStringLiteral("demo"), QStringLiteral("demo"), 0}, endpointAt(deadPort), m_server);
                    worker.wake();
                    QVERIFY(QTest::qWaitFor([&] { return !worker.waitIdle(10); }, 2000) || true);
                    QTest::qWait(150);
                    ++refusedRounds;
                }
                worker.signIn({QStringLiteral("demo"), QStringLiteral("demo"), 0}, endpointAt(proxy.port()), m_server);
                worker.wake();
                QVERIFY(worker.waitIdle(60000));
                // The user accepts to send the changes of orders found without them.
                for (const OutboxEntry& e : box.all()) {
                    if (e.state == OutboxState::Attention && e.attention == OutboxAttention::Differs) {
                        worker.sendChanges(e.id);
                        ++changesSent;
                    }
                }
                QVERIFY(worker.waitIdle(60000));
            }
        }

        // A line added by the user after a lost answer: the order is found
        // under what was first sent, and the user sends the changes.
        QList<qint64> added;
        {
            OutboxWorker::Timing patient = shortTiming();
            patient.settleMs = 600000; // the lookup waits: the user is quicker
            OutboxWorker worker(db, patient);
            worker.start();
            worker.signIn({QStringLiteral("demo"), QStringLiteral("demo"), 0}, endpointAt(proxy.port()), m_server);
            proxy.forceNext(Fault::DropAfterStore, kLineAdded);
            for (int k = 0; k < kLineAdded; ++k) {
                TPedido p = order(kOrders + kKillRounds + k, 2);
                p.NuPaso = 0; // left in capture: the changes can follow it
                added << box.add(entryFor(p));
            }
            worker.wake();
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (qint64 id : added)
                        if (box.entry(id)->state != OutboxState::Unknown)
                            return false;
                    return true;
                },
                30000));
        }
        for (qint64 id : added) {
            TPedido p = box.entry(id)->order;
            TDetalle d = m_lines.back();
            d.NuDetalle = int(p.ArrayDetalle.size()) + 1;
            d.Cantidad = 2;
            CalcularDetalle(d, LineTaxOptions{});
            p.ArrayDetalle.push_back(d);
            const OrderTotals t = sumLines(p.ArrayDetalle);
            p.SubTotal = t.subTotal;
            p.IVA = t.iva;
            p.IEPS = t.ieps;
            p.Total = t.total;
            p.Count = int(p.ArrayDetalle.size());
            box.replaceOrder(id, p, 0, QDate::currentDate(), false);
            ++linesAdded;
        }
        {
            OutboxWorker worker(db, shortTiming());
            worker.start();
            worker.signIn({QStringLiteral("demo"), QStringLiteral("demo"), 0}, endpointAt(proxy.port()), m_server);
            QVERIFY(worker.waitIdle(60000));
            for (qint64 id : added) {
                const OutboxEntry e = *box.entry(id);
                QCOMPARE(e.state, OutboxState::Attention);
                QCOMPARE(e.attention, OutboxAttention::Differs);
                QVERIFY2(e.reason.contains(QStringLiteral("número %1").arg(e.nuPedido)), qPrintable(e.reason));
                worker.sendChanges(id);
                ++changesSent;
            }
            QVERIFY(worker.waitIdle(60000));
        }

        // Killed while a save waits for its answer, then started again.
        const QString program = QCoreApplication::applicationFilePath();
        const QStringList childArgs{QStringLiteral("--child"),     docs.path(),
                                    QString::number(proxy.port()), QStringLiteral("demo"),
                                    QStringLiteral("demo"),        m_server};
        proxy.setFaulty(false);
        for (int r = 0; r < kKillRounds; ++r) {
            box.add(entryFor(order(kOrders + kKillRounds + kLineAdded + r, 2)));
            proxy.holdNext();
            const int held = proxy.heldStored();
            QProcess child;
            child.start(program, childArgs);
            QVERIFY(child.waitForStarted());
            QVERIFY(QTest::qWaitFor([&] { return proxy.heldStored() > held; }, 20000));
            child.kill(); // SIGKILL
            child.waitForFinished();
            ++kills;
            proxy.releaseHeld();
            QProcess again;
            again.start(program, childArgs);
            QVERIFY(again.waitForFinished(60000));
        }

        // What the server and the outbox hold.
        Ikorvel service;
        service.setEndpoint(endpointAt(sandboxPort()));
        const XsDateTime today{QDate::currentDate(), QTime(0, 0), {}};
        const TListaPedido day =
            service.Lista_CarroSinDetalle(QStringLiteral("demo"), QStringLiteral("demo"), today, today, -1);
        QMap<QString, QList<const TPedido*>> byKey;
        for (int i = 0; i < rowCount(day); ++i) {
            const TPedido& p = day.ArrayPedido[size_t(i)];
            // This run's capture times (other tests of this file use later ones).
            const int second = QTime(0, 0).secsTo(p.Hora.time);
            if (p.NuCliente == m_client.NuClienteKorvel && second >= 3600 && second < 3600 + 7 * (kOrders + 20))
                byKey[p.Hora.time.toString(QStringLiteral("HH:mm:ss"))] << &p;
        }
        const QList<OutboxEntry> all = box.all();
        const int captured = kOrders + kKillRounds + kLineAdded;
        int duplicates = 0;
        int losses = 0;
        int disagreements = 0;
        for (const OutboxEntry& e : all) {
            const QList<const TPedido*> there = byKey.value(e.order.Hora.time.toString(QStringLiteral("HH:mm:ss")));
            duplicates += std::max<int>(0, there.size() - 1);
            losses += there.isEmpty() ? 1 : 0;
            if (there.size() != 1 || e.state != OutboxState::Sent || e.nuPedido != there.front()->NuPedido) {
                ++disagreements;
                qWarning("order %lld: state %d number %d, on the server %lld: %s", e.id, int(e.state), e.nuPedido,
                         qint64(there.size()), qPrintable(e.reason));
                continue;
            }
            const TListaPedido one = service.Lista_CarroXID(QStringLiteral("demo"), QStringLiteral("demo"), e.nuPedido);
            const TPedido& stored = one.ArrayPedido.front();
            if (int(stored.ArrayDetalle.size()) != int(e.order.ArrayDetalle.size())
                || std::fabs(stored.Total - e.order.Total) > 0.005) {
                ++disagreements;
                qWarning("order %d: %d lines %.2f on the server, %d lines %.2f here", e.nuPedido,
                         int(stored.ArrayDetalle.size()), stored.Total, int(e.order.ArrayDetalle.size()),
                         e.order.Total);
            }
        }
        const QMap<Fault, int> tally = proxy.tally();
        qInfo("seed %u: sends %d (answer dropped after store %d, cut mid-answer %d, HTTP 500 %d, slow past time-out "
              "%d, held and killed %d, clean %d); connection-refused rounds %d; lines added after a lost answer %d "
              "(changes sent %d); kills %d; orders captured %d, outbox %lld, on the server %lld; duplicates %d, "
              "losses %d, disagreements %d",
              seed, proxy.saves(), tally.value(Fault::DropAfterStore), tally.value(Fault::CutMidAnswer),
              tally.value(Fault::Http500), tally.value(Fault::SlowPastTimeout), tally.value(Fault::HeldForKill),
              tally.value(Fault::None), refusedRounds, linesAdded, changesSent, kills, captured, qint64(all.size()),
              qint64(byKey.size()), duplicates, losses, disagreements);
        QCOMPARE(all.size(), captured);
        QCOMPARE(byKey.size(), captured);
        QCOMPARE(duplicates, 0);
        QCOMPARE(losses, 0);
        QCOMPARE(disagreements, 0);
        QVERIFY2(proxy.saves() >= 200, qPrintable(QString::number(proxy.saves())));
        for (Fault f :
             {Fault::DropAfterStore, Fault::CutMidAnswer, Fault::Http500, Fault::SlowPastTimeout, Fault::HeldForKill})
            QVERIFY(tally.value(f) > 0);
        QVERIFY(refusedRounds > 0);
        QVERIFY(linesAdded > 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == u"--child")
        return runChild(app.arguments());
    OutboxFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_outbox_faults.moc"
