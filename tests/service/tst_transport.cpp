// The proxy against a local HTTP server that misbehaves on purpose: the
// description is read once per address and its endpoint used, calls share one
// kept-alive connection, the request carries the exact SOAPAction, every
// failure (fault, HTTP error, not a description, malformed answer, stalled,
// dripping, endless or oversized answer, cut connection) is an error with a
// clear text within the call's limits, and a call in flight can be cancelled.

#include "FakeHttpServer.h"

#include "service/TransportErrors.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <future>

using namespace korvel;
using korvel::testing::FakeHttpServer;
using korvel::testing::SeenRequest;

// Registering CallLimits as a metatype lets it be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(korvel::CallLimits)

namespace {

// Result of one call: kind stays -1 when no ServiceError was thrown, and version is set only on
// success.
struct Outcome {
    int kind = -1; // -1: no error
    QString message;
    QString detail;
    qint64 elapsedMs = 0;
    qint32 version = 0;
};

// One VersionWS call; every test's call runs on a worker thread, as in the app.
Outcome callVersion(Ikorvel& proxy)
{
    Outcome o;
    QElapsedTimer t;
    t.start();
    // Only ServiceError is caught; any other exception leaves the calling test slot, and elapsedMs
    // is measured whether the call succeeds or fails.
    try {
        o.version = proxy.VersionWS();
    } catch (const ServiceError& e) {
        o.kind = int(e.kind());
        o.message = e.message();
        o.detail = e.detail();
    }
    o.elapsedMs = t.elapsed();
    return o;
}

std::future<Outcome> callVersionOnWorker(Ikorvel& proxy)
{
    // Runs on a new thread; the proxy is captured by reference, so it must outlive the future, and
    // the future's destructor waits for the call to end.
    return std::async(std::launch::async, [&proxy] { return callVersion(proxy); });
}

// The default of 256 << 20 bytes is 256 MB, the limit named in the "declared-size" row of
// limits_data.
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
    // Port 0 means the shared server did not start listening, and every other test would fail for
    // that reason.
    void initTestCase() { QVERIFY(m_server.serverPort() != 0); }

    void callThroughTheDescription()
    {
        Ikorvel proxy;
        proxy.configure(m_server.base() + QStringLiteral("/wsdl/ok"));
        // The call goes to the endpoint named inside the description, not to the description's own
        // path, as the recorded request path shows.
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
        // Configuring a different address clears the endpoint at once, before any call reads the
        // new description.
        QVERIFY(proxy.endpoint().isEmpty());
    }

    void oneConnectionForManyCalls()
    {
        // A server of its own, so request and connection counts start from zero, untouched by the
        // other tests.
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
        // One call plus 99 makes 100 calls to the endpoint, with one description read and one
        // kept-alive connection.
        QCOMPARE(server.requests("/WSKorvel.dll/soap/Ikorvel"), 100);
        QCOMPARE(server.requests("/wsdl/ok"), 1);
        QCOMPARE(server.connections(), 1);

        // A new address is read; going back to the first one reads it again.
        proxy.configure(server.base() + QStringLiteral("/wsdl/other"));
        QCOMPARE(proxy.VersionWS(), 20192);
        QCOMPARE(server.requests("/wsdl/other"), 1);
        proxy.configure(description);
        QCOMPARE(proxy.VersionWS(), 20192);
        // Only the last address is remembered: returning to the first one reads it a second time,
        // and all of it still goes over the same connection.
        QCOMPARE(server.requests("/wsdl/ok"), 2);
        QCOMPARE(server.connections(), 1);
    }

    void serverClosingTheConnectionIsNoError()
    {
        FakeHttpServer server;
        Ikorvel proxy;
        // This path closes the connection after each answer, so three calls need three
        // connections, and reconnecting is not reported as an error.
        proxy.setEndpoint(QUrl(server.base() + QStringLiteral("/soap/close")));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(proxy.VersionWS(), 20192);
        QCOMPARE(server.connections(), 3);
    }

    void compressedAnswerIsRead()
    {
        Ikorvel proxy;
        // The answer comes deflate-encoded and must be decoded before it is parsed.
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/deflate")));
        QCOMPARE(proxy.VersionWS(), 20192);
    }

    // Every failure reads as plain Spanish (what happened, what to do); the
    // technical text behind a transport failure stays in the detail.
    void failures_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("plain");     // start of the message
        QTest::addColumn<QString>("technical"); // in the detail (transport) or the message (others)
        // Kinds are stored as int because the data column is declared int, and compared the same
        // way in failures().
        const int description = int(ServiceError::Kind::Description);
        const int transport = int(ServiceError::Kind::Transport);
        const QString notKorvel = QStringLiteral("La dirección configurada no es la de un servicio Korvel");
        const QString refused = QStringLiteral("No se pudo conectar con el servidor: no acepta conexiones");
        const QString noHost = QStringLiteral("No se pudo conectar con el servidor: no se encontró «servidor.invalid»");
        const QString late = QStringLiteral("El servidor no respondió a tiempo");
        const QString lost = QStringLiteral("Se perdió la conexión con el servidor antes de recibir su respuesta");
        // A row fills either description or endpoint: a description is configured and read first,
        // an endpoint is called directly, and a path starting with "/" is put under the shared
        // server's address.
        QTest::newRow("description-is-html") << "/wsdl/html"
                                             << "" << description << notKorvel << "Unable to load WSDL";
        QTest::newRow("description-other-xml") << "/wsdl/xml"
                                               << "" << description << notKorvel << "not a service description";
        QTest::newRow("description-404") << "/wsdl/missing"
                                         << "" << description
                                         << "El servidor no tiene el servicio en la dirección configurada (HTTP 404)"
                                         << "Unable to load WSDL from http://127.0.0.1";
        // Port 1 on the local host is used as an address where nothing listens, so the connection
        // is refused.
        QTest::newRow("description-refused") << "http://127.0.0.1:1/wsdl"
                                             << "" << description << refused << "Unable to load WSDL";
        // The .invalid top-level domain is reserved and never resolves, so the host lookup always
        // fails.
        QTest::newRow("description-unknown-host") << "http://servidor.invalid:3269/WSKorvel.dll/wsdl/Ikorvel"
                                                  << "" << description << noHost << "Unable to load WSDL";
        QTest::newRow("description-stalls") << "/soap/stall"
                                            << "" << description << late << "Unable to load WSDL from http://127.0.0.1";
        QTest::newRow("refused") << ""
                                 << "http://127.0.0.1:1/soap" << transport << refused << "Connection refused";
        QTest::newRow("unknown-host") << ""
                                      << "http://servidor.invalid:3269/soap" << transport << noHost
                                      << "servidor.invalid";
        QTest::newRow("not-http") << ""
                                  << "ftp://127.0.0.1/soap" << transport << "La dirección del servidor no es válida"
                                  << "Dirección no válida";
        QTest::newRow("fault") << ""
                               << "/soap/fault" << int(ServiceError::Kind::Fault) << "Acceso denegado"
                               << "Acceso denegado";
        QTest::newRow("http-500") << ""
                                  << "/soap/500" << transport
                                  << "El servidor tuvo un error al atender la solicitud (HTTP 500)"
                                  << "HTTP 500 Internal Server Error";
        QTest::newRow("malformed") << ""
                                   << "/soap/garbage" << int(ServiceError::Kind::Malformed)
                                   << "El servidor envió una respuesta que no se puede leer"
                                   << "Malformed answer: ";
        // The 400 ms in this text matches the second value given to setTimeouts in failures().
        QTest::newRow("stalled") << ""
                                 << "/soap/stall" << transport << late
                                 << "Tiempo de espera agotado: 127.0.0.1 no respondió en 400 ms";
        // The request went out and the connection closed: whether a write
        // was carried out is unknown, and the text says so.
        QTest::newRow("cut-mid-answer") << ""
                                        << "/soap/cut" << transport << lost << "";
        // An empty technical text always matches contains(), so for both lost-answer rows only the
        // kind and the plain start of the message are checked.
        QTest::newRow("closed-without-answer") << ""
                                               << "/soap/reset" << transport << lost << "";
    }

    void failures()
    {
        QFETCH(QString, description);
        QFETCH(QString, endpoint);
        QFETCH(int, kind);
        QFETCH(QString, plain);
        QFETCH(QString, technical);
        Ikorvel proxy;
        // The 400 ms receive limit keeps the stalled rows short; a stalled description also ends
        // within it.
        proxy.setTimeouts(3000, 400);
        if (!description.isEmpty())
            proxy.configure(description.startsWith(u'/') ? m_server.base() + description : description);
        else
            proxy.setEndpoint(QUrl(endpoint.startsWith(u'/') ? m_server.base() + endpoint : endpoint));
        const Outcome o = callVersion(proxy);
        QVERIFY2(o.kind == kind, qPrintable(o.message));
        QVERIFY2(o.message.startsWith(plain), qPrintable(o.message));
        // A fault is the server's own text; anything else is told plainly
        // with the technical text behind it.
        const bool fault = kind == int(ServiceError::Kind::Fault);
        const QString where = fault ? o.message : o.detail;
        // A fault carries no detail, while every other failure must have one holding the technical
        // text.
        QVERIFY2(fault ? o.detail.isEmpty() : !o.detail.isEmpty(), qPrintable(o.detail));
        QVERIFY2(where.contains(technical), qPrintable(where));
        // No Qt, HTTP or parser jargon in what the user reads.
        if (!fault)
            for (const char* jargon :
                 {"Connection", "refused", "Unable", "HTTP/1", "socket", "Unknown error", "Malformed"})
                QVERIFY2(!o.message.contains(QLatin1String(jargon)), qPrintable(o.message));
    }

    // Which failure a reply error is, and that each failure has its own text.
    void classification_data()
    {
        // Classification is a pure function of Qt's error, whether the request was sent, and Qt's
        // text, so no server is needed.
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("qtText");
        QTest::addColumn<int>("failure");
        using F = TransportFailure;
        using E = QNetworkReply;
        QTest::newRow("refused") << int(E::ConnectionRefusedError) << false << "Connection refused" << int(F::Refused);
        QTest::newRow("host-not-found") << int(E::HostNotFoundError) << false << "Host x not found"
                                        << int(F::HostNotFound);
        // The same Qt error code is split by its text: "No route to host" and "Network
        // unreachable" both give Unreachable, while "Unknown error" after sending gives
        // AnswerLost.
        QTest::newRow("no-route") << int(E::UnknownNetworkError) << false << "No route to host" << int(F::Unreachable);
        QTest::newRow("network-unreachable")
            << int(E::UnknownNetworkError) << false << "Network unreachable" << int(F::Unreachable);
        QTest::newRow("session-failed") << int(E::NetworkSessionFailedError) << false << "" << int(F::Unreachable);
        QTest::newRow("timeout-connecting") << int(E::TimeoutError) << false << "" << int(F::ConnectTimeout);
        // A timeout depends on whether the request went out: before sending it is a connect
        // timeout, after sending an answer timeout.
        QTest::newRow("timeout-answer") << int(E::TimeoutError) << true << "" << int(F::AnswerTimeout);
        // A closed connection before sending is Cut; after sending, whether the server acted is
        // unknown, so it is AnswerLost.
        QTest::newRow("closed-before-sending") << int(E::RemoteHostClosedError) << false << "" << int(F::Cut);
        QTest::newRow("closed-after-sending") << int(E::RemoteHostClosedError) << true << "" << int(F::AnswerLost);
        // A refused resend counts as a lost answer even with sent false.
        QTest::newRow("resend-refused") << int(E::ContentReSendError) << false << "" << int(F::AnswerLost);
        QTest::newRow("unknown-after-sending")
            << int(E::UnknownNetworkError) << true << "Unknown error" << int(F::AnswerLost);
        QTest::newRow("tls") << int(E::SslHandshakeFailedError) << false << "" << int(F::Tls);
        // A refused proxy connection, a proxy failure and not the server's, falls to Other.
        QTest::newRow("proxy") << int(E::ProxyConnectionRefusedError) << false << "" << int(F::Other);
    }

    void classification()
    {
        QFETCH(int, error);
        QFETCH(bool, sent);
        QFETCH(QString, qtText);
        QFETCH(int, failure);
        QCOMPARE(int(classifyNetworkError(QNetworkReply::NetworkError(error), sent, qtText)), failure);
    }

    void everyFailureHasItsOwnPlainText()
    {
        QSet<QString> seen;
        // Loops over every enum value from Refused to Other, so it relies on those values being
        // contiguous; each text must differ from all the others and end with a period.
        for (int f = int(TransportFailure::Refused); f <= int(TransportFailure::Other); ++f) {
            const QString text =
                transportFailureText({TransportFailure(f), QStringLiteral("srv"), 503, 200 << 20, 48 << 20});
            QVERIFY2(!seen.contains(text), qPrintable(text));
            seen.insert(text);
            QVERIFY(text.endsWith(u'.'));
        }
        // 200 << 20 and 48 << 20 bytes are shown as "200 MB" and "48 MB"; the shift turns whole
        // megabytes into bytes.
        QCOMPARE(transportFailureText({TransportFailure::TooLarge, {}, 0, qint64(200) << 20, 48 << 20}),
                 QStringLiteral("La respuesta del servidor es demasiado grande para este equipo (200 MB; el límite es "
                                "48 MB). Reduzca la búsqueda e intente de nuevo."));
        // A size of 0 shows the limit alone as "más de 48 MB", with no size given.
        QVERIFY(transportFailureText({TransportFailure::TooLarge, {}, 0, 0, 48 << 20}).contains(u"(más de 48 MB;"));
        // A 404 points the user to the configuration, while other statuses such as 403 name the
        // HTTP code.
        QVERIFY(transportFailureText({TransportFailure::HttpStatus, {}, 404}).contains(u"Configurar"));
        QVERIFY(transportFailureText({TransportFailure::HttpStatus, {}, 403}).contains(u"HTTP 403"));
    }

    // Each limit ends its call with a text naming it, well within the time
    // the limit allows; an oversized answer is refused while it is read.
    void limits_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<CallLimits>("limits");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("withinMs");
        // The drip keeps sending bytes, so the 1000 ms receive limit is never reached; the 1500 ms
        // deadline ends the call and is shown as "1.5 s".
        QTest::newRow("drip-outlives-idle-time-out")
            << "/soap/drip" << callLimits(3000, 1000, 1500)
            << "Tiempo máximo agotado: la respuesta de 127.0.0.1 no terminó en 1.5 s" << 4000;
        // A chunked answer that never ends is stopped by the 4 << 20 byte limit, 4 MB, while it is
        // read.
        QTest::newRow("endless-chunked-hits-the-size") << "/soap/endless" << callLimits(3000, 3000, 20000, 4 << 20)
                                                       << "La respuesta de 127.0.0.1 excede el límite de 4 MB" << 10000;
        // The answer declares its size up front; "anuncia 10240 MB" shows the call is refused from
        // that declaration, within 2 s, before the body is read.
        QTest::newRow("declared-size-refused-before-reading")
            << "/soap/huge" << callLimits(3000, 3000, 20000)
            << "La respuesta de 127.0.0.1 excede el límite de 256 MB (anuncia 10240 MB)" << 2000;
        // The compressed body is checked against the limit after decompression; 1 << 20 bytes is
        // the 1 MB in the message.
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
        // The detail is compared whole, so it must name the limit that ended the call and its
        // value.
        QCOMPARE(o.detail, expected);
        QVERIFY2(o.elapsedMs < withinMs, qPrintable(QString::number(o.elapsedMs)));
    }

    void cancelAbandonsTheCallInFlight()
    {
        Ikorvel proxy;
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/stall")));
        std::future<Outcome> call = callVersionOnWorker(proxy);
        // The wait gives the worker thread time to start the call before the cancel is sent from
        // this thread.
        QTest::qWait(300);
        QElapsedTimer t;
        t.start();
        proxy.cancelCurrentCall();
        // The two-second wait bounds a hang, while the one-second check on the timer started
        // before the cancel measures how fast the cancel takes effect.
        QCOMPARE(call.wait_for(std::chrono::seconds(2)), std::future_status::ready);
        const Outcome o = call.get();
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(o.kind, int(ServiceError::Kind::Cancelled));
        QCOMPARE(o.message, QStringLiteral("Operación cancelada"));

        // Nothing is in flight now: a cancel does nothing to the next call.
        proxy.cancelCurrentCall();
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/ok")));
        // A cancel with nothing in flight must not stay pending: the next call on the same proxy
        // succeeds.
        QCOMPARE(callVersion(proxy).version, 20192);
    }

    void lateAnswerIsDropped()
    {
        Ikorvel proxy;
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/slow")));
        // A first, uncancelled call stores the answer that the later late answer must not replace.
        QCOMPARE(callVersion(proxy).version, 20192);
        const QByteArray first = proxy.lastResponse();
        std::future<Outcome> call = callVersionOnWorker(proxy);
        // The 150 ms wait cancels before /soap/slow answers, and the 800 ms wait below lets that
        // answer arrive with nobody waiting for it.
        QTest::qWait(150);
        proxy.cancelCurrentCall();
        QCOMPARE(call.get().kind, int(ServiceError::Kind::Cancelled));
        QTest::qWait(800); // the server answers now, to nobody
        QCOMPARE(proxy.lastResponse(), first);
        // The cancelled request did reach the server, so lastResponse being unchanged shows the
        // late answer was dropped, not just never sent.
        QCOMPARE(m_server.last().path, QByteArray("/soap/slow"));
        QCOMPARE(callVersion(proxy).version, 20192);
    }

    void cancelScopeCoversATaskOfSeveralCalls()
    {
        // A task bound to a token: the cancel that abandons its first call
        // also refuses the next one, which never reaches the server.
        Ikorvel proxy;
        proxy.setEndpoint(QUrl(m_server.base() + QStringLiteral("/soap/stall")));
        // The shared server's count is taken as a baseline, because earlier tests also requested
        // /soap/ok.
        const int served = m_server.requests("/soap/ok");
        auto task = std::async(std::launch::async, [&] {
            // The scope binds a token to this worker's calls; cancelling the current call cancels
            // the token, so the second call ends at once without a request.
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
        // The refused call takes under 100 ms and the /soap/ok count does not change, so it was
        // refused before any network activity.
        QVERIFY(outcomes[1].elapsedMs < 100);
        QCOMPARE(m_server.requests("/soap/ok"), served);

        // A token cancelled before the task's first call refuses it.
        CancelToken token;
        token.cancel();
        // This scope binds the already-cancelled token on the test thread until the function
        // returns, so the call below is refused at once.
        ServiceClient::CancelScope scope(token);
        QCOMPARE(callVersion(proxy).kind, int(ServiceError::Kind::Cancelled));
        QCOMPARE(m_server.requests("/soap/ok"), served);
    }

    void cancelDuringTheDescriptionIsNotADescriptionError()
    {
        Ikorvel proxy;
        // The stalling path is given as the description, so the cancel arrives while the
        // description is still being read; it must still read as Cancelled, not as a description
        // error.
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
        // Destroying the proxy must return within 2 s and end the worker's blocked call as
        // Cancelled.
        proxy.reset();
        QVERIFY(t.elapsed() < 2000);
        QCOMPARE(call.get().kind, int(ServiceError::Kind::Cancelled));
    }

private:
    // Shared by most tests, so its request counts add up across them; the tests that count
    // connections or requests from zero start a server of their own.
    FakeHttpServer m_server;
};

QTEST_GUILESS_MAIN(TransportTest)
#include "tst_transport.moc"
