// The proxy over https against local TLS servers: a server whose certificate
// the client trusts serves every call over one connection; a server with a
// certificate nobody vouches for is refused with a clear text, for the
// description and for a call, and never reached.

#include "FakeHttpServer.h"

#include <QSslSocket>
#include <QTest>

using namespace korvel;
using korvel::testing::FakeHttpServer;
using korvel::testing::testCertificate;

class TransportTlsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test: without a TLS backend the whole suite is skipped, and both
    // certificates must load so that a later refusal cannot come from a missing fixture.
    void initTestCase()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend on this machine");
        QVERIFY(!testCertificate("trusted").isNull());
        QVERIFY(!testCertificate("untrusted").isNull());
    }

    void trustedServerOverOneConnection()
    {
        FakeHttpServer server("trusted");
        QVERIFY(server.base().startsWith(u"https://"));
        // The transport trusts only the certificates in this list, here the one the trusted server
        // presents.
        Ikorvel proxy(std::make_unique<HttpTransport>(QList{testCertificate("trusted")}));
        // The description is not fetched here: a fetch failure surfaces only at the first call, as
        // the other test shows.
        proxy.configure(server.base() + QStringLiteral("/wsdl/ok"));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(proxy.VersionWS(), 20192);
        QCOMPARE(proxy.endpoint().scheme(), QStringLiteral("https"));
        // The description is fetched once and each of the 20 calls is posted to the service path,
        // and all of it travels over a single connection, so the transport reuses it between
        // requests.
        QCOMPARE(server.requests("/wsdl/ok"), 1);
        QCOMPARE(server.requests("/WSKorvel.dll/soap/Ikorvel"), 20);
        QCOMPARE(server.connections(), 1);
    }

    // The refusal is checked on both routes to the server: while fetching the description and on a
    // call to an endpoint set directly.
    void untrustedCertificateIsRefused_data()
    {
        QTest::addColumn<bool>("throughDescription");
        QTest::newRow("description") << true;
        QTest::newRow("call") << false;
    }

    void untrustedCertificateIsRefused()
    {
        QFETCH(bool, throughDescription);
        FakeHttpServer server("untrusted");
        // Trusting another certificate does not make this one trusted.
        Ikorvel proxy(std::make_unique<HttpTransport>(QList{testCertificate("trusted")}));
        // Bounded timeouts keep a stalled handshake from hanging the test instead of failing it.
        proxy.setTimeouts(5000, 5000);
        // configure goes through the description first, while setEndpoint skips it, so the first
        // contact is the call itself.
        if (throughDescription)
            proxy.configure(server.base() + QStringLiteral("/wsdl/ok"));
        else
            proxy.setEndpoint(QUrl(server.base() + QStringLiteral("/soap/ok")));
        try {
            proxy.VersionWS();
            QFAIL("an untrusted certificate must be refused");
        } catch (const ServiceError& e) {
            // message() is the fixed text for the user; detail() carries the technical chain,
            // naming the host and the refused connection.
            QCOMPARE(e.message(),
                     QStringLiteral("No se pudo conectar con el servidor de forma segura: su certificado "
                                    "no es de confianza. Avise al administrador del sistema."));
            QVERIFY2(e.detail().contains(QStringLiteral("El certificado de 127.0.0.1 no es de confianza")),
                     qPrintable(e.detail()));
            QVERIFY2(e.detail().contains(QStringLiteral("la conexión segura fue rechazada")), qPrintable(e.detail()));
            if (throughDescription) {
                QCOMPARE(e.kind(), ServiceError::Kind::Description);
                // Through the description, the detail starts with the description loading error
                // that wraps the TLS failure.
                QVERIFY(e.detail().startsWith(QStringLiteral("Unable to load WSDL")));
            } else {
                QCOMPARE(e.kind(), ServiceError::Kind::Transport);
            }
        }
        // Zero requests on either path shows that the handshake failed before any HTTP request was
        // sent.
        QCOMPARE(server.requests("/wsdl/ok") + server.requests("/soap/ok"), 0);
    }
};

QTEST_GUILESS_MAIN(TransportTlsTest)
#include "tst_transport_tls.moc"
