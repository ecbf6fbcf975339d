// The delivery screen without a window: the folio search and its results, the
// position replayed from NMEA sentences, the checks before registering, the
// registration call by outcome and service build and its answers, an answer
// lost after the server registered, and the web post of a delivered sale.

#include "HttpCatcher.h"
#include "ShellFixture.h"

#include "deliveries/DeliveryController.h"
#include "platform/fake/FakePositionSensor.h"
#include "shell/Handoffs.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace korvel;
using namespace korvel::testing;

namespace {

// The sale number the scripted search returns for a found folio; tests match the print tag, the
// registration's FolioVenta and the posted NuPedido against it.
constexpr int kFolioVenta = 100234;
// The replayed sentences; tests expect a fix at latitude 21.12345, longitude -101.6789 from this
// file.
const QString kNmea = QStringLiteral(KORVEL_TEST_DATA "/leon.nmea");

// A signed-in shell around one DeliveryController and a local HTTP endpoint, with the search and
// all three registration operations scripted; the public fields change how the server answers and
// must be set before the step they affect.
struct Delivery : ShellFixture {
    DeliveryController c;
    HttpCatcher endpoint;
    // 3 and 4 make a found sale read as already delivered or returned; 5 still allows another try.
    int saleState = 1;       // the sale's delivery state on the server
    // 2 is the only code the scripted registration treats as booked.
    int registerCode = 2;    // what a registration answers
    bool loseAnswer = false; // the registration is booked but its answer never arrives
    // QPointF() leaves both coordinates at zero, the case where the map falls back to the delivery
    // address.
    QPointF saleAt;          // the sale's coordinates on the server (latitude, longitude)

    // The user callback always answers "chofer", which the posted record carries as
    // UsuarioEntrego; build defaults to 20192, the build at which delivered and returned sales use
    // the call with coordinates.
    explicit Delivery(std::unique_ptr<PositionSensor> sensor = nmeaPositionSensor(kNmea), int build = 20192)
        : c(shell.context(), std::move(sensor), [] { return QStringLiteral("chofer"); })
    {
        shell.navigator()->registerController(&c);
        QObject::connect(shell.handoffs(), &Handoffs::codeScanned, &c, &DeliveryController::codeScanned);
        signIn(QStringLiteral("1@chofer"), QStringLiteral("ruta123"), build, endpoint.url());
        // "999" raises a transport error; the table fixes the codes of the other test folios,
        // "5501" answers 2, and any other folio answers 0. For example, "12a" gives 1, and only a
        // result of 2 fills the sale fields.
        fake.on<ops::BuscarFolioVentaCFDI>([this](const auto& rq, auto& rs) {
            static const QHash<QString, int> codes{{"404", 0}, {"12a", 1}, {"300", 3}, {"666", -1}, {"777", 7}};
            if (rq.FolioOpera == u"999")
                throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("sin red"));
            rs.result = codes.value(rq.FolioOpera, rq.FolioOpera == u"5501" ? 2 : 0);
            if (rs.result != 2)
                return;
            rs.FolioVenta = kFolioVenta;
            rs.Estatus = saleState;
            rs.CFDI.NuPedido = kFolioVenta;
            rs.CFDI.RECEPTOR = QStringLiteral("Construcciones del Bajío");
            rs.CFDI.PedEntrega = QStringLiteral("Av. Juárez 12, Centro, León");
            rs.CFDI.PedNotas = QStringLiteral("Entregar por la mañana");
            rs.CFDI.Latitud = saleAt.x();
            rs.CFDI.Longitud = saleAt.y();
            rs.CFDI.Total = 308.56;
        });
        // Books the sale by copying the requested outcome into saleState, but only when
        // registerCode is 2 and before a lost answer is thrown. So loseAnswer with code 2 is a
        // registration the server kept, and with any other code one it never received.
        auto registration = [this](int estatus) {
            if (registerCode == 2)
                saleState = estatus;
            if (loseAnswer)
                throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("sin red"));
            return registerCode;
        };
        // All three registration operations share one behaviour, so the tests differ only in which
        // operation name the controller picks.
        fake.on<ops::RegistrarEntregaFirmaCoord>(
            [=](const auto& rq, auto& rs) { rs.result = registration(rq.Estatus); });
        fake.on<ops::RegistrarEntregaFirma>([=](const auto& rq, auto& rs) { rs.result = registration(rq.Estatus); });
        fake.on<ops::RegistrarEntrega>([=](const auto& rq, auto& rs) { rs.result = registration(rq.Estatus); });
    }

    // Dismisses any open message first, so message() afterwards holds only this search's answer; a
    // QVERIFY failure here returns from the helper, not from the calling test, though the failure
    // is still recorded.
    void search(const QString& folio)
    {
        messages().MsgImg1Click();
        c.setFolioOpera(folio);
        c.BuscarOperaBtnClick();
        QVERIFY(waitTasks());
    }
    // Two moves and a release leave three points in the signature, the count the refusal test
    // expects to survive.
    void sign()
    {
        c.signature()->FirmaMouseMove(QPointF(20, 60));
        c.signature()->FirmaMouseMove(QPointF(200, 40));
        c.signature()->FirmaMouseUp(QPointF(380, 80));
    }
    void registerOutcome(int estatus, const QString& notes = {})
    {
        messages().MsgImg1Click();
        c.setEstatus(estatus);
        c.setRen(notes);
        c.RegistrarEntregaBtnClick(QSizeF(421, 134), 1.0);
        QVERIFY(waitTasks());
    }
    // Registration operations in call order, so a test can check both which one ran and that only
    // one ran.
    QStringList registrations() const
    {
        QStringList out;
        for (const QString& op : fake.operations())
            if (op.startsWith(u"RegistrarEntrega"))
                out << op;
        return out;
    }
};

} // namespace

class DeliveryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); }

    // An empty message means the sale was found and its form opened; a non-empty one is the exact
    // error text, trailing space included.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("saleState");
        QTest::addColumn<QString>("message");
        QTest::newRow("typed link") << "https://korvel.mx/entrega?ID=5501"
                                    << "5501" << 1 << "";
        QTest::newRow("spaces around") << "  5501 "
                                       << "5501" << 1 << "";
        // Only the 20 characters after "?ID=" are sent, here the first 20 of 25 digits; that folio
        // is not in the scripted table, so it answers 0, "not found".
        QTest::newRow("a link keeps 20 characters after ?ID=") << "http://x/?ID=1234567890123456789012345"
                                                               << "12345678901234567890" << 1 << "Folio no encontrado ";
        QTest::newRow("not found") << "404"
                                   << "404" << 1 << "Folio no encontrado ";
        QTest::newRow("wrong folio") << "12a"
                                     << "12a" << 1 << "Folio de operación incorrecto";
        QTest::newRow("counter sale") << "300"
                                      << "300" << 1 << "No es un Folio de Venta administrativo";
        QTest::newRow("no access") << "666"
                                   << "666" << 1 << "Usted no tiene acceso";
        // A transport failure shows the connection prefix followed by the error's own text.
        QTest::newRow("no connection") << "999"
                                       << "999" << 1 << "No se pudo conectar sin red";
        QTest::newRow("already delivered") << "5501"
                                           << "5501" << 3 << "Ya entregado";
        QTest::newRow("already returned") << "5501"
                                          << "5501" << 4 << "Ya devuelto";
        QTest::newRow("rescheduled: another try") << "5501"
                                                  << "5501" << 5 << "";
        QTest::newRow("an answer this screen does not know") << "777"
                                                             << "777" << 1 << "Respuesta no reconocida del servidor: 7";
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(int, saleState);
        QFETCH(QString, message);
        Delivery t;
        t.saleState = saleState;
        t.shell.navigator()->EntregaPedido();
        t.search(typed);
        QCOMPARE(t.fake.lastRequest<ops::BuscarFolioVentaCFDI>().FolioOpera, sent);
        QCOMPARE(t.message(), message);
        QCOMPARE(t.c.saleFound(), message.isEmpty());
        // The folio field is enabled again only when the search failed, so a found sale cannot be
        // re-searched without cancelling.
        QCOMPARE(t.c.folioEnabled(), !message.isEmpty());
        QCOMPARE(t.c.folioOpera(), sent); // the folio searched stays in the field
        QCOMPARE(t.c.labelFolioEnt(), sent);
        if (message.isEmpty()) {
            QCOMPARE(t.c.labelEnt1(), QStringLiteral("Construcciones del Bajío"));
            QCOMPARE(t.c.labelEnt2(), QStringLiteral("Av. Juárez 12, Centro, León"));
            QCOMPARE(t.c.labelEnt3(), QStringLiteral("Entregar por la mañana"));
            QCOMPARE(t.c.printTag(), kFolioVenta);
        } else {
            QCOMPARE(t.messages().msgTitulo(), QStringLiteral("Error"));
            QCOMPARE(t.c.labelEnt1(), QString()); // the signature form stays closed
        }
    }

    // A folio made only of spaces is refused locally: no search reaches the service.
    void emptyFolioSaysSo()
    {
        Delivery t;
        t.shell.navigator()->EntregaPedido();
        t.search(QStringLiteral("   "));
        QVERIFY(!t.fake.operations().contains(QStringLiteral("BuscarFolioVentaCFDI")));
        QVERIFY(t.messages().msgVisible());
        QCOMPARE(t.message(), QStringLiteral("Escriba el número de operación del pedido"));
        QVERIFY(!t.c.saleFound());
    }

    // A scan aimed at the delivery folio runs a search without opening the screen first; after
    // clearCalls, a scan with the sale-folio target must make no call at all.
    void scannedFolio()
    {
        Delivery t;
        emit t.shell.handoffs()->codeScanned(ScanTarget::DeliveryFolio, QStringLiteral("5501"));
        QVERIFY(t.waitTasks());
        QVERIFY(t.c.saleFound());
        t.fake.clearCalls();
        emit t.shell.handoffs()->codeScanned(ScanTarget::SaleFolio, QStringLiteral("5501"));
        QVERIFY(t.waitTasks());
        QVERIFY(t.fake.calls().isEmpty()); // another screen's target
    }

    // The sensor starts on the first search even when that search fails, as with "404" here.
    void positionFromReplayedSentences()
    {
        Delivery t;
        QVERIFY(!t.c.position().started()); // the sensor waits for the first search
        QCOMPARE(t.c.position().latitude(), 0.0);
        t.search(QStringLiteral("404"));
        QVERIFY(t.c.position().started() && t.c.position().available());
        // QTRY_VERIFY polls because the replayed fix may arrive after the search has finished;
        // longitude is checked once latitude has matched.
        QTRY_VERIFY(qAbs(t.c.position().latitude() - 21.12345) < 1e-6);
        QVERIFY(qAbs(t.c.position().longitude() + 101.6789) < 1e-6);
    }

    // Walks the full delivered path: print the ticket, sign, register with quoted notes, check the
    // request and the reset form, then the web post of the record.
    void deliveredWithSignatureAndPosition()
    {
        Delivery t;
        QSignalSpy print(t.shell.handoffs(), &Handoffs::printFiscalTicket);
        QSignalSpy posted(&t.c, &DeliveryController::recordPosted);
        t.shell.navigator()->EntregaPedido();
        t.search(QStringLiteral("5501"));
        // Waiting for a non-zero latitude makes sure the replayed fix is in place before
        // registering, so the request carries real coordinates.
        QTRY_VERIFY(t.c.position().latitude() != 0);
        t.c.ImprimirFactEntBtnClick();
        QCOMPARE(print.size(), 1);
        QCOMPARE(print.first().at(1).toInt(), 1); // a sale document
        t.sign();
        t.registerOutcome(DeliveryController::Entregado, QStringLiteral("Recibió \"Juan\""));

        QCOMPARE(t.registrations(), QStringList{"RegistrarEntregaFirmaCoord"});
        const auto rq = t.fake.lastRequest<ops::RegistrarEntregaFirmaCoord>();
        QCOMPARE(rq.FolioVenta, kFolioVenta);
        QCOMPARE(rq.Estatus, 3);
        QCOMPARE(rq.Notas, QStringLiteral("Recibió \"Juan\""));
        QVERIFY(qAbs(rq.Latitud - 21.12345) < 1e-6 && qAbs(rq.Longitud + 101.6789) < 1e-6);
        // The signature travels as JPEG data, which begins with the FF D8 start-of-image marker.
        QVERIFY(rq.Firma.startsWith("\xFF\xD8"));
        QCOMPARE(t.messages().msgTitulo(), QStringLiteral("Entregado"));
        QCOMPARE(t.message(), QStringLiteral("Registrado Satisfactoriamente"));
        QCOMPARE(t.messages().msgKind(), int(Messages::Success));
        // Back to the search, empty; the signature picture stays in the documents folder.
        QVERIFY(!t.c.saleFound() && t.c.folioOpera().isEmpty() && t.c.ren().isEmpty());
        QCOMPARE(t.c.signature()->count(), 0);
        QCOMPARE(t.c.estatus(), int(DeliveryController::None));
        // The pattern matches "firma" plus three digits, each 0 to 8, and ".jpg"; exactly one such
        // picture must exist after a registration.
        const QStringList pictures = QDir(t.dir.path()).entryList({QStringLiteral("firma[0-8][0-8][0-8].jpg")});
        QCOMPARE(pictures.size(), 1);

        // 300 ms later the record goes to the company's endpoint.
        QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 1, 10000);
        // The signal's first argument is the endpoint's status, 200 by default in HttpCatcher.
        QCOMPARE(posted.first().at(0).toInt(), 200);
        QCOMPARE(t.endpoint.requests().size(), 1);
        const QJsonObject record = QJsonDocument::fromJson(t.endpoint.requests().first().body).object();
        QCOMPARE(record.value("NuPedido").toString(), QString::number(kFolioVenta));
        QCOMPARE(record.value("NotasEntrega").toString(), QStringLiteral("Recibió \"Juan\""));
        QCOMPARE(record.value("UsuarioEntrego").toString(), QStringLiteral("chofer"));
        QCOMPARE(record.value("FechaEntrega").toString(), QStringLiteral("05/03/2024 14:22:10"));
        QCOMPARE(record.value("Cliente").toString(), QStringLiteral("Construcciones del Bajío"));
        QCOMPARE(record.value("Total").toString(), QStringLiteral("308.56"));
    }

    // Rows show that an older build drops the coordinates, that a rescheduled outcome uses the
    // plain call whatever the build, and that only outcome 3, delivered, leads to a web post.
    void callByOutcomeAndBuild_data()
    {
        QTest::addColumn<int>("build");
        QTest::addColumn<int>("estatus");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("posted");
        QTest::newRow("returned") << 20192 << 4 << "RegistrarEntregaFirmaCoord" << false;
        QTest::newRow("delivered, older service: no position") << 20180 << 3 << "RegistrarEntregaFirma" << true;
        QTest::newRow("returned, older service") << 20180 << 4 << "RegistrarEntregaFirma" << false;
        QTest::newRow("rescheduled: no signature, no position") << 20192 << 5 << "RegistrarEntrega" << false;
    }
    void callByOutcomeAndBuild()
    {
        QFETCH(int, build);
        QFETCH(int, estatus);
        QFETCH(QString, operation);
        QFETCH(bool, posted);
        Delivery t(nmeaPositionSensor(kNmea), build);
        QSignalSpy posts(&t.c, &DeliveryController::recordPosted);
        t.search(QStringLiteral("5501"));
        t.sign();
        t.registerOutcome(estatus, QStringLiteral("Cliente cerrado"));
        QCOMPARE(t.registrations(), QStringList{operation});
        QCOMPARE(t.message(), QStringLiteral("Registrado Satisfactoriamente"));
        if (operation == u"RegistrarEntrega") {
            const auto rq = t.fake.lastRequest<ops::RegistrarEntrega>();
            QCOMPARE(rq.Estatus, 5);
            QCOMPARE(rq.Notas, QStringLiteral("Cliente cerrado"));
        } else if (operation == u"RegistrarEntregaFirma") {
            QCOMPARE(t.fake.lastRequest<ops::RegistrarEntregaFirma>().Estatus, estatus);
        }
        // 600 ms is longer than the 300 ms before a post, so a missing recordPosted signal means
        // no post was made.
        QTest::qWait(600);
        QCOMPARE(posts.size(), posted ? 1 : 0); // only a delivered sale is posted
    }

    // Coordinates are written with eight decimals as "latitude,longitude"; a sale at zero
    // coordinates sends its delivery address instead.
    void mapShowsTheSale_data()
    {
        QTest::addColumn<QPointF>("saleAt");
        QTest::addColumn<QString>("request");
        QTest::newRow("the sale's coordinates") << QPointF(21.125, -101.68) << "map 21.12500000,-101.68000000";
        QTest::newRow("no coordinates: the delivery address")
            << QPointF() << QStringLiteral("map Av. Juárez 12, Centro, León");
    }
    void mapShowsTheSale()
    {
        QFETCH(QPointF, saleAt);
        QFETCH(QString, request);
        Delivery t;
        t.saleAt = saleAt;
        t.search(QStringLiteral("5501"));
        t.c.MapEntregaClick();
        QCOMPARE(t.actions.requests, QStringList{request});
    }

    // Without a position source the delivery is still registered with the coordinate call,
    // carrying 0 for both values.
    void beforeAnyPositionTheDeliveryGoesAtZero()
    {
        Delivery t(std::make_unique<FakePositionSensor>(false)); // no sensor
        t.search(QStringLiteral("5501"));
        QVERIFY(!t.c.position().available());
        t.sign();
        t.registerOutcome(DeliveryController::Entregado);
        const auto rq = t.fake.lastRequest<ops::RegistrarEntregaFirmaCoord>();
        QCOMPARE(rq.Latitud, 0.0);
        QCOMPARE(rq.Longitud, 0.0);
    }

    // Rows show the order of the checks: a signature is needed first, except for rescheduled (5);
    // then an outcome; then, for returned and rescheduled, notes that are not blank. A lone tap
    // leaves too few points to count as a signature.
    void checksBeforeRegistering_data()
    {
        QTest::addColumn<int>("estatus");
        QTest::addColumn<QString>("events"); // "t": a tap, "s": a stroke
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        QTest::newRow("a tap is no signature") << 3 << "t"
                                               << ""
                                               << "Debe Firmar";
        QTest::newRow("returned unsigned") << 4 << ""
                                           << "x"
                                           << "Debe Firmar";
        QTest::newRow("no outcome") << 0 << "s"
                                    << ""
                                    << "Debe seleccionar un Estatus primero";
        QTest::newRow("returned without reason") << 4 << "s"
                                                 << "  "
                                                 << "Debe especificar la Razón para No entregar";
        QTest::newRow("rescheduled without reason") << 5 << ""
                                                    << ""
                                                    << "Debe especificar la Razón para No entregar";
    }
    void checksBeforeRegistering()
    {
        QFETCH(int, estatus);
        QFETCH(QString, events);
        QFETCH(QString, notes);
        Delivery t;
        t.search(QStringLiteral("5501"));
        if (events == u"t")
            t.c.signature()->FirmaMouseUp(QPointF(10, 10));
        else if (events == u"s")
            t.sign();
        // The point count is kept so the test can show that a refused registration leaves the
        // signature untouched.
        const int points = t.c.signature()->count();
        t.registerOutcome(estatus, notes);
        QTEST(t.message(), "message");
        QVERIFY(t.registrations().isEmpty());
        // Everything stays for another try.
        QVERIFY(t.c.saleFound());
        QCOMPARE(t.c.signature()->count(), points);
        QCOMPARE(t.c.estatus(), estatus);
    }

    // Registering with no sale on screen is refused before any service call, even with a signature
    // drawn.
    void noSaleOnScreen()
    {
        Delivery t;
        t.sign();
        t.registerOutcome(DeliveryController::Entregado);
        QCOMPARE(t.message(), QStringLiteral("La Venta ha de estar En Espera y no puede registrarse"));
        QVERIFY(t.registrations().isEmpty());
    }

    // Each non-2 registration code has its own message; code 0 reuses the search's "not found"
    // text, trailing space included.
    void refusals_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("not found") << 0 << "Folio no encontrado ";
        QTest::newRow("delivered before") << 1 << "Ya estaba entregado";
        QTest::newRow("not on the road") << 3 << "Venta No esta En Ruta";
        QTest::newRow("no access") << -1 << "Usted no tiene acceso";
    }
    void refusals()
    {
        QFETCH(int, code);
        Delivery t;
        QSignalSpy posts(&t.c, &DeliveryController::recordPosted);
        t.search(QStringLiteral("5501"));
        t.sign();
        t.registerCode = code;
        t.registerOutcome(DeliveryController::Entregado);
        QTEST(t.message(), "message");
        QCOMPARE(t.messages().msgTitulo(), QStringLiteral("Error"));
        QVERIFY(t.c.saleFound());
        QCOMPARE(t.c.signature()->count(), 3);
        QVERIFY(!t.c.registering());
        // 400 ms covers the 300 ms before a post, so zero signals means a refused registration
        // never posts.
        QTest::qWait(400);
        QCOMPARE(posts.size(), 0);
    }

    // Covers a transport error after a registration, in two cases. In the first, the error comes
    // after the server booked the sale, and the screen must still report success and post. In the
    // second fixture, registerCode 0 means the sale was never booked, so the error text is shown
    // and the form is kept.
    void answerLostAfterTheServerRegistered()
    {
        Delivery t;
        QSignalSpy posts(&t.c, &DeliveryController::recordPosted);
        t.search(QStringLiteral("5501"));
        t.sign();
        t.loseAnswer = true;
        t.registerOutcome(DeliveryController::Entregado);
        // The sale now shows as delivered: the registration took place.
        QCOMPARE(t.message(), QStringLiteral("Registrado Satisfactoriamente"));
        QTRY_COMPARE_WITH_TIMEOUT(posts.size(), 1, 10000);

        // Lost before the server booked it: the connection message, everything kept.
        Delivery u;
        u.search(QStringLiteral("5501"));
        u.sign();
        u.loseAnswer = true;
        u.registerCode = 0; // not booked
        u.registerOutcome(DeliveryController::Entregado);
        QCOMPARE(u.message(), QStringLiteral("No se pudo conectar sin red"));
        QVERIFY(u.c.saleFound());
    }

    void noEndpointNoPost()
    {
        Delivery t;
        // Signing in again with an empty endpoint URL turns the post off for this fixture.
        t.signIn(QStringLiteral("chofer"), QStringLiteral("ruta123"), 20192, QString());
        QSignalSpy posts(&t.c, &DeliveryController::recordPosted);
        t.search(QStringLiteral("5501"));
        t.sign();
        t.registerOutcome(DeliveryController::Entregado);
        QCOMPARE(t.message(), QStringLiteral("Registrado Satisfactoriamente"));
        // The success message is dismissed before waiting, so an empty message afterwards shows
        // that no later error or notice appeared.
        t.messages().MsgImg1Click();
        QTest::qWait(600);
        QCOMPARE(posts.size(), 0);
        QVERIFY(t.endpoint.requests().isEmpty());
        QVERIFY(t.message().isEmpty()); // and nothing is said
    }

    // Cancelling clears the signature and notes but keeps the found sale, so the driver can sign
    // again without searching.
    void cancelEmptiesSignatureAndNotes()
    {
        Delivery t;
        t.search(QStringLiteral("5501"));
        t.sign();
        t.c.setRen(QStringLiteral("notas"));
        t.c.Button1Click();
        QCOMPARE(t.c.signature()->count(), 0);
        QVERIFY(t.c.ren().isEmpty());
        QVERIFY(t.c.saleFound());
    }
};

QTEST_MAIN(DeliveryTest)
#include "tst_delivery.moc"
