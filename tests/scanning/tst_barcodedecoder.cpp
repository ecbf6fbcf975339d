/*
 * Drives BarcodeDecoder with generated pictures and checks the exact list it returns. Each data
 * function builds rows from the fixtures: code images placed by fixtures::place into frames that
 * are turned, scaled, on grey or noisy, or converted to other QImage formats. The matching test
 * function decodes each row and compares the result with the expected list. Pictures without a
 * readable code must give an empty list. The last pair checks the size greyForDecoding reduces a
 * picture to, with kMaxDecodeSide as the limit.
 */
#include "scanning/BarcodeDecoder.h"

#include "Fixtures.h"

#include <QTest>

using namespace korvel;

// Registers Placement with the meta-type system so a whole placement can travel in a QTest data
// column and come back through QFETCH.
Q_DECLARE_METATYPE(fixtures::Placement)

class TstBarcodeDecoder : public QObject {
    Q_OBJECT

private slots:
    void readsEachSymbology_data();
    void readsEachSymbology();
    void eachPassReadsWhatTheOtherMisses_data();
    void eachPassReadsWhatTheOtherMisses();
    void readsAnyPictureFormat_data();
    void readsAnyPictureFormat();
    void readsEveryCodeOfAPicture();
    void findsNothingInGarbage_data();
    void findsNothingInGarbage();
    void greyIsBounded_data();
    void greyIsBounded();
};

void TstBarcodeDecoder::readsEachSymbology_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<fixtures::Placement>("placement");
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("text");

    struct Variant {
        const char* name;
        fixtures::Placement placement;
    };
    // Each variant is paired with every code, so the 8 codes times the 8 variants give 64 rows. A
    // default Placement is a 1280x720 white frame with black bars, unturned, unscaled and centred.
    const Variant variants[] = {
        {"frame", {}},
        {"turned 90", {.angle = 90}},
        {"upside down", {.angle = 180}},
        {"tilted 8", {.angle = 8}},
        {"grey background", {.paper = 170, .ink = 70, .noise = 12}},
        {"grey background turned 270", {.angle = 270, .paper = 150, .ink = 60, .noise = 8}},
        {"off centre", {.centre = {0.25, 0.3}}},
        // A 12-megapixel photo is scaled down before ZBar sees it.
        {"large photo", {.canvas = {4000, 3000}, .scale = 2.5, .paper = 200, .ink = 40}},
    };
    for (const auto& code : fixtures::codes()) {
        for (const auto& v : variants) {
            // Row names join the file and the variant, e.g. "ean13 tilted 8", so a failure names
            // both.
            QTest::addRow("%s %s", code.file, v.name)
                << QString::fromLatin1(code.file) << v.placement << QString::fromLatin1(code.symbology) << code.text;
        }
    }
    // ZBar reads along rows and columns: a 1-D code is read while one scan line
    // crosses all its bars (about 10 degrees for these); a QR code at any angle.
    QTest::newRow("qr tilted -30") << "qr" << fixtures::Placement{.angle = -30, .scale = 1.2} << "QR-Code"
                                   << "https://korvel.example/entrega?ID=5501";
    // Paper 160 against ink 50 leaves 110 grey levels of contrast, on top of a 45 degree turn and
    // noise of plus or minus 8.
    QTest::newRow("qr tilted 45 on grey")
        << "qr" << fixtures::Placement{.angle = 45, .paper = 160, .ink = 50, .noise = 8} << "QR-Code"
        << "https://korvel.example/entrega?ID=5501";
}

void TstBarcodeDecoder::readsEachSymbology()
{
    QFETCH(QString, file);
    QFETCH(fixtures::Placement, placement);
    QFETCH(QString, symbology);
    QFETCH(QString, text);

    BarcodeDecoder decoder;
    const QList<DecodedCode> codes = decoder.decode(fixtures::place(fixtures::load(file), placement));
    // The expected value is a one-element list, so an extra or duplicated result fails the row as
    // surely as a wrong text.
    QCOMPARE(codes, (QList<DecodedCode>{{symbology, text}}));
}

// Registers DecodePasses so the pass selection can be a data column.
Q_DECLARE_METATYPE(korvel::DecodePasses)

void TstBarcodeDecoder::eachPassReadsWhatTheOtherMisses_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<fixtures::Placement>("placement");
    QTest::addColumn<DecodePasses>("passes");
    QTest::addColumn<bool>("found");

    // Paper 180 against ink 60 leaves 120 grey levels, and every pixel gets noise of plus or minus
    // 12.
    const fixtures::Placement noisy{.paper = 180, .ink = 60, .noise = 12};
    const fixtures::Placement small{.scale = 0.75}; // QR modules of 3 pixels
    // Rows come in threes: one pass misses, the other reads, and Both must read whenever either
    // one does. A found row expects exactly one code and a missed row expects none.
    QTest::newRow("noisy code 128, sharp") << "code128" << noisy << DecodePasses::Sharp << false;
    QTest::newRow("noisy code 128, smoothed") << "code128" << noisy << DecodePasses::Smoothed << true;
    QTest::newRow("noisy code 128, both") << "code128" << noisy << DecodePasses::Both << true;
    QTest::newRow("small QR, smoothed") << "qr" << small << DecodePasses::Smoothed << false;
    QTest::newRow("small QR, sharp") << "qr" << small << DecodePasses::Sharp << true;
    QTest::newRow("small QR, both") << "qr" << small << DecodePasses::Both << true;
}

void TstBarcodeDecoder::eachPassReadsWhatTheOtherMisses()
{
    QFETCH(QString, file);
    QFETCH(fixtures::Placement, placement);
    QFETCH(DecodePasses, passes);
    QFETCH(bool, found);

    BarcodeDecoder decoder;
    // Only the count is compared, because which text is read is already checked by
    // readsEachSymbology.
    QCOMPARE(decoder.decode(fixtures::place(fixtures::load(file), placement), passes).size(), found ? 1 : 0);
}

void TstBarcodeDecoder::readsAnyPictureFormat_data()
{
    QTest::addColumn<QImage>("picture");

    // The frame is placed once in RGB32 and converted per row, so every row holds the same code in
    // a different pixel layout.
    const QImage frame = fixtures::place(fixtures::load(QStringLiteral("code128")), {.canvas = {641, 359}});
    // 641 grey pixels make rows with padding: ZBar must get them packed.
    QTest::newRow("grey, padded rows") << frame.convertToFormat(QImage::Format_Grayscale8);
    // Mono and Indexed8 test one-bit and palette pixels.
    QTest::newRow("mono") << frame.convertToFormat(QImage::Format_Mono);
    QTest::newRow("indexed") << frame.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("rgb888") << frame.convertToFormat(QImage::Format_RGB888);
    QTest::newRow("argb premultiplied") << frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("rgb16") << frame.convertToFormat(QImage::Format_RGB16);
    // Grayscale16 and RGBA64 test samples wider than a byte.
    QTest::newRow("grey16") << frame.convertToFormat(QImage::Format_Grayscale16);
    QTest::newRow("rgba64") << frame.convertToFormat(QImage::Format_RGBA64);
    // Cuts 20 columns from the left of the 641-wide frame and keeps 601, so the last 20 columns
    // are cut as well.
    QTest::newRow("part of a larger image") << frame.copy(20, 0, 601, 359);
    // Bars become opaque black and everything else becomes fully transparent black, so all pixels
    // share one colour and only alpha tells bar from background. The decoder must still read the
    // code.
    QImage transparent(frame.size(), QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(transparent.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            dst[x] = qGray(src[x]) < 128 ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0);
    }
    QTest::newRow("black bars on a transparent background") << transparent;
}

void TstBarcodeDecoder::readsAnyPictureFormat()
{
    QFETCH(QImage, picture);
    BarcodeDecoder decoder;
    QCOMPARE(decoder.decode(picture), (QList<DecodedCode>{{QStringLiteral("CODE-128"), QStringLiteral("PED-000123")}}));
}

void TstBarcodeDecoder::readsEveryCodeOfAPicture()
{
    // The EAN-13 is centred at a quarter of the 1280 width, x = 320. The QR image is painted over
    // the frame at (860, 300), so one frame holds two separate codes.
    QImage frame = fixtures::place(fixtures::load(QStringLiteral("ean13")), {.centre = {0.25, 0.5}});
    {
        QPainter painter(&frame);
        painter.drawImage(860, 300, fixtures::load(QStringLiteral("qr")));
    }
    BarcodeDecoder decoder;
    QList<DecodedCode> codes = decoder.decode(frame);
    // Sorting by symbology fixes the order, so the decoder's result order does not matter;
    // "EAN-13" sorts before "QR-Code".
    std::sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) { return a.symbology < b.symbology; });
    QCOMPARE(
        codes,
        (QList<DecodedCode>{{QStringLiteral("EAN-13"), QStringLiteral("7501031311309")},
                            {QStringLiteral("QR-Code"), QStringLiteral("https://korvel.example/entrega?ID=5501")}}));
}

void TstBarcodeDecoder::findsNothingInGarbage_data()
{
    QTest::addColumn<QImage>("picture");

    QImage black(640, 480, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage white(640, 480, QImage::Format_Grayscale8);
    white.fill(255);
    // Columns alternate every 3 pixels, black where x / 3 is odd: perfectly even bars that must
    // not be taken for a code.
    QImage stripes(1280, 720, QImage::Format_Grayscale8);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.scanLine(y)[x] = (x / 3) % 2 ? 0 : 255;
    QImage torn = fixtures::load(QStringLiteral("ean13")).copy(0, 0, 200, 232); // half a code

    // A null image and degenerate sizes, down to 1x1 or a single row or column, must give an empty
    // list. 200000x2 is far wider than the 2048 side that larger pictures are scaled to in
    // greyIsBounded.
    QTest::newRow("null") << QImage();
    QTest::newRow("one pixel") << fixtures::noise({1, 1});
    QTest::newRow("one column") << fixtures::noise({1, 5000});
    QTest::newRow("one row") << fixtures::noise({5000, 1});
    QTest::newRow("very long row") << fixtures::noise({200000, 2});
    QTest::newRow("3x3") << fixtures::noise({3, 3});
    QTest::newRow("noise frame") << fixtures::noise({1280, 720});
    QTest::newRow("noise photo") << fixtures::noise({4000, 3000}, 11);
    QTest::newRow("black") << black;
    QTest::newRow("white") << white;
    QTest::newRow("even stripes") << stripes;
    QTest::newRow("half an EAN-13") << torn;
}

void TstBarcodeDecoder::findsNothingInGarbage()
{
    QFETCH(QImage, picture);
    BarcodeDecoder decoder;
    // Compared with an empty list, so a false read of any symbology fails.
    QCOMPARE(decoder.decode(picture), QList<DecodedCode>());
}

void TstBarcodeDecoder::greyIsBounded_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("expected");

    // The rows show the rule: a picture within kMaxDecodeSide keeps its size, and a larger one is
    // scaled, keeping its aspect ratio, until its longer side is 2048. So 4096x3072 halves to
    // 2048x1536, and 3000x6000 becomes 1024x2048.
    QTest::newRow("camera frame kept") << QSize(1280, 720) << QSize(1280, 720);
    QTest::newRow("limit kept") << QSize(kMaxDecodeSide, 16) << QSize(kMaxDecodeSide, 16);
    QTest::newRow("photo scaled") << QSize(4096, 3072) << QSize(2048, 1536);
    QTest::newRow("tall photo scaled") << QSize(3000, 6000) << QSize(1024, 2048);
    // The height scales to 2 x 2048 / 100000, about 0.04, and is kept at one pixel instead of
    // dropping to zero.
    QTest::newRow("thin line keeps a pixel") << QSize(100000, 2) << QSize(2048, 1);
}

void TstBarcodeDecoder::greyIsBounded()
{
    QFETCH(QSize, size);
    QFETCH(QSize, expected);
    // The fill only gives the picture content; only the size and format of the result are checked.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QImage grey = greyForDecoding(picture);
    QCOMPARE(grey.size(), expected);
    QCOMPARE(grey.format(), QImage::Format_Grayscale8);
}

QTEST_GUILESS_MAIN(TstBarcodeDecoder)
#include "tst_barcodedecoder.moc"
