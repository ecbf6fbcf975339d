// Which failures mean the server is out of reach (a search then answers
// from the catalogue), and what a read that meets one shows: a line on the
// page, not an error box; a write, or a read that says it itself, keeps the box.

#include "ClosedPort.h"

#include "service/Ikorvel.h"
#include "service/TransportErrors.h"
#include "shell/Messages.h"
#include "shell/TaskRunner.h"

#include <QTest>

using namespace korvel;
using korvel::testing::closedPort;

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
};

QTEST_GUILESS_MAIN(OfflineReadsTest)
#include "tst_offline_reads.moc"
