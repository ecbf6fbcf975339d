// The camera the window starts with: nothing is opened until the scanner
// streams (or asks whether there is a camera); then the real camera gets the
// frame handler and the preview set before, and its signals come through.

#include "app/CameraOnDemand.h"
#include "platform/fake/FakeCamera.h"

#include <QSignalSpy>
#include <QTest>
#include <QVideoSink>

#include <atomic>

using namespace korvel;

namespace {

// A factory that counts the cameras it makes and keeps the last one. Each camera gets `available`
// at creation.
struct Opened {
    int count = 0;
    FakeCamera* camera = nullptr;
    bool available = true;
    CameraOnDemand::Factory factory()
    {
        // Captures this, so each Opened is declared before its CameraOnDemand and outlives it.
        return [this] {
            ++count;
            auto c = std::make_unique<FakeCamera>(available);
            camera = c.get();
            return c;
        };
    }
};

} // namespace

class CameraOnDemandTest : public QObject {
    Q_OBJECT

private slots:
    void closedUntilItStreams()
    {
        Opened opened;
        CameraOnDemand camera(opened.factory());
        QVideoSink sink;
        std::atomic_int frames{0};
        camera.setFrameHandler([&frames](const QVideoFrame&) { ++frames; });
        camera.setPreviewSink(&sink);
        // A stop before any start must open nothing and leave no error text.
        camera.stop();
        QVERIFY(!camera.isActive());
        QVERIFY(camera.errorText().isEmpty());
        QCOMPARE(opened.count, 0);
        QVERIFY(!camera.isOpen());

        // Counts from here on: start, stop and start again make three changes.
        QSignalSpy active(&camera, &CameraFrames::activeChanged);
        camera.start();
        QCOMPARE(opened.count, 1);
        QVERIFY(camera.isActive());
        QCOMPARE(active.count(), 1);
        QCOMPARE(opened.camera->previewSink, &sink);
        // deliver reports whether a frame handler took the frame. The handler set before opening
        // counts it.
        QVERIFY(opened.camera->deliver(QVideoFrame()));
        QCOMPARE(frames.load(), 1);

        // Stopping and starting again reuses the open camera: one made, started twice.
        camera.stop();
        camera.start();
        QCOMPARE(opened.count, 1);
        QCOMPARE(opened.camera->starts, 2);
        QCOMPARE(active.count(), 3);
        // A handler and a preview set later reach the open camera.
        camera.setFrameHandler({});
        // An empty handler set on the open camera means the next frame is not taken.
        QVERIFY(!opened.camera->deliver(QVideoFrame()));
        camera.setPreviewSink(nullptr);
        QCOMPARE(opened.camera->previewSink, nullptr);
    }

    void askingWhetherThereIsACameraOpensIt()
    {
        Opened opened;
        opened.available = false;
        CameraOnDemand camera(opened.factory());
        // Asking for availability alone opens a camera and reports the fake's answer.
        QVERIFY(!camera.isAvailable());
        QCOMPARE(opened.count, 1);
    }

    void noCameraSaysWhy()
    {
        Opened opened;
        opened.available = false;
        CameraOnDemand camera(opened.factory());
        QSignalSpy error(&camera, &CameraFrames::errorTextChanged);
        QSignalSpy unavailable(&camera, &CameraFrames::unavailable);
        camera.start();
        QCOMPARE(error.count(), 1);
        QCOMPARE(unavailable.count(), 1);
        // The error text is exactly kNoCamera. The camera stays inactive, and both signals fire
        // once.
        QCOMPARE(camera.errorText(), kNoCamera.toString());
        QVERIFY(!camera.isActive());
    }
};

// No window is needed: the test uses only a QVideoSink and the fake camera.
QTEST_GUILESS_MAIN(CameraOnDemandTest)
#include "tst_camera_on_demand.moc"
