// The proxy against a local HTTP server that misbehaves on purpose: the
// description is read once per address and its endpoint used, calls share one
// kept-alive connection, the request carries the exact SOAPAction, every
// failure (fault, HTTP error, not a description, malformed answer, stalled,
// dripping, endless or oversized answer, cut connection) is an error with a
// clear text within the call's limits, and a call in flight can be cancelled.

#include "FakeHttpServer.h"

#include <QElapsedTimer>
#include <QTest>

#include <future>

using namespace korvel;
using korvel::testing::FakeHttpServer;
using korvel::testing::SeenRequest;

Q_DECLARE_METATYPE(korvel::CallLimits)

namespace {

struct Outcome {
    int kind = -1; // -1: no error
    QString message;
    qint64 elapsedMs = 0;
    qint32 version = 0;
};

// One VersionWS call; every test's call runs on a worker thread, as in the app.
Outcome callVersion(Ikorvel& proxy)
{
    Outcome o;
    QElapsedTimer t;
    t.start();
    try {
        o.version = proxy.VersionWS();
    } catch (const ServiceError& e) {
        o.kind = int(e.kind());
        o.message = e.message();
    }
    o.elapsedMs = t.elapsed();
    return o;
}

std::future<Outcome> callVersionOnWorker(Ikorvel& proxy)
{
    return std::async(std::launch::async, [&proxy] { return callVersion(proxy); });
}

CallLimits callLimits(int connectMs, int receiveMs, int deadlineMs, qint64 maxBytes = 256 << 20)
{
    CallLimits l;
    l.connectTimeoutMs = connectMs;
    l.receiveTimeoutMs = receiveMs;
    l.deadlineMs = deadlineMs;
    l.maxAnswerBytes = maxBytes;
    return l;
}

} // namespace

class TransportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_server.serverPort() != 0); }

    void callThroughTheDescription()
    {
        Ikorvel proxy;
        proxy.configure(m_server.base() + QStringLiteral("/wsdl/ok"));
        QCOMPARE(proxy.VersionWS(), 20192);
        QCOMPARE(proxy.endpoint().toString(), m_server.base() + QStringLiteral("/WSKorvel.dll/soap/Ikorvel"));
        const SeenRequest seen = m_server.last();
        QCOMPARE(seen.path, QByteArray("/WSKorvel.dll/soap/Ikorvel"));
        QCOMPARE(seen.soapAction, QByteArray("urn:korvelIntf-Ikorvel#VersionWS"));
        QCOMPARE(seen.contentType, QByteArray("text/xml; charset=utf-8"));
        QVERIFY(seen.body.contains("<NS1:VersionWS xmlns:NS1=\"urn:korvelIntf-Ikorvel\">"));
        QVERIFY(proxy.lastResponse().contains("VersionWSResponse"));

        // Another address is read again before the next call.
        proxy.configure(m_server.base() + QStringLiteral("/wsdl/html"));
        QVERIFY(proxy.endpoint().isEmpty());
    }

    void oneConnectionForManyCalls()
    {
        FakeHttpServer server;
        const QString description = server.base() + QStringLiteral("/wsdl/ok");
        Ikorvel proxy;
        // "Ingresar" configures the proxy, the login configures it again
        // with the same address: the description is read once.
        proxy.configure(description);
        QCOMPARE(proxy.VersionWS(), 20192);
        proxy.configure(description);
        for (int i = 0; i < 99; ++i)
            QCOMPARE(proxy.VersionWS(), 20192);
        QCOMPARE(server.requests("/WSKorvel.dll/soap/Ikorvel"), 100);
        QCOMPARE(server.requests("/wsdl/ok"), 1);
        QCOMPARE(server.connections(), 1);

        // A new address is read; going back to the first one reads it again.
        proxy.configure(server.base() + QStringLiteral("/wsdl/other"));
        QCOMPARE(proxy.VersionWS(), 20192);
        QCOMPARE(server.requests("/wsdl/other"), 1);
        proxy.configure(description);
        QCOMPARE(proxy.VersionWS(), 20192);
        QCOMPARE(server.requests("/wsdl/ok"), 2);
        QCOMPARE(server.connections(), 1);
    }

    void serverClosingTheConnectionIsNoError()
    {
        FakeHttpServer server;
        Ikorvel proxy;
        proxy.setEndpoint(QUrl(server.base() + QStringLiteral("/soap/close")));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(proxy.VersionWS(), 20192);
        QCOMPARE(server.connections(), 3);
    }

    void compressedAnswerIsRead()
    {
        Ikorvel proxy;
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/deflate")));
        QCOMPARE(proxy.VersionWS(), 20192);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fragment");
        const int description = int(ServiceError::Kind::Description);
        const int transport = int(ServiceError::Kind::Transport);
        QTest::newRow("description-is-html") << "/wsdl/html"
                                             << "" << description << "Unable to load WSDL";
        QTest::newRow("description-other-xml") << "/wsdl/xml"
                                               << "" << description << "not a service description";
        QTest::newRow("description-404") << "/wsdl/missing"
                                         << "" << description << "HTTP 404";
        QTest::newRow("unreachable") << "http://127.0.0.1:1/wsdl"
                                     << "" << description << "Unable to load WSDL";
        QTest::newRow("unknown-host") << "http://servidor.invalid:3269/WSKorvel.dll/wsdl/Ikorvel"
                                      << "" << description << "Unable to load WSDL";
        QTest::newRow("description-stalls") << "/soap/stall"
                                            << "" << description << "Unable to load WSDL";
        QTest::newRow("not-http") << ""
                                  << "ftp://127.0.0.1/soap" << transport << "Dirección no válida";
        QTest::newRow("fault") << ""
                               << "/soap/fault" << int(ServiceError::Kind::Fault) << "Acceso denegado";
        QTest::newRow("http-500") << ""
                                  << "/soap/500" << transport << "HTTP 500 Internal Server Error";
        QTest::newRow("malformed") << ""
                                   << "/soap/garbage" << int(ServiceError::Kind::Malformed) << "Malformed answer";
        QTest::newRow("stalled") << ""
                                 << "/soap/stall" << transport
                                 << "Tiempo de espera agotado: 127.0.0.1 no respondió en 400 ms";
        QTest::newRow("cut-mid-answer") << ""
                                        << "/soap/cut" << transport << "";
        QTest::newRow("reset") << ""
                               << "/soap/reset" << transport << "";
    }

    void failures()
    {
        QFETCH(QString, description);
        QFETCH(QString, endpoint);
        QFETCH(int, kind);
        QFETCH(QString, fragment);
        Ikorvel proxy;
        proxy.setTimeouts(3000, 400);
        if (!description.isEmpty())
            proxy.configure(description.startsWith(u'/') ? m_server.base() + description : description);
        else
            proxy.setEndpoint(QUrl(endpoint.startsWith(u'/') ? m_server.base() + endpoint : endpoint));
        const Outcome o = callVersion(proxy);
        QVERIFY2(o.kind == kind, qPrintable(o.message));
        QVERIFY2(!o.message.isEmpty(), "an error needs a text");
        QVERIFY2(o.message.contains(fragment), qPrintable(o.message));
    }

    // Each limit ends its call with a text naming it, well within the time
    // the limit allows; an oversized answer is refused while it is read.
    void limits_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<CallLimits>("limits");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("withinMs");
        QTest::newRow("drip-outlives-idle-time-out")
            << "/soap/drip" << callLimits(3000, 1000, 1500)
            << "Tiempo máximo agotado: la respuesta de 127.0.0.1 no terminó en 1.5 s" << 4000;
        QTest::newRow("endless-chunked-hits-the-size") << "/soap/endless" << callLimits(3000, 3000, 20000, 4 << 20)
                                                       << "La respuesta de 127.0.0.1 excede el límite de 4 MB" << 10000;
        QTest::newRow("declared-size-refused-before-reading")
            << "/soap/huge" << callLimits(3000, 3000, 20000)
            << "La respuesta de 127.0.0.1 excede el límite de 256 MB (anuncia 10240 MB)" << 2000;
        QTest::newRow("compressed-bomb")
            << "/soap/bomb" << callLimits(3000, 3000, 20000, 1 << 20)
            << "La respuesta comprimida de 127.0.0.1 excede al descomprimirse el límite de 1 MB" << 10000;
    }

    void limits()
    {
        QFETCH(QString, endpoint);
        QFETCH(CallLimits, limits);
        QFETCH(QString, expected);
        QFETCH(int, withinMs);
        Ikorvel proxy;
        proxy.setLimits(limits);
        proxy.setEndpoint(QUrl(m_server.base() + endpoint));
        const Outcome o = callVersion(proxy);
        QCOMPARE(o.kind, int(ServiceError::Kind::Transport));
        QCOMPARE(o.message, expected);
        QVERIFY2(o.elapsedMs < withinMs, qPrintable(QString::number(o.elapsedMs)));
    }

    void cancelAbandonsTheCallInFlight()
    {
        Ikorvel proxy;
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/stall")));
        std::future<Outcome> call = callVersionOnWorker(proxy);
        QTest::qWait(300);
        QElapsedTimer t;
        t.start();
        proxy.cancelCurrentCall();
        QCOMPARE(call.wait_for(std::chrono::seconds(2)), std::future_status::ready);
        const Outcome o = call.get();
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(o.kind, int(ServiceError::Kind::Cancelled));
        QCOMPARE(o.message, QStringLiteral("Operación cancelada"));

        // Nothing is in flight now: a cancel does nothing to the next call.
        proxy.cancelCurrentCall();
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/ok")));
        QCOMPARE(callVersion(proxy).version, 20192);
    }

    void lateAnswerIsDropped()
    {
        Ikorvel proxy;
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/slow")));
        QCOMPARE(callVersion(proxy).version, 20192);
        const QByteArray first = proxy.lastResponse();
        std::future<Outcome> call = callVersionOnWorker(proxy);
        QTest::qWait(150);
        proxy.cancelCurrentCall();
        QCOMPARE(call.get().kind, int(ServiceError::Kind::Cancelled));
        QTest::qWait(800); // the server answers now, to nobody
        QCOMPARE(proxy.lastResponse(), first);
        QCOMPARE(m_server.last().path, QByteArray("/soap/slow"));
        QCOMPARE(callVersion(proxy).version, 20192);
    }

    void cancelScopeCoversATaskOfSeveralCalls()
    {
        // A task bound to a token: the cancel that abandons its first call
        // also refuses the next one, which never reaches the server.
        Ikorvel proxy;
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/stall")));
        const int served = m_server.requests("/soap/ok");
        auto task = std::async(std::launch::async, [&] {
            ServiceClient::CancelScope scope{CancelToken()};
            QList<Outcome> outcomes{callVersion(proxy)};
            proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/ok")));
            outcomes << callVersion(proxy);
            return outcomes;
        });
        QTest::qWait(300);
        proxy.cancelCurrentCall();
        const QList<Outcome> outcomes = task.get();
        QCOMPARE(outcomes[0].kind, int(ServiceError::Kind::Cancelled));
        QCOMPARE(outcomes[1].kind, int(ServiceError::Kind::Cancelled));
        QVERIFY(outcomes[1].elapsedMs < 100);
        QCOMPARE(m_server.requests("/soap/ok"), served);

        // A token cancelled before the task's first call refuses it.
        CancelToken token;
        token.cancel();
        ServiceClient::CancelScope scope(token);
        QCOMPARE(callVersion(proxy).kind, int(ServiceError::Kind::Cancelled));
        QCOMPARE(m_server.requests("/soap/ok"), served);
    }

    void cancelDuringTheDescriptionIsNotADescriptionError()
    {
        Ikorvel proxy;
        proxy.configure(m_server.base() + QStringLiteral("/soap/stall"));
        std::future<Outcome> call = callVersionOnWorker(proxy);
        QTest::qWait(300);
        proxy.cancelCurrentCall();
        const Outcome o = call.get();
        QCOMPARE(o.kind, int(ServiceError::Kind::Cancelled));
    }

    void destroyingTheProxyEndsTheCallInFlight()
    {
        auto proxy = std::make_unique<Ikorvel>();
        proxy->setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/stall")));
        std::future<Outcome> call = callVersionOnWorker(*proxy);
        QTest::qWait(300);
        QElapsedTimer t;
        t.start();
        proxy.reset();
        QVERIFY(t.elapsed() < 2000);
        QCOMPARE(call.get().kind, int(ServiceError::Kind::Cancelled));
    }

private:
    FakeHttpServer m_server;
};

QTEST_GUILESS_MAIN(TransportTest)
#include "tst_transport.moc"
