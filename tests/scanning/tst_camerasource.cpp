/*
 * Tests CameraSource and the free function chooseScanMode without needing a camera.
 * withoutCameraSaysSo runs only on a machine with no video input. It starts and stops the camera
 * through FramePipeline and checks the unavailable signal and the error text on each start.
 * chooseScanMode receives lists of CameraMode and must return the index of the mode to use, or -1.
 */
#include "scanning/CameraSource.h"
#include "scanning/FramePipeline.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

using namespace korvel;
using F = QVideoFrameFormat;

// Registers the list type so it can be a QTest data column.
Q_DECLARE_METATYPE(QList<korvel::CameraMode>)

class TstCameraSource : public QObject {
    Q_OBJECT

private slots:
    void withoutCameraSaysSo();
    void chooseScanMode_data();
    void chooseScanMode();
};

// No camera: starting the scanner reports it each time, nothing streams, and
// the scanner stays open for pictures.
void TstCameraSource::withoutCameraSaysSo()
{
    // The no-camera path can only be reached where QMediaDevices lists no video input.
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    FramePipeline pipeline;
    CameraSource camera(pipeline);
    QSignalSpy unavailable(&camera, &CameraSource::unavailable);
    QVERIFY(!camera.isAvailable());

    // Two rounds show that the signal fires on every start, with counts 1 and then 2, not only the
    // first time.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        pipeline.start();
        QCOMPARE(unavailable.count(), attempt);
        QCOMPARE(unavailable.last().at(0).toString(), kNoCamera.toString());
        QCOMPARE(camera.errorText(), kNoCamera.toString());
        QVERIFY(!camera.isActive());
        QVERIFY(pipeline.isRunning());
        pipeline.stop();
    }
}

void TstCameraSource::chooseScanMode_data()
{
    QTest::addColumn<QList<CameraMode>>("modes");
    QTest::addColumn<int>("chosen");

    // Together the rows show the ranking. A mode with an empty size is never chosen and 1280x720
    // is preferred. A luma-plane format beats JPEG, a faster rate beats a slower one, and
    // 1920x1080 counts as nearer than 640x480. JPEG is still taken when it is the only usable
    // mode.
    const CameraMode vga{{640, 480}, F::Format_NV12, 30};
    const CameraMode hd{{1280, 720}, F::Format_NV12, 30};
    const CameraMode hdSlow{{1280, 720}, F::Format_NV12, 5};
    const CameraMode hdJpeg{{1280, 720}, F::Format_Jpeg, 30};
    const CameraMode fullHd{{1920, 1080}, F::Format_YUYV, 30};
    const CameraMode uhd{{3840, 2160}, F::Format_NV12, 30};
    const CameraMode none{{}, F::Format_NV12, 30};

    QTest::newRow("no modes") << QList<CameraMode>{} << -1;
    QTest::newRow("only an empty one") << QList<CameraMode>{none} << -1;
    QTest::newRow("720p among others") << QList<CameraMode>{vga, uhd, hd} << 2;
    QTest::newRow("luma plane before jpeg") << QList<CameraMode>{hdJpeg, hd} << 1;
    QTest::newRow("fast before slow") << QList<CameraMode>{hdSlow, fullHd} << 1;
    QTest::newRow("1080p nearer than VGA") << QList<CameraMode>{vga, fullHd} << 1;
    QTest::newRow("jpeg when that is all") << QList<CameraMode>{none, hdJpeg} << 1;
}

void TstCameraSource::chooseScanMode()
{
    QFETCH(QList<CameraMode>, modes);
    QFETCH(int, chosen);
    // The result is an index into modes, or -1 when no mode is usable.
    QCOMPARE(korvel::chooseScanMode(modes), chosen);
}

QTEST_MAIN(TstCameraSource)
#include "tst_camerasource.moc"
