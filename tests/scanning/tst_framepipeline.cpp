#include "scanning/FramePipeline.h"

#include "Fixtures.h"
#include "VideoFrames.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace korvel;

namespace {

QImage codeFrame(const QString& file, QSize canvas = {1280, 720})
{
    return fixtures::place(fixtures::load(file), {.canvas = canvas, .paper = 190, .ink = 40});
}

const QString kEan13 = QStringLiteral("7501031311309");
const QString kCode128 = QStringLiteral("PED-000123");

} // namespace

class TstFramePipeline : public QObject {
    Q_OBJECT

private slots:
    void deliversOnceOnTheUiThread();
    void latestFrameWins();
    void framesWhileStoppedAreIgnored();
    void resultOfAFrameFromBeforeARestartIsDropped();
    void duplicateWindow_data();
    void duplicateWindow();
    void stillPictureWithoutCodeIsReported();
    void takesCameraFrames();
    void destroyedWhileDecoding();
};

// Two frames of the same code are both decoded before the UI thread sees the
// first result; the text is delivered once, on the UI thread, and the scanner stops.
void TstFramePipeline::deliversOnceOnTheUiThread()
{
    FramePipeline pipeline;
    QSignalSpy running(&pipeline, &FramePipeline::runningChanged);
    QList<QThread*> threads;
    QStringList texts;
    connect(&pipeline, &FramePipeline::decoded, this, [&](const QString& text, const QString& symbology) {
        threads << QThread::currentThread();
        texts << symbology + QLatin1Char(' ') + text;
    });

    pipeline.start();
    const QImage frame = codeFrame(QStringLiteral("ean13"));
    const auto decodedWithoutEvents = [&](quint64 count) { // the UI thread processes no event meanwhile
        QDeadlineTimer deadline(10000);
        while (pipeline.counters().decoded < count && !deadline.hasExpired())
            QThread::msleep(2);
        return pipeline.counters().decoded == count;
    };
    pipeline.submitFrame(frame);
    QVERIFY(decodedWithoutEvents(1));
    pipeline.submitFrame(frame);
    QVERIFY(decodedWithoutEvents(2));
    QVERIFY(texts.isEmpty()); // decoded off the UI thread; delivered only through its event loop
    QTest::qWait(100);

    QCOMPARE(texts, QStringList{QStringLiteral("EAN-13 ") + kEan13});
    QCOMPARE(threads, QList<QThread*>{QThread::currentThread()});
    QVERIFY(!pipeline.isRunning());
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.at(1).at(0).toBool(), false);
}

// A burst of frames while the decoder is busy: all but the last waiting one are
// dropped, and the last one (the only one with a code) is read.
void TstFramePipeline::latestFrameWins()
{
    FramePipeline pipeline;
    QSignalSpy decoded(&pipeline, &FramePipeline::decoded);
    pipeline.start();
    const QImage empty = fixtures::noise({2048, 2048}); // slow to search: the decoder stays busy
    constexpr int kBurst = 20;
    for (int i = 0; i < kBurst; ++i)
        pipeline.submitFrame(empty);
    pipeline.submitFrame(codeFrame(QStringLiteral("code128")));

    QTRY_COMPARE(decoded.count(), 1);
    QCOMPARE(decoded.at(0).at(0).toString(), kCode128);
    const auto counters = pipeline.counters();
    QCOMPARE(counters.submitted, quint64(kBurst + 1));
    QCOMPARE(counters.decoded + counters.dropped, counters.submitted);
    // Typically one or two frames are read; a busy machine may let the decoder take a few more.
    QVERIFY2(counters.dropped >= kBurst / 2, qPrintable(QString::number(counters.dropped)));
}

void TstFramePipeline::framesWhileStoppedAreIgnored()
{
    FramePipeline pipeline;
    QSignalSpy decoded(&pipeline, &FramePipeline::decoded);
    QSignalSpy nothing(&pipeline, &FramePipeline::stillWithoutCode);
    pipeline.submitFrame(codeFrame(QStringLiteral("ean13")));
    pipeline.submitStill(fixtures::noise({64, 64}));
    QTest::qWait(200);
    QCOMPARE(pipeline.counters().submitted, quint64(0));
    QCOMPARE(decoded.count(), 0);
    QCOMPARE(nothing.count(), 0);
}

// A scan started for one field never receives a code seen for the previous one.
void TstFramePipeline::resultOfAFrameFromBeforeARestartIsDropped()
{
    FramePipeline pipeline;
    QSignalSpy decoded(&pipeline, &FramePipeline::decoded);
    pipeline.start();
    pipeline.submitFrame(codeFrame(QStringLiteral("ean13")));
    pipeline.stop();
    pipeline.start();
    QTest::qWait(300);
    QCOMPARE(decoded.count(), 0);
    QVERIFY(pipeline.isRunning());

    pipeline.submitFrame(codeFrame(QStringLiteral("code128")));
    QTRY_COMPARE(decoded.count(), 1);
    QCOMPARE(decoded.at(0).at(0).toString(), kCode128);
}

void TstFramePipeline::duplicateWindow_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<qint64>("later");
    QTest::addColumn<bool>("clearMemory");
    QTest::addColumn<bool>("still");
    QTest::addColumn<bool>("delivered");

    QTest::newRow("same code at once") << "ean13" << qint64(10) << false << false << false;
    QTest::newRow("same code just inside the window")
        << "ean13" << qint64(FramePipeline::kDuplicateWindowMs - 1) << false << false << false;
    QTest::newRow("same code after the window")
        << "ean13" << qint64(FramePipeline::kDuplicateWindowMs) << false << false << true;
    QTest::newRow("same code, memory cleared") << "ean13" << qint64(10) << true << false << true;
    QTest::newRow("another code") << "code128" << qint64(10) << false << false << true;
    QTest::newRow("same code from a chosen picture") << "ean13" << qint64(10) << false << true << true;
}

void TstFramePipeline::duplicateWindow()
{
    QFETCH(QString, second);
    QFETCH(qint64, later);
    QFETCH(bool, clearMemory);
    QFETCH(bool, still);
    QFETCH(bool, delivered);

    qint64 now = 1000;
    FramePipeline pipeline;
    pipeline.setClock([&] { return now; });
    QSignalSpy decoded(&pipeline, &FramePipeline::decoded);
    pipeline.start();
    pipeline.submitFrame(codeFrame(QStringLiteral("ean13")));
    QTRY_COMPARE(decoded.count(), 1);

    now += later;
    if (clearMemory)
        pipeline.clearLastCode();
    pipeline.start();
    const QImage frame = codeFrame(second);
    if (still)
        pipeline.submitStill(frame);
    else
        pipeline.submitFrame(frame);
    QTRY_COMPARE(pipeline.counters().decoded, quint64(2));
    QTest::qWait(50);
    QCOMPARE(decoded.count(), delivered ? 2 : 1);
    QCOMPARE(pipeline.isRunning(), !delivered);
}

void TstFramePipeline::stillPictureWithoutCodeIsReported()
{
    FramePipeline pipeline;
    QSignalSpy nothing(&pipeline, &FramePipeline::stillWithoutCode);
    pipeline.start();
    pipeline.submitFrame(fixtures::noise({320, 240}));
    QTRY_COMPARE(pipeline.counters().decoded, quint64(1));
    pipeline.submitStill(fixtures::noise({320, 240}));
    QTRY_COMPARE(nothing.count(), 1);
    QTest::qWait(50);
    QCOMPARE(nothing.count(), 1); // only the chosen picture is reported, not the camera frame
    QVERIFY(pipeline.isRunning());
}

void TstFramePipeline::takesCameraFrames()
{
    FramePipeline pipeline;
    QSignalSpy decoded(&pipeline, &FramePipeline::decoded);
    pipeline.start();
    const QImage grey = codeFrame(QStringLiteral("qr")).convertToFormat(QImage::Format_Grayscale8);
    pipeline.submitFrame(fixtures::frameFromGrey(grey, QVideoFrameFormat::Format_NV12));
    QTRY_COMPARE(decoded.count(), 1);
    QCOMPARE(decoded.at(0).at(1).toString(), QStringLiteral("QR-Code"));
}

void TstFramePipeline::destroyedWhileDecoding()
{
    int delivered = 0;
    {
        auto pipeline = std::make_unique<FramePipeline>();
        connect(pipeline.get(), &FramePipeline::decoded, this, [&delivered] { ++delivered; });
        pipeline->start();
        pipeline->submitFrame(codeFrame(QStringLiteral("ean13"), {2048, 2048}));
        pipeline->submitFrame(codeFrame(QStringLiteral("ean13"), {2048, 2048}));
    }
    QTest::qWait(200); // a result posted by the decoder thread must not reach the dead pipeline
    QCOMPARE(delivered, 0);
}

QTEST_GUILESS_MAIN(TstFramePipeline)
#include "tst_framepipeline.moc"
