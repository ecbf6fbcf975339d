// Which failures mean the server is out of reach (a search then answers
// from the catalogue), and what a read that meets one shows: a line on the
// page, not an error box; a write, or a read that says it itself, keeps the
// box. The screens that only read (statistics, histories, the sale review,
// the prices to approve) in a whole app whose server goes away.

#include "AppParts.h"
#include "SandboxProcess.h"

#include "ClosedPort.h"

#include "service/Ikorvel.h"
#include "service/TransportErrors.h"
#include "shell/Messages.h"
#include "shell/TaskRunner.h"

#include <QTest>

using namespace korvel;
using namespace korvel::testing;

namespace {

ServiceError refusedCall(bool throughDescription)
{
    Ikorvel proxy;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    if (throughDescription)
        proxy.configure(base + QStringLiteral("/WSKorvel.dll/wsdl/Ikorvel"));
    else
        proxy.setEndpoint(QUrl(base + QStringLiteral("/soap")));
    try {
        proxy.VersionWS();
    } catch (const ServiceError& e) {
        return e;
    }
    return ServiceError(ServiceError::Kind::Usage, QStringLiteral("the call went through"));
}

ServiceError failure(TransportFailure f)
{
    return transportError({f, QStringLiteral("servidor.example"), 500}, QStringLiteral("technical"));
}

const QString kRefusedText = transportFailureText({TransportFailure::Refused, {}});

// Taps item rows from the top until one starts a task (the lists open with
// headers and sums); false when none does.
bool tapUntilBusy(AppParts& a, const RowListModel& rows, const std::function<void(int)>& tap)
{
    for (int r = 0; r < rows.rows().size(); ++r) {
        if (rows.rows()[r].kind != RowKind::Item)
            continue;
        tap(r);
        if (a.shell.tasks()->busy())
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(korvel::ServiceError)

class OfflineReadsTest : public QObject {
    Q_OBJECT

private slots:
    void unreachable_data()
    {
        QTest::addColumn<ServiceError>("error");
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("refused") << refusedCall(false) << true;
        QTest::newRow("refused reading the description") << refusedCall(true) << true;
        QTest::newRow("no such host") << failure(TransportFailure::HostNotFound) << true;
        QTest::newRow("no route") << failure(TransportFailure::Unreachable) << true;
        QTest::newRow("no connection in time") << failure(TransportFailure::ConnectTimeout) << true;
        QTest::newRow("no answer in time") << failure(TransportFailure::AnswerTimeout) << true;
        QTest::newRow("answer cut") << failure(TransportFailure::AnswerLost) << false;
        QTest::newRow("http 500") << failure(TransportFailure::HttpStatus) << false;
        QTest::newRow("too large") << failure(TransportFailure::TooLarge) << false;
        QTest::newRow("secure connection refused") << failure(TransportFailure::Tls) << false;
        // The server's own words, even when they read like ours, are an answer.
        QTest::newRow("fault") << ServiceError(ServiceError::Kind::Fault, kRefusedText) << false;
        QTest::newRow("cancelled") << ServiceError(ServiceError::Kind::Cancelled, QStringLiteral("Operación cancelada"))
                                   << false;
        QTest::newRow("unreadable") << ServiceError(ServiceError::Kind::Malformed, kRefusedText) << false;
    }
    void unreachable()
    {
        QFETCH(ServiceError, error);
        QFETCH(bool, unreachable);
        QCOMPARE(serverUnreachable(error), unreachable);
    }

    void readMeetingNoServer_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("noticeWanted");
        QTest::addColumn<bool>("refused"); // else the server answered a fault
        QTest::addColumn<bool>("notice");
        QTest::newRow("read, refused") << true << true << true << true;
        QTest::newRow("read, fault") << true << true << false << false;
        QTest::newRow("read that says it itself") << true << false << true << false;
        QTest::newRow("write, refused") << false << true << true << false;
    }
    void readMeetingNoServer()
    {
        QFETCH(bool, read);
        QFETCH(bool, noticeWanted);
        QFETCH(bool, refused);
        QFETCH(bool, notice);
        Messages messages;
        TaskRunner tasks(messages);
        TaskPlan plan;
        plan.kind = read ? TaskKind::Read : TaskKind::Write;
        plan.noticeWhenUnreachable = noticeWanted;
        const ServiceError error =
            refused ? refusedCall(false) : ServiceError(ServiceError::Kind::Fault, QStringLiteral("Sin existencia"));
        QVERIFY(tasks.start(plan, [&](TaskContext&) { throw error; }));
        QVERIFY(tasks.waitIdle(10000));
        QCOMPARE(messages.msgVisible(), !notice);
        QCOMPARE(messages.offlineNotice().startsWith(u"Sin conexión con el servidor"), notice);

        // The next read that gets through takes the line away.
        TaskPlan ok;
        ok.kind = TaskKind::Read;
        QVERIFY(tasks.start(ok, [](TaskContext&) {}));
        QVERIFY(tasks.waitIdle(10000));
        QVERIFY(messages.offlineNotice().isEmpty());
    }

    // Every read of the screens that only read, made while the server cannot
    // be reached: the line under the page, never an error box.
    void readOnlyScreensWithoutServer()
    {
        SandboxProcess sandbox;
        QVERIFY2(sandbox.running(), qPrintable(sandbox.errors()));
        AppParts a;
        QVERIFY(a.logIn(sandbox.descriptionUrl()));
        Features& f = a.features;
        const QUrl reachable = a.service.endpoint();
        const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1/soap").arg(closedPort()));
        QStringList wrong;
        // Runs `step` (which starts its read) with the server out of reach.
        auto withoutServer = [&](const QString& what, const std::function<bool()>& step) {
            a.messages.MsgImg1Click();
            a.messages.clearOfflineNotice();
            a.service.setEndpoint(unreachable);
            const bool started = step();
            const bool settled = a.idle();
            a.service.setEndpoint(reachable);
            if (!started || !settled)
                wrong << what + QStringLiteral(": no read started or it did not end");
            else if (a.messages.msgVisible())
                wrong << what + QStringLiteral(": a box \"") + a.messages.msgCaption() + QLatin1Char('"');
            else if (a.messages.offlineNotice() != offlineNoticeText())
                wrong << what + QStringLiteral(": no notice");
        };
        auto online = [&](const std::function<void()>& step) {
            a.messages.MsgImg1Click();
            step();
            return a.idle() && !a.messages.msgVisible();
        };
        auto busy = [&] { return a.shell.tasks()->busy(); };

        // Statistics: the year by week and by month, a branch's periods, every
        // branch's chart, a branch's status; the day's branches, a branch's
        // categories and the next day.
        a.nav.MenuEstadistica();
        YearViewController& year = *f.yearView();
        DayViewController& day = *f.dayView();
        withoutServer(QStringLiteral("year by week"), [&] { return year.CargarEjercicioSem(), busy(); });
        withoutServer(QStringLiteral("year by month"), [&] { return year.CargarEjercicioMen(), busy(); });
        QVERIFY(online([&] { year.CargarEjercicioSem(); }));
        withoutServer(QStringLiteral("a branch's weeks"), [&] {
            return tapUntilBusy(a, year.chooserRows(), [&](int r) { year.ListaSucEButtonClick(r); });
        });
        withoutServer(QStringLiteral("every branch's chart"), [&] { return year.GraficarXSucClick(), busy(); });
        QVERIFY(online([&] { year.CargarEstatusEmpresa(); }));
        withoutServer(QStringLiteral("a branch's status"), [&] {
            return tapUntilBusy(a, year.chooserRows(), [&](int r) { year.ListaSucEButtonClick(r); });
        });
        withoutServer(QStringLiteral("the day's branches"), [&] { return day.CargarSucursales(true), busy(); });
        QVERIFY(online([&] { day.CargarSucursales(true); }));
        withoutServer(QStringLiteral("a branch's categories"),
                      [&] { return tapUntilBusy(a, day.branchRows(), [&](int r) { day.ListaSucButtonClick(r); }); });
        withoutServer(QStringLiteral("the next day"), [&] { return day.NextFechaBtnClick(), busy(); });

        // Purchase history: the branches, then a product's purchases at one.
        a.nav.EmpresaBtnClick();
        PurchaseHistoryController& purchases = *f.purchaseHistory();
        withoutServer(QStringLiteral("purchase branches"), [&] { return purchases.CargarSucursalesCom(), busy(); });
        QVERIFY(online([&] { purchases.CargarSucursalesCom(); }));
        const TListaProducto products =
            a.service.ListaProducto_Consulta(a.session.user(), a.session.pass(), QStringLiteral("@martillo"));
        QVERIFY(!products.ArrayProducto.empty());
        const TProducto& product = products.ArrayProducto.front();
        QMetaObject::Connection picker =
            connect(&a.handoffs, &Handoffs::productPickRequested, this, [&](const ProductPickRequest& request) {
                if (request.reply)
                    emit request.reply->filterChosen({product.ID, {}, product.Descripcion});
            });
        purchases.BuscarProductoBtnClick();
        disconnect(picker);
        QVERIFY(purchases.labelProC() != QStringLiteral("Seleccione un Producto a consultar"));
        withoutServer(QStringLiteral("a product's purchases"), [&] {
            return tapUntilBusy(a, purchases.branchRows(), [&](int r) {
                purchases.ListaSucCButtonClick(r);
                purchases.HistorialCompraBtnClick();
            });
        });

        // A product's sales to a client; a client's invoices and payments.
        const TListaCliente clients =
            a.service.ListaCliente_Consulta(a.session.user(), a.session.pass(), 1, QStringLiteral("%A%"));
        QVERIFY(!clients.ArrayCliente.empty());
        const TCliente& client = clients.ArrayCliente.front();
        withoutServer(QStringLiteral("a product's sales to a client"), [&] {
            f.productHistory()->CteHistoriaCompraBtnClick(product, client);
            return busy();
        });
        f.productHistory()->CerrarHistoriaBtnClick();
        withoutServer(QStringLiteral("a client's invoices"), [&] {
            emit a.handoffs.clientHistoryRequested(client, ClientHistory::Documents);
            return busy();
        });
        withoutServer(QStringLiteral("a client's payments"), [&] {
            emit a.handoffs.clientHistoryRequested(client, ClientHistory::Payments);
            return busy();
        });

        // The sale review and the queue of prices to approve only read too.
        a.nav.EmpresaBtnClick();
        a.nav.RevisaCuenta();
        withoutServer(QStringLiteral("a sale reviewed"), [&] {
            f.saleReview()->setFolioCta(QStringLiteral("1"));
            f.saleReview()->BuscarCtaBtnClick();
            return busy();
        });
        a.nav.EmpresaBtnClick();
        withoutServer(QStringLiteral("the prices to approve"), [&] {
            a.nav.AutorizarPrecios();
            return busy();
        });
        QVERIFY(f.priceAuthorization()->listVisible()); // the list as it was, not a blank page

        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

QTEST_MAIN(OfflineReadsTest)
#include "tst_offline_reads.moc"
