/*
 * Exercises DesktopActions against FakeLauncher, a recording launcher. It stores each URL passed
 * to it in openedUrls and each program in started and startedArguments. Its accepts field decides
 * whether calls succeed, and programs lists what counts as installed. Each test builds its own
 * launcher and actions and checks both the return value and exactly what reached the launcher. The
 * tests cover system opening, dialing, browser and map addresses, mail through mailto or
 * xdg-email, and the GUI-only calls doing nothing here. The free function mailtoUrl() is tested on
 * its own for encoding, and the real SystemLauncher is checked on a headless run.
 */
#include "platform/desktop/DesktopActions.h"
#include "platform/fake/FakeLauncher.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <limits>

using namespace korvel;

// Runs without a QGuiApplication, as the command-line tools do.
class TstPlatformActions : public QObject {
    Q_OBJECT

private slots:
    void openWithSystem_data();
    void openWithSystem();
    void openWithSystemRefused();
    void shareFileOpensIt();
    void dial_data();
    void dial();
    void openInBrowser_data();
    void openInBrowser();
    void mapForAddress();
    void mapForCoordinates_data();
    void mapForCoordinates();
    void mapNotShown();
    void mailtoWithoutAttachment();
    void mailtoEncoding();
    void mailWithAttachmentUsesXdgEmail();
    void mailWithAttachmentWithoutXdgEmail();
    void mailWithMissingAttachment();
    void mailNotOpened();
    void noGuiApplication();
    void systemLauncherWithoutGui();
};

// Each row pairs a target with the single URL the launcher must receive. Plain paths become file
// URLs, and strings that carry a scheme pass through as URLs.
void TstPlatformActions::openWithSystem_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("expected");

    QTest::newRow("absolute file") << "/tmp/Pedido.pdf" << QUrl("file:///tmp/Pedido.pdf");
    QTest::newRow("file with spaces and accents")
        << "/tmp/Estado de cuenta Nuñez.pdf" << QUrl::fromLocalFile("/tmp/Estado de cuenta Nuñez.pdf");
    // The expected URL is resolved when the row is built, so the working directory must not change
    // before openWithSystem() runs.
    QTest::newRow("relative file") << "Factura.pdf"
                                   << QUrl::fromLocalFile(QDir::current().absoluteFilePath("Factura.pdf"));
    QTest::newRow("web address") << "https://www.example.mx/ficha?id=12&x=1"
                                 << QUrl("https://www.example.mx/ficha?id=12&x=1");
    QTest::newRow("phone") << "tel:5551234567" << QUrl("tel:5551234567");
    QTest::newRow("file address") << "file:///tmp/a.pdf" << QUrl("file:///tmp/a.pdf");
}

void TstPlatformActions::openWithSystem()
{
    QFETCH(QString, target);
    QFETCH(QUrl, expected);
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    QVERIFY(actions.openWithSystem(target));
    QCOMPARE(launcher.openedUrls, QList<QUrl>{expected});
}

// Two ways to fail: the launcher refusing, and an empty or whitespace-only target. The second is
// rejected before the launcher is ever called.
void TstPlatformActions::openWithSystemRefused()
{
    FakeLauncher launcher;
    launcher.accepts = false;
    DesktopActions actions(launcher);
    QVERIFY(!actions.openWithSystem(QStringLiteral("/tmp/a.pdf")));

    FakeLauncher idle;
    DesktopActions nothing(idle);
    QVERIFY(!nothing.openWithSystem(QString()));
    QVERIFY(!nothing.openWithSystem(QStringLiteral("  ")));
    QVERIFY(idle.openedUrls.isEmpty());
}

// On the desktop, sharing is expected to open the file with the system.
void TstPlatformActions::shareFileOpensIt()
{
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    QVERIFY(actions.shareFile(QStringLiteral("/tmp/Recibo.pdf")));
    QCOMPARE(launcher.openedUrls, QList<QUrl>{QUrl("file:///tmp/Recibo.pdf")});
}

// The url column holds the expected encoded form. An empty value means dial() must return false
// and open nothing.
void TstPlatformActions::dial_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("url"); // empty: nothing opened

    QTest::newRow("digits") << "4777124580"
                            << "tel:4777124580";
    QTest::newRow("international") << "+524777124580"
                                   << "tel:+524777124580";
    // '#' must become %23 so that it stays part of the number instead of starting a fragment.
    QTest::newRow("extension code kept whole") << "*31#4777124580"
                                               << "tel:*31%234777124580";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letters") << "477ABC"
                             << "";
    // Input with characters outside a phone number is refused, not cleaned up.
    QTest::newRow("another address smuggled in") << "1;https://x.mx"
                                                 << "";
    // 65 digits must be refused, so the accepted length ends below 65, while the 13-character
    // international row is allowed.
    QTest::newRow("longer than a number") << QString(65, QLatin1Char('9')) << "";
}

// The dialer gets the number typed in, never anything else as an address.
void TstPlatformActions::dial()
{
    QFETCH(QString, number);
    QFETCH(QString, url);
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    QCOMPARE(actions.dial(number), !url.isEmpty());
    if (url.isEmpty()) {
        QVERIFY(launcher.openedUrls.isEmpty());
        return;
    }
    QCOMPARE(launcher.openedUrls.size(), 1);
    // Encoded bytes are compared so that the %23 escape is checked literally.
    QCOMPARE(launcher.openedUrls[0].toEncoded(), url.toLatin1());
}

// expectedUrls also records what the launcher saw when it refused: the URL still reached it,
// whereas an empty address never does.
void TstPlatformActions::openInBrowser_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<bool>("expectedOk");
    QTest::addColumn<QString>("expectedError");
    QTest::addColumn<QList<QUrl>>("expectedUrls");

    const QUrl page("https://www.example.mx/buscar?q=pinza");
    QTest::newRow("opened") << page.toString() << true << true << "" << QList<QUrl>{page};
    QTest::newRow("no browser") << page.toString() << false << false << "No soportado" << QList<QUrl>{page};
    // A bare host is given the http scheme before opening.
    QTest::newRow("address without scheme")
        << "www.example.mx" << true << true << "" << QList<QUrl>{QUrl("http://www.example.mx")};
    // An empty address fails with the same error text as a refusing launcher, but without calling
    // it.
    QTest::newRow("empty address") << "" << true << false << "No soportado" << QList<QUrl>{};
}

void TstPlatformActions::openInBrowser()
{
    QFETCH(QString, address);
    QFETCH(bool, accepts);
    QFETCH(bool, expectedOk);
    QFETCH(QString, expectedError);
    QFETCH(QList<QUrl>, expectedUrls);

    FakeLauncher launcher;
    launcher.accepts = accepts;
    DesktopActions actions(launcher);
    QString error;
    QCOMPARE(actions.openInBrowser(address, &error), expectedOk);
    QCOMPARE(error, expectedError);
    QCOMPARE(launcher.openedUrls, expectedUrls);
}

void TstPlatformActions::mapForAddress()
{
    // The address mixes characters that mean something in a query: ',', '&', '#', '+', spaces and
    // non-ASCII letters.
    const QString address = QStringLiteral("Av. Juárez 12, Centro & #5 + 1");
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    QVERIFY(actions.openMapAddress(address));
    QCOMPARE(launcher.openedUrls.size(), 1);
    const QUrl url = launcher.openedUrls.first();
    // Each must be percent-encoded. & becomes %26 so no second query item appears, # becomes %23
    // so no fragment appears, + becomes %2B so it is not read as a space, and spaces become %20.
    QCOMPARE(url.toEncoded(),
             QByteArray("https://www.openstreetmap.org/search?query="
                        "Av.%20Ju%C3%A1rez%2012%2C%20Centro%20%26%20%235%20%2B%201"));
    // Decoding the query item gives back the address unchanged.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded), address);
    QVERIFY(url.fragment().isEmpty());
}

void TstPlatformActions::mapForCoordinates_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("expected");

    // Coordinates are written with eight decimal places, both in the marker and in the map view.
    QTest::newRow("Mexico City")
        << 19.4326077 << -99.133208
        << "https://www.openstreetmap.org/?mlat=19.43260770&mlon=-99.13320800#map=17/19.43260770/-99.13320800";
    QTest::newRow("southern and eastern")
        << -33.5 << 151.25
        << "https://www.openstreetmap.org/?mlat=-33.50000000&mlon=151.25000000#map=17/-33.50000000/151.25000000";
}

void TstPlatformActions::mapForCoordinates()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, expected);

    // Coordinates are never written with the device's decimal comma.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    QVERIFY(actions.openMapCoordinates(latitude, longitude));
    // Restored before the comparisons, which return early on failure, so that later tests run
    // under the C locale.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(launcher.openedUrls.size(), 1);
    QCOMPARE(launcher.openedUrls.first().toString(QUrl::FullyEncoded), expected);
}

// Blank addresses, a latitude beyond ±90, a longitude beyond ±180 and NaN are all refused without
// calling the launcher.
void TstPlatformActions::mapNotShown()
{
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    QVERIFY(!actions.openMapAddress(QStringLiteral("   ")));
    QVERIFY(!actions.openMapCoordinates(91.0, 0.0));
    QVERIFY(!actions.openMapCoordinates(0.0, -180.5));
    QVERIFY(!actions.openMapCoordinates(std::numeric_limits<double>::quiet_NaN(), 0.0));
    QVERIFY(launcher.openedUrls.isEmpty());

    // Valid input now reaches the launcher, and its refusal must come back as false.
    launcher.accepts = false;
    QVERIFY(!actions.openMapAddress(QStringLiteral("Monterrey")));
    QVERIFY(!actions.openMapCoordinates(25.0, -100.0));
}

// Without an attachment, a mailto URL is used even though xdg-email is available. Recipients are
// joined with ';', the blank entry is dropped, and the fields follow the order Subject, Body,
// Attachment.
void TstPlatformActions::mailtoWithoutAttachment()
{
    FakeLauncher launcher;
    launcher.programs << QStringLiteral("xdg-email");
    DesktopActions actions(launcher);
    MailMessage mail;
    mail.to = QStringList{"ventas@example.mx", " ", "cobranza@example.mx"};
    mail.cc = QStringList{"gerente@example.mx"};
    mail.subject = QStringLiteral("Pedido 12");
    mail.body = QStringLiteral("Adjunto");
    QVERIFY(actions.sendMail(mail));
    QVERIFY(launcher.started.isEmpty());
    QCOMPARE(launcher.openedUrls.size(), 1);
    QCOMPARE(launcher.openedUrls.first().toEncoded(),
             QByteArray("mailto:ventas@example.mx;cobranza@example.mx"
                        "?Subject=Pedido%2012&Body=Adjunto&Attachment=%22%22"));
}

// Characters that would end a field or the address are encoded; the fields keep their order.
void TstPlatformActions::mailtoEncoding()
{
    MailMessage mail;
    mail.to = QStringList{"a@example.mx"};
    // The subject carries & and ?, and the body carries a newline, '=' and '%'. Each of these
    // would otherwise end a field or change the address.
    mail.subject = QStringLiteral("Cotización & precios?");
    mail.body = QStringLiteral("Línea 1\nTotal=100%");
    mail.attachmentPath = QStringLiteral("/tmp/Estado cuenta.pdf");
    const QUrl url = mailtoUrl(mail);
    QVERIFY(url.isValid());
    // Expected escapes are %26, %3F, %0A, %3D and %25. The attachment path is wrapped in %22
    // quotes, while its slashes stay as they are.
    QCOMPARE(url.toEncoded(),
             QByteArray("mailto:a@example.mx?Subject=Cotizaci%C3%B3n%20%26%20precios%3F"
                        "&Body=L%C3%ADnea%201%0ATotal%3D100%25"
                        "&Attachment=%22/tmp/Estado%20cuenta.pdf%22"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue("Subject", QUrl::FullyDecoded), mail.subject);
    QCOMPARE(query.queryItemValue("Body", QUrl::FullyDecoded), mail.body);
    QCOMPARE(query.queryItemValue("Attachment", QUrl::FullyDecoded), "\"/tmp/Estado cuenta.pdf\"");
}

// A real file is created because sendMail() refuses an attachment that does not exist; see
// mailWithMissingAttachment.
void TstPlatformActions::mailWithAttachmentUsesXdgEmail()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Estado de cuenta.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    FakeLauncher launcher;
    launcher.programs << QStringLiteral("xdg-email");
    DesktopActions actions(launcher);
    MailMessage mail;
    mail.to = QStringList{"a@example.mx", "b@example.mx"};
    mail.cc = QStringList{"c@example.mx", "", "d@example.mx"};
    mail.bcc = QStringList{"e@example.mx"};
    mail.subject = QStringLiteral("Estado de cuenta");
    mail.body = QStringLiteral("Saludos\ncordiales");
    mail.attachmentPath = path;
    QVERIFY(actions.sendMail(mail));

    QVERIFY(launcher.openedUrls.isEmpty());
    QCOMPARE(launcher.started, QStringList{"xdg-email"});
    // Argument order: --utf8, then --attach, subject and body, then one --cc or --bcc per address
    // with the empty cc dropped, and the recipients last.
    const QStringList expected{"--utf8",
                               "--attach",
                               path,
                               "--subject",
                               "Estado de cuenta",
                               "--body",
                               "Saludos\ncordiales",
                               "--cc",
                               "c@example.mx",
                               "--cc",
                               "d@example.mx",
                               "--bcc",
                               "e@example.mx",
                               "a@example.mx",
                               "b@example.mx"};
    // first() is used because the second sendMail() below appends another argument list.
    QCOMPARE(launcher.startedArguments.first(), expected);

    // The tool rejects empty option values, so empty fields are left out.
    mail.cc.clear();
    mail.bcc.clear();
    mail.subject.clear();
    mail.body.clear();
    QVERIFY(actions.sendMail(mail));
    QCOMPARE(launcher.startedArguments.last(),
             QStringList({"--utf8", "--attach", path, "a@example.mx", "b@example.mx"}));
}

// No xdg-email in programs, so the attachment path goes into the mailto URL instead, and an empty
// Body= item is still written.
void TstPlatformActions::mailWithAttachmentWithoutXdgEmail()
{
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    MailMessage mail;
    mail.to = QStringList{"a@example.mx"};
    mail.subject = QStringLiteral("Factura");
    mail.attachmentPath = QStringLiteral("/tmp/Factura.pdf");
    QVERIFY(actions.sendMail(mail));
    QVERIFY(launcher.started.isEmpty());
    QCOMPARE(launcher.openedUrls.size(), 1);
    QCOMPARE(launcher.openedUrls.first().toEncoded(),
             QByteArray("mailto:a@example.mx?Subject=Factura&Body=&Attachment=%22/tmp/Factura.pdf%22"));
}

// A missing attachment fails before anything is launched, even with xdg-email available.
void TstPlatformActions::mailWithMissingAttachment()
{
    FakeLauncher launcher;
    launcher.programs << QStringLiteral("xdg-email");
    DesktopActions actions(launcher);
    MailMessage mail;
    mail.to = QStringList{"a@example.mx"};
    mail.attachmentPath = QStringLiteral("/no/such/folder/Factura.pdf");
    QVERIFY(!actions.sendMail(mail));
    QVERIFY(launcher.started.isEmpty());
    QVERIFY(launcher.openedUrls.isEmpty());
}

// With accepts false, both routes must report failure: the plain mailto and the xdg-email one with
// an attachment.
void TstPlatformActions::mailNotOpened()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    FakeLauncher launcher;
    launcher.accepts = false;
    launcher.programs << QStringLiteral("xdg-email");
    DesktopActions actions(launcher);
    MailMessage mail;
    mail.to = QStringList{"a@example.mx"};
    QVERIFY(!actions.sendMail(mail));
    mail.attachmentPath = path;
    QVERIFY(!actions.sendMail(mail));
}

// Without a QGuiApplication, the clipboard and keyboard calls must return quietly, including with
// a null field, and reach the launcher in no way.
void TstPlatformActions::noGuiApplication()
{
    QVERIFY(!qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    QObject field;
    actions.copyToClipboard(QStringLiteral("F-123"));
    actions.hideKeyboard();
    actions.showKeyboard(&field);
    actions.showKeyboard(nullptr);
    QVERIFY(launcher.openedUrls.isEmpty());
    QVERIFY(launcher.started.isEmpty());
}

// Uses the real launcher on a headless run. sh is expected to be found, while an unknown or empty
// program name and opening a URL all fail. The browser call then reports the kNoSoportado text.
void TstPlatformActions::systemLauncherWithoutGui()
{
    SystemLauncher launcher;
    QVERIFY(launcher.hasProgram(QStringLiteral("sh")));
    QVERIFY(!launcher.hasProgram(QStringLiteral("korvel-no-such-program")));
    QVERIFY(!launcher.hasProgram(QString()));
    QVERIFY(!launcher.startDetached(QStringLiteral("korvel-no-such-program"), {}));
    QVERIFY(!launcher.openUrl(QUrl(QStringLiteral("https://www.example.mx"))));

    DesktopActions actions(launcher);
    QString error;
    QVERIFY(!actions.openInBrowser(QStringLiteral("https://www.example.mx"), &error));
    QCOMPARE(error, QString(kNoSoportado.toString()));
}

QTEST_GUILESS_MAIN(TstPlatformActions)
#include "tst_platformactions.moc"
