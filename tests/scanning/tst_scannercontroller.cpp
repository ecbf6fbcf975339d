// The scanner behind the overlay, without a window: what a scan request
// shows, the keyboard hidden at once and 300 ms later, one code handed on
// with its target (a folio out of a link for deliveries and sales), the
// ways it closes without a code, and pictures read where there is no camera.

#include "platform/fake/FakeCamera.h"
#include "scanning/ScannerController.h"

#include "Fixtures.h"
#include "VideoFrames.h"

#include "platform/desktop/DesktopActions.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Shell.h"
#include "shell/settings/Settings.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

using namespace korvel;

namespace {

struct Rig {
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("ZFKorvel.ini"))};
    Ikorvel service;
    DesktopActions actions;
    Documents documents{dir.path(), actions};
    Shell shell{settings, service, documents};
    ScannerController scanner;
    Handoffs& handoffs = *shell.handoffs();
    int keyboardHidden = 0;
    // Every code handed to the screens, and whether it came on the UI thread.
    QList<std::pair<ScanTarget, QString>> codes;
    bool offThread = false;

    // `camera`: this machine's when null.
    explicit Rig(std::unique_ptr<CameraFrames> camera = {}) : scanner(shell.context(), std::move(camera))
    {
        scanner.setKeyboardHider([this] { ++keyboardHidden; });
        QObject::connect(&handoffs, &Handoffs::codeScanned, &scanner, [this](ScanTarget t, const QString& text) {
            offThread |= QThread::currentThread() != qApp->thread();
            codes.append({t, text});
        });
    }
};

QImage frameOf(const char* fixture)
{
    return fixtures::place(fixtures::load(QString::fromLatin1(fixture)),
                           {.angle = 8, .paper = 200, .ink = 40, .noise = 6});
}

} // namespace

class TstScannerController : public QObject {
    Q_OBJECT

private slots:
    void scanRequestOpensTheOverlay();
    void targetNoneOpensNothing();
    void codeGoesToItsTarget_data();
    void codeGoesToItsTarget();
    void cameraFramesGiveOneCode();
    void cameraStreamsWhileOpen();
    void withoutCameraOffersPictures();
    void closingWithoutACode_data();
    void closingWithoutACode();
    void backWhileOpenOnlyCloses();
    void pictures();
};

void TstScannerController::scanRequestOpensTheOverlay()
{
    Rig r;
    QSignalSpy visible(&r.handoffs, &Handoffs::scannerVisibleChanged);
    emit r.handoffs.scanRequested(ScanTarget::ProductSearch);
    QVERIFY(r.scanner.isVisible());
    QVERIFY(r.handoffs.scannerVisible());
    QCOMPARE(visible.count(), 1);
    QCOMPARE(r.scanner.target(), ScanTarget::ProductSearch);
    QCOMPARE(r.keyboardHidden, 1); // at once...
    QVERIFY(r.scanner.timerHideKB().isActive());
    QCOMPARE(r.scanner.timerHideKB().interval(), 300);
    QVERIFY(r.scanner.timerHideKB().isSingleShot());
    QTRY_COMPARE(r.keyboardHidden, 2); // ...and once more when `TimerHideKB` fires
    QTest::qWait(400);
    QCOMPARE(r.keyboardHidden, 2);

    if (QMediaDevices::videoInputs().isEmpty()) {
        // No camera: the overlay says so and offers pictures instead.
        QCOMPARE(r.scanner.cameraError(), kNoCamera.toString());
        QVERIFY(r.scanner.picturesVisible());
        QVERIFY(!r.scanner.cameraActive());
    }
}

void TstScannerController::targetNoneOpensNothing()
{
    Rig r;
    emit r.handoffs.scanRequested(ScanTarget::None);
    QVERIFY(!r.scanner.isVisible());
    QVERIFY(!r.handoffs.scannerVisible());
    QCOMPARE(r.keyboardHidden, 0);
    // A code while no scan is in progress changes nothing.
    r.scanner.ConsultarBarcode(QStringLiteral("7501031311309"));
    QVERIFY(r.codes.isEmpty());
}

void TstScannerController::codeGoesToItsTarget_data()
{
    QTest::addColumn<ScanTarget>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("handed");

    using T = ScanTarget;
    const QString ean = QStringLiteral("7501031311309");
    QTest::newRow("1 product search") << T::ProductSearch << ean << ean;
    QTest::newRow("2 client search") << T::ClientSearch << QStringLiteral("1042") << QStringLiteral("1042");
    QTest::newRow("3 inventory count") << T::CountProduct << ean << ean;
    QTest::newRow("10 delivery QR link") << T::DeliveryFolio << QStringLiteral("https://korvel.example/entrega?ID=5501")
                                         << QStringLiteral("5501");
    QTest::newRow("10 plain folio") << T::DeliveryFolio << QStringLiteral("5501") << QStringLiteral("5501");
    QTest::newRow("11 everything after the ID's =")
        << T::SaleFolio << QStringLiteral("ABC&ID=7&X=1") << QStringLiteral("7&X=1");
    QTest::newRow("12 product code as read") << T::SaleProduct << QStringLiteral("x?ID=9") << QStringLiteral("x?ID=9");
}

void TstScannerController::codeGoesToItsTarget()
{
    QFETCH(ScanTarget, target);
    QFETCH(QString, text);
    QFETCH(QString, handed);
    Rig r;
    emit r.handoffs.scanRequested(target);
    const int hiddenBefore = r.keyboardHidden;
    // The overlay is already closed when the screen gets the code.
    connect(&r.handoffs, &Handoffs::codeScanned, &r.scanner, [&] { QVERIFY(!r.handoffs.scannerVisible()); });
    r.scanner.ConsultarBarcode(text);
    QCOMPARE(r.codes.size(), 1);
    QCOMPARE(r.codes[0].first, target);
    QCOMPARE(r.codes[0].second, handed);
    QVERIFY(!r.scanner.isVisible());
    QCOMPARE(r.scanner.target(), ScanTarget::None);
    QCOMPARE(r.keyboardHidden, hiddenBefore + 1);
    r.scanner.ConsultarBarcode(text); // closed: nothing more
    QCOMPARE(r.codes.size(), 1);
}

// A camera keeps sending frames of the same code: it is handed on once, on
// the UI thread, and the frames that follow are dropped.
void TstScannerController::cameraFramesGiveOneCode()
{
    Rig r;
    emit r.handoffs.scanRequested(ScanTarget::DeliveryFolio);
    const QImage frame = frameOf("qr");
    for (int i = 0; i < 6; ++i)
        r.scanner.submitFrame(frame);
    QTRY_VERIFY(!r.scanner.isVisible());
    for (int i = 0; i < 3; ++i)
        r.scanner.submitFrame(frame);
    QTest::qWait(300);
    QCOMPARE(r.codes.size(), 1);
    QCOMPARE(r.codes[0].first, ScanTarget::DeliveryFolio);
    QCOMPARE(r.codes[0].second, QStringLiteral("5501"));
    QVERIFY(!r.offThread);

    // The next scan reads the same code again at once.
    emit r.handoffs.scanRequested(ScanTarget::SaleFolio);
    r.scanner.submitFrame(frame);
    QTRY_COMPARE(r.codes.size(), 2);
    QCOMPARE(r.codes[1].first, ScanTarget::SaleFolio);
}

// The camera streams only while the scanner is open; its frames come from
// the camera's own thread, and the code still reaches the screen once, on the
// UI thread.
void TstScannerController::cameraStreamsWhileOpen()
{
    auto owned = std::make_unique<FakeCamera>();
    FakeCamera* camera = owned.get();
    Rig r(std::move(owned));
    const QVideoFrame frame = fixtures::frameFromGrey(frameOf("qr").convertToFormat(QImage::Format_Grayscale8),
                                                      QVideoFrameFormat::Format_NV12);
    QVERIFY(!camera->deliver(frame)); // closed: the camera is off

    emit r.handoffs.scanRequested(ScanTarget::DeliveryFolio);
    QVERIFY(camera->isActive());
    QVERIFY(r.scanner.cameraActive());
    QVERIFY(r.scanner.cameraError().isEmpty());
    QVERIFY(!r.scanner.picturesVisible());
    std::thread cameraThread([&] {
        for (int i = 0; i < 6; ++i)
            camera->deliver(frame);
    });
    cameraThread.join();
    QTRY_COMPARE(r.codes.size(), 1);
    QCOMPARE(r.codes[0].second, QStringLiteral("5501"));
    QVERIFY(!r.offThread);
    QVERIFY(!camera->isActive()); // the code closed the scanner, and the camera with it
    QVERIFY(!camera->deliver(frame));

    emit r.handoffs.scanRequested(ScanTarget::SaleFolio);
    QVERIFY(camera->isActive());
    r.scanner.StopCamClick();
    QVERIFY(!camera->isActive());
    QCOMPARE(camera->starts, 2);
    QCOMPARE(r.codes.size(), 1);
}

void TstScannerController::withoutCameraOffersPictures()
{
    auto owned = std::make_unique<FakeCamera>(false);
    FakeCamera* camera = owned.get();
    Rig r(std::move(owned));
    emit r.handoffs.scanRequested(ScanTarget::ProductSearch);
    QCOMPARE(camera->starts, 1);
    QVERIFY(r.scanner.isVisible());
    QCOMPARE(r.scanner.cameraError(), kNoCamera.toString());
    QVERIFY(r.scanner.picturesVisible());
    QVERIFY(!r.scanner.cameraActive());
}

void TstScannerController::closingWithoutACode_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("StopCam") << 0;
    QTest::newRow("the shell asks (page move, Back)") << 1;
    QTest::newRow("a new session") << 2;
}

void TstScannerController::closingWithoutACode()
{
    QFETCH(int, how);
    Rig r;
    emit r.handoffs.scanRequested(ScanTarget::ProductSearch);
    const QImage frame = frameOf("ean13");
    r.scanner.submitFrame(frame); // being decoded while the scanner closes
    if (how == 0)
        r.scanner.StopCamClick();
    else if (how == 1)
        emit r.handoffs.stopScannerRequested();
    else
        r.shell.session()->Reiniciar();
    QVERIFY(!r.scanner.isVisible());
    QVERIFY(!r.handoffs.scannerVisible());
    r.scanner.submitFrame(frame);
    QTest::qWait(300);
    QVERIFY(r.codes.isEmpty());
}

void TstScannerController::backWhileOpenOnlyCloses()
{
    Rig r;
    Navigator& nav = *r.shell.navigator();
    nav.open(Pages::TabListaPro);
    emit r.handoffs.scanRequested(ScanTarget::ProductSearch);
    nav.BackBtnClick();
    QVERIFY(!r.scanner.isVisible());
    QCOMPARE(nav.page(), Pages::TabListaPro);
    QVERIFY(nav.FormKeyDown(Qt::Key_Back)); // closed: Back works as usual again
    QCOMPARE(nav.page(), Pages::TabEmpresa);
}

// Without a camera (or after the settings button): a picture file through the same decoder.
void TstScannerController::pictures()
{
    Rig r;
    QTemporaryDir dir;
    const QString blank = dir.filePath(QStringLiteral("blank.png"));
    const QString code = dir.filePath(QStringLiteral("code.png"));
    QVERIFY(fixtures::noise({640, 480}).save(blank));
    QVERIFY(frameOf("code128").save(code));

    emit r.handoffs.scanRequested(ScanTarget::ProductSearch);
    const bool withoutCamera = r.scanner.picturesVisible();
    r.scanner.SettingsCamClick();
    QVERIFY(r.scanner.picturesVisible()); // shown either way now
    if (withoutCamera) {
        r.scanner.SettingsCamClick(); // no camera: the panel stays
        QVERIFY(r.scanner.picturesVisible());
    }

    r.scanner.AbrirImagen(blank);
    QTRY_COMPARE(r.scanner.statusText(), kPictureWithoutCode.toString());
    QVERIFY(r.scanner.isVisible());
    QVERIFY(r.codes.isEmpty());

    r.scanner.AbrirImagen(QUrl::fromLocalFile(code).toString());
    QVERIFY(r.scanner.statusText().isEmpty());
    QTRY_COMPARE(r.codes.size(), 1);
    QCOMPARE(r.codes[0].second, QStringLiteral("PED-000123"));
    QVERIFY(!r.scanner.isVisible());
    QVERIFY(!r.scanner.isBusy());

    // A new scan starts with a clean status and the panel as the camera decides.
    emit r.handoffs.scanRequested(ScanTarget::ProductSearch);
    QVERIFY(r.scanner.statusText().isEmpty());
    QCOMPARE(r.scanner.picturesVisible(), withoutCamera);
}

QTEST_MAIN(TstScannerController)
#include "tst_scannercontroller.moc"
