/*
 * Checks the desktop camera backend in two ways. With no video input attached, every start must
 * emit unavailable with the no-camera text and no frame may arrive. chooseScanMode is a pure
 * function; the data rows pin down which index it returns for a list of modes, or -1 when none is
 * usable.
 */
#include "platform/desktop/QtCamera.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

using namespace korvel;
using F = QVideoFrameFormat;

// Registers the list type with the meta-type system so the data table can hold it as a column.
Q_DECLARE_METATYPE(QList<korvel::CameraMode>)

class TstQtCamera : public QObject {
    Q_OBJECT

private slots:
    void withoutCameraSaysSo();
    void chooseScanMode_data();
    void chooseScanMode();
};

// No camera: every start reports it, nothing streams and no frame arrives.
void TstQtCamera::withoutCameraSaysSo()
{
    // The checks only hold on a machine with no video inputs, so the test skips there rather than
    // failing.
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    std::unique_ptr<CameraFrames> camera = platformCamera();
    int frames = 0;
    // Counts every delivered frame; the last check expects zero after both rounds.
    camera->setFrameHandler([&frames](const QVideoFrame&) { ++frames; });
    QSignalSpy unavailable(camera.get(), &CameraFrames::unavailable);
    QVERIFY(!camera->isAvailable());

    // Two rounds prove a start after a stop reports again: the spy count must equal the attempt
    // number, 1 then 2, so there is one signal per start and none from stop.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        camera->start();
        QCOMPARE(unavailable.count(), attempt);
        // The signal's first argument carries the same text that errorText returns.
        QCOMPARE(unavailable.last().at(0).toString(), kNoCamera.toString());
        QCOMPARE(camera->errorText(), kNoCamera.toString());
        QVERIFY(!camera->isActive());
        camera->stop();
    }
    QCOMPARE(frames, 0);
}

void TstQtCamera::chooseScanMode_data()
{
    QTest::addColumn<QList<CameraMode>>("modes");
    QTest::addColumn<int>("chosen");

    const CameraMode vga{{640, 480}, F::Format_NV12, 30};
    const CameraMode hd{{1280, 720}, F::Format_NV12, 30};
    const CameraMode hdSlow{{1280, 720}, F::Format_NV12, 5};
    const CameraMode hdJpeg{{1280, 720}, F::Format_Jpeg, 30};
    const CameraMode fullHd{{1920, 1080}, F::Format_YUYV, 30};
    const CameraMode uhd{{3840, 2160}, F::Format_NV12, 30};
    // A mode with an empty size is never chosen: alone it gives -1, and next to a JPEG mode the
    // JPEG one wins.
    const CameraMode none{{}, F::Format_NV12, 30};

    QTest::newRow("no modes") << QList<CameraMode>{} << -1;
    QTest::newRow("only an empty one") << QList<CameraMode>{none} << -1;
    // 720p wins over both smaller and larger modes, wherever it sits in the list.
    QTest::newRow("720p among others") << QList<CameraMode>{vga, uhd, hd} << 2;
    QTest::newRow("luma plane before jpeg") << QList<CameraMode>{hdJpeg, hd} << 1;
    QTest::newRow("fast before slow") << QList<CameraMode>{hdSlow, fullHd} << 1;
    QTest::newRow("1080p nearer than VGA") << QList<CameraMode>{vga, fullHd} << 1;
    QTest::newRow("jpeg when that is all") << QList<CameraMode>{none, hdJpeg} << 1;
}

void TstQtCamera::chooseScanMode()
{
    QFETCH(QList<CameraMode>, modes);
    QFETCH(int, chosen);
    QCOMPARE(korvel::chooseScanMode(modes), chosen);
}

QTEST_MAIN(TstQtCamera)
#include "tst_qtcamera.moc"
