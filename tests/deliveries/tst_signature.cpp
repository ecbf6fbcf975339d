// The signature pad: which pointer moves become points (the 8-unit rule, the
// release point, taps), how the strokes are painted, the JPEG snapshot, and
// the pad item fed by real mouse events.

#include "deliveries/Signature.h"
#include "deliveries/SignaturePad.h"

#include <QBuffer>
#include <QImageReader>
#include <QQuickWindow>
#include <QTest>

using namespace korvel;

namespace {

using S = TSigCapRec;

// "m x,y" moves with the button down, "u x,y" releases.
void play(Signature& sig, const QString& events)
{
    // Each ';'-separated event is a letter and an "x,y" pair; any letter other than "m" releases.
    for (const QString& e : events.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = e.trimmed().split(u' ');
        const QStringList xy = parts.value(1).split(u',');
        const QPointF at(xy.value(0).toDouble(), xy.value(1).toDouble());
        if (parts.value(0) == u"m")
            sig.FirmaMouseMove(at);
        else
            sig.FirmaMouseUp(at);
    }
}

// Lists each point as "state@x,y", space separated.
QString states(const Signature& sig)
{
    QString out;
    for (const S& p : sig.points())
        out += QStringLiteral("%1@%2,%3 ").arg(p.PosState).arg(p.CurPos.x()).arg(p.CurPos.y());
    return out.trimmed();
}

// True for a bluish pixel, used to find where ink was drawn.
bool inked(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return c.blue() > 100 && c.red() < 90 && c.green() < 90;
}

} // namespace

class SignatureTest : public QObject {
    Q_OBJECT

private slots:
    void points_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("expected");
        // State 0 starts a stroke, 1 continues it and 2 ends it. A move of 8 units or less from
        // the last kept point is dropped: from 10,10, both 18,10 (8 away) and 14,16 are dropped,
        // and 19,10 (9 away) is kept. The release is kept even 1 unit away. A release with no
        // moves stores a lone end point.
        QTest::newRow("a tap stores one end point") << "u 10,10"
                                                    << "2@10,10";
        QTest::newRow("one move and a release") << "m 10,10; u 50,10"
                                                << "0@10,10 2@50,10";
        QTest::newRow("moves of 8 units or less are not kept") << "m 10,10; m 15,10; m 18,10; m 14,16; m 19,10; u 20,10"
                                                               << "0@10,10 1@19,10 2@20,10";
        QTest::newRow("the release point is stored without a distance test") << "m 10,10; m 30,10; u 30,11"
                                                                             << "0@10,10 1@30,10 2@30,11";
        // After a release, the next move starts a new stroke at state 0.
        QTest::newRow("two strokes") << "m 10,10; m 30,10; u 30,10; m 50,50; m 50,70; u 50,70"
                                     << "0@10,10 1@30,10 2@30,10 0@50,50 1@50,70 2@50,70";
        QTest::newRow("positions are kept as floats") << "m 0.25,1.5; u 100.125,2"
                                                      << "0@0.25,1.5 2@100.125,2";
    }
    void points()
    {
        QFETCH(QString, events);
        Signature sig;
        play(sig, events);
        QTEST(states(sig), "expected");
        QVERIFY(!sig.drawing());
        sig.clear();
        QCOMPARE(sig.count(), 0);
    }

    // Moves alternate between x 0 and 100, so each is far enough to keep. The count stops at
    // kMaxPoints, yet the release is still appended.
    void boundedPoints()
    {
        Signature sig;
        for (int i = 0; i < Signature::kMaxPoints + 500; ++i)
            sig.FirmaMouseMove(QPointF(i % 2 ? 0 : 100, i));
        sig.FirmaMouseUp(QPointF(1, 1));
        QCOMPARE(sig.count(), Signature::kMaxPoints + 1); // the stroke still ends
        QCOMPARE(sig.points().last().PosState, quint8(S::End));
        sig.FirmaMouseMove(QPointF(qQNaN(), 1)); // never a point that is not a number
        QCOMPARE(sig.count(), Signature::kMaxPoints + 1);
    }

    // The second release is a tap at 10,80. A line joins the points of one stroke and none reaches
    // the tap, so 55,80 stays white.
    void painting()
    {
        Signature sig;
        play(sig, "m 10,20; m 100,20; m 100,80; u 100,80; u 10,80");
        const QImage image = signatureImage(sig.points(), QSize(120, 100));
        QCOMPARE(image.size(), QSize(120, 100));
        QVERIFY(inked(image, 55, 20));  // first segment
        QVERIFY(inked(image, 100, 50)); // second segment
        QCOMPARE(image.pixelColor(5, 95), QColor(Qt::white));
        QCOMPARE(image.pixelColor(55, 80), QColor(Qt::white)); // a tap draws no line to it
        const QColor ink = image.pixelColor(55, 20);
        QVERIFY2(ink.red() < 60 && ink.green() < 60 && ink.blue() > 110, qPrintable(ink.name()));

        Signature single;
        play(single, "u 10,10");
        const QImage blank = signatureImage(single.points(), QSize(20, 20));
        QCOMPARE(blank.pixelColor(10, 10), QColor(Qt::white)); // nothing below two points
    }

    // Scale 2.0 doubles the 421×134 size to 842×268. The stroke at y 67 lands on row 134, and x
    // 400 falls inside it as 200 before scaling. FF D8 is the JPEG start marker.
    void jpegSnapshot()
    {
        Signature sig;
        play(sig, "m 10,67; m 410,67; u 410,67");
        const QByteArray jpeg = signatureJpeg(sig.points(), QSize(421, 134), 2.0);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer, "jpeg");
        const QImage decoded = reader.read();
        QCOMPARE(decoded.size(), QSize(842, 268));
        QVERIFY(inked(decoded, 400, 134));
        QVERIFY(decoded.pixelColor(400, 20).lightness() > 240);
    }

    void padTakesMouseStrokes()
    {
        QQuickWindow window;
        window.resize(300, 200);
        Signature sig;
        SignaturePad pad(window.contentItem());
        pad.setSize(QSizeF(300, 200));
        pad.setSignature(&sig);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The press at 20,20 adds no point. The first move, 22,20, starts the stroke and 60,20 is
        // far enough to keep. 63,21 is too close, but is kept as the release point.
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(sig.count(), 0); // the press is no point
        QTest::mouseMove(&window, QPoint(22, 20));
        QTest::mouseMove(&window, QPoint(60, 20));
        QTest::mouseMove(&window, QPoint(63, 21));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(63, 21));
        QCOMPARE(states(sig), QStringLiteral("0@22,20 1@60,20 2@63,21"));

        // A click away from the stroke adds one end point, making four.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(150, 150));
        QCOMPARE(sig.count(), 4);
        QCOMPARE(sig.points().last(), (S{QPointF(150, 150), S::End}));
    }
};

QTEST_MAIN(SignatureTest)
#include "tst_signature.moc"
