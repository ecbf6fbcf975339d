/*
 * Checks StillImageScanner, which hands still pictures from a file path, a file URL or the
 * clipboard to a FramePipeline. A decoded code arrives through the pipeline's decoded signal and a
 * failure through the scanner's failed signal with a fixed message; run waits for exactly one of
 * the two. initTestCase builds the pictures in a temporary folder: a large tilted JPEG, bytes that
 * only look like a PNG, a file just over the size limit and a picture of noise. Decoding needs the
 * pipeline started first; otherwise requests are dropped without a signal.
 */
#include "scanning/FramePipeline.h"
#include "scanning/StillImageScanner.h"

#include "Fixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace korvel;

class TstStillImageScanner : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureFile_data();
    void pictureFile();
    void clipboard_data();
    void clipboard();
    void nothingWhileTheScannerIsClosed();
    void latestFileWins();

private:
    // Both fields empty means nothing arrived within ten seconds; more than one signal is reported
    // in text as "N outcomes".
    struct Outcome {
        QString text;    // decoded text, or
        QString failure; // the failure message
    };
    Outcome run(StillImageScanner& scanner, FramePipeline& pipeline, const std::function<void()>& act);

    QTemporaryDir m_dir;
    QString m_photo;   // a large JPEG with a code in it
    QString m_garbage; // bytes that are no picture
    QString m_huge;    // a file over the size limit
    QString m_blank;   // a picture without a code
};

void TstStillImageScanner::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_photo = m_dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(fixtures::place(fixtures::load(QStringLiteral("ean13")),
                            {.canvas = {5000, 3500}, .angle = 3, .scale = 3, .paper = 215, .ink = 35, .noise = 5})
                .save(m_photo, "JPG", 90));

    m_garbage = m_dir.filePath(QStringLiteral("garbage.png"));
    QFile garbage(m_garbage);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // The PNG signature at the front means the file must be rejected by failing to load, not by
    // its first bytes.
    garbage.write(QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(4000, '\xee'));
    garbage.close();

    m_huge = m_dir.filePath(QStringLiteral("huge.png"));
    QFile huge(m_huge);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    huge.write(QByteArray("\x89PNG\r\n\x1a\n"));
    // The file is one byte over kMaxPictureFileBytes, so this checks the exact limit.
    QVERIFY(huge.resize(kMaxPictureFileBytes + 1)); // sparse: costs no disk
    huge.close();

    m_blank = m_dir.filePath(QStringLiteral("blank.png"));
    QVERIFY(fixtures::noise({400, 300}).save(m_blank));
}

TstStillImageScanner::Outcome TstStillImageScanner::run(StillImageScanner& scanner, FramePipeline& pipeline,
                                                        const std::function<void()>& act)
{
    QSignalSpy decoded(&pipeline, &FramePipeline::decoded);
    QSignalSpy failed(&scanner, &StillImageScanner::failed);
    act();
    // On a timeout both fields come back empty, so a row fails unless it expected no text and no
    // failure.
    if (!QTest::qWaitFor([&] { return decoded.count() + failed.count() > 0; }, 10000))
        return {};
    // The short wait gives a second, unwanted signal time to arrive, so that it is counted below.
    QTest::qWait(50); // nothing else follows
    if (decoded.count() + failed.count() != 1)
        return {QStringLiteral("%1 outcomes").arg(decoded.count() + failed.count()), {}};
    if (decoded.count())
        return {decoded.at(0).at(0).toString(), {}};
    return {{}, failed.at(0).at(0).toString()};
}

void TstStillImageScanner::pictureFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failure");

    // KORVEL_TEST_DATA is joined to the file name as a string literal at compile time.
    const QString qr = QStringLiteral(KORVEL_TEST_DATA "/qr.png");
    const QString link = QStringLiteral("https://korvel.example/entrega?ID=5501");
    QTest::newRow("png path") << qr << link << QString();
    QTest::newRow("file url") << QUrl::fromLocalFile(qr).toString() << link << QString();
    QTest::newRow("large jpeg photo") << QStringLiteral("@photo") << QStringLiteral("7501031311309") << QString();
    QTest::newRow("no code") << QStringLiteral("@blank") << QString() << kPictureWithoutCode.toString();
    QTest::newRow("missing") << QStringLiteral("/nonexistent/code.png") << QString() << kPictureUnreadable.toString();
    QTest::newRow("not a picture") << QStringLiteral("@garbage") << QString() << kPictureUnreadable.toString();
    // Every source that cannot be read as a picture, whatever the reason, gives the same
    // kPictureUnreadable message; only a readable picture without a code gives
    // kPictureWithoutCode.
    QTest::newRow("over the size limit") << QStringLiteral("@huge") << QString() << kPictureUnreadable.toString();
    QTest::newRow("a folder") << QStringLiteral(KORVEL_TEST_DATA) << QString() << kPictureUnreadable.toString();
    QTest::newRow("web address") << QStringLiteral("https://korvel.example/qr.png") << QString()
                                 << kPictureUnreadable.toString();
    QTest::newRow("empty") << QString() << QString() << kPictureUnreadable.toString();
}

void TstStillImageScanner::pictureFile()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(QString, failure);
    const QHash<QString, QString> files{{QStringLiteral("@photo"), m_photo},
                                        {QStringLiteral("@garbage"), m_garbage},
                                        {QStringLiteral("@huge"), m_huge},
                                        {QStringLiteral("@blank"), m_blank}};
    // Names starting with "@" stand for the files made in initTestCase; any other source is used
    // as it is.
    source = files.value(source, source);

    FramePipeline pipeline;
    StillImageScanner scanner(pipeline);
    pipeline.start();
    const Outcome outcome = run(scanner, pipeline, [&] {
        scanner.decodeFile(source);
        // The scanner is already busy when decodeFile returns, before any signal.
        QVERIFY(scanner.isBusy());
    });
    QCOMPARE(outcome.text, text);
    QCOMPARE(outcome.failure, failure);
    QVERIFY(!scanner.isBusy());
    // The pipeline stops after a decode and keeps running after a failure.
    QCOMPARE(pipeline.isRunning(), text.isEmpty());
}

void TstStillImageScanner::clipboard_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failure");

    QTest::newRow("image") << "image"
                           << "PED-000123" << QString();
    QTest::newRow("copied picture file") << "file"
                                         << "https://korvel.example/entrega?ID=5501" << QString();
    QTest::newRow("image without code") << "blank" << QString() << kPictureWithoutCode.toString();
    QTest::newRow("text") << "text" << QString() << kClipboardWithoutPicture.toString();
    QTest::newRow("empty") << "empty" << QString() << kClipboardWithoutPicture.toString();
}

void TstStillImageScanner::clipboard()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    QFETCH(QString, failure);

    QClipboard* clipboard = QGuiApplication::clipboard();
    // setMimeData hands the data to the clipboard, so it is not deleted here; "empty" leaves it
    // with no content at all.
    auto* data = new QMimeData;
    if (content == QLatin1String("image"))
        data->setImageData(fixtures::place(fixtures::load(QStringLiteral("code128")), {.canvas = {800, 400}}));
    else if (content == QLatin1String("blank"))
        data->setImageData(fixtures::noise({300, 200}));
    else if (content == QLatin1String("file"))
        data->setUrls({QUrl::fromLocalFile(QStringLiteral(KORVEL_TEST_DATA "/qr.png"))});
    else if (content == QLatin1String("text"))
        data->setText(QStringLiteral("7501031311309"));
    clipboard->setMimeData(data);

    FramePipeline pipeline;
    StillImageScanner scanner(pipeline);
    pipeline.start();
    // The clipboard is read when decodeClipboard is called, after the data was set above.
    const Outcome outcome = run(scanner, pipeline, [&] { scanner.decodeClipboard(); });
    QCOMPARE(outcome.text, text);
    QCOMPARE(outcome.failure, failure);
}

void TstStillImageScanner::nothingWhileTheScannerIsClosed()
{
    FramePipeline pipeline;
    StillImageScanner scanner(pipeline);
    QSignalSpy failed(&scanner, &StillImageScanner::failed);
    scanner.decodeFile(QStringLiteral("/nonexistent/code.png"));
    scanner.decodeClipboard();
    QVERIFY(!scanner.isBusy());
    QTest::qWait(200);
    QCOMPARE(failed.count(), 0);
    // With the pipeline never started, neither call sends a failure or submits a frame.
    QCOMPARE(pipeline.counters().submitted, quint64(0));
}

// A second picture chosen while the first is still being read replaces it.
void TstStillImageScanner::latestFileWins()
{
    FramePipeline pipeline;
    StillImageScanner scanner(pipeline);
    pipeline.start();
    const Outcome outcome = run(scanner, pipeline, [&] {
        scanner.decodeFile(m_photo);
        // Because run demands exactly one outcome, the first picture must give neither a code nor
        // a failure.
        scanner.decodeFile(QStringLiteral(KORVEL_TEST_DATA "/qr.png"));
    });
    QCOMPARE(outcome.text, QStringLiteral("https://korvel.example/entrega?ID=5501"));
    // QTRY allows busy to clear a little after the decoded signal.
    QTRY_VERIFY(!scanner.isBusy());
}

QTEST_MAIN(TstStillImageScanner)
#include "tst_stillimagescanner.moc"
