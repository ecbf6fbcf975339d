// The ticket preview: the barcodes and QR symbols it draws are read back by
// ZBar as the data the job carries; text sizes, alignment, wrapping and
// feeds land where the printer puts them; any bytes give a bounded image.

#include "printing/cases/TicketCase.h"
#include "printing/commands/TicketJob.h"
#include "printing/preview/TicketPreview.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <zbar.h>

using namespace korvel::printing;

namespace {

// One symbol read back from an image: type is the ZBar symbology name, such as "CODE-128" or
// "QR-Code", and data is its decoded bytes.
struct Symbol {
    QString type;
    QByteArray data;
};

QList<Symbol> decode(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray packed;
    // Rows are copied one at a time, width bytes each, because QImage scanlines may carry padding
    // while the Y800 format ZBar is given expects width times height packed bytes.
    packed.reserve(qsizetype(gray.width()) * gray.height());
    for (int y = 0; y < gray.height(); ++y)
        packed.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    // ZBAR_NONE with ZBAR_CFG_ENABLE turns on every symbology, so a barcode drawn in the wrong
    // type is still found and fails the type comparison.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* zimage = zbar::zbar_image_create();
    zbar::zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage, unsigned(gray.width()), unsigned(gray.height()));
    // With no cleanup handler ZBar does not own the data; packed keeps the bytes alive until the
    // image is destroyed at the end of this function.
    zbar::zbar_image_set_data(zimage, packed.constData(), std::size_t(packed.size()), nullptr);
    zbar::zbar_scan_image(scanner, zimage);
    QList<Symbol> symbols;
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(zimage); s; s = zbar::zbar_symbol_next(s)) {
        symbols.append({QString::fromLatin1(zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(s))),
                        QByteArray(zbar::zbar_symbol_get_data(s), int(zbar::zbar_symbol_get_data_length(s)))});
    }
    // The image is destroyed before the scanner that scanned it, and both before packed goes out
    // of scope.
    zbar::zbar_image_destroy(zimage);
    zbar::zbar_image_scanner_destroy(scanner);
    return symbols;
}

QByteArray escpos(const std::function<void(TicketJob&)>& build)
{
    PrinterModule m;
    TicketJob job(m);
    // IniciarTrabajo is called before the build step, so every job starts with the same
    // initialisation as the hand-written jobs that begin with "\x1B\x40".
    job.IniciarTrabajo();
    build(job);
    return job.job().bytes;
}

// Columns and rows that hold ink.
QRect inkBox(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    // Left and top start past the image and right and bottom at -1, so the first dark pixel pulls
    // all four in; right still below zero means no ink.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Pixels darker than mid-grey (below 128) count as ink, so light antialiasing at glyph
            // edges is left out.
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The two-point QRect constructor includes both corners; a blank image gives a null rectangle,
    // which tests check with isNull.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A missing file or a failing case gives empty bytes instead of stopping the run; an empty job
// renders a blank page, so the symbol counts that follow fail.
QByteArray caseJob(const QString& name)
{
    QFile f(QStringLiteral(KORVEL_TEST_DATA "/cases/") + name + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString error;
    const auto result = runTicketCase(f.readAll(), &error);
    return result ? result->job.bytes : QByteArray();
}

} // namespace

class TstTicketPreview : public QObject {
    Q_OBJECT

private slots:
    void barcodesReadBack_data();
    void barcodesReadBack();
    void code128WithoutCodeSetPrintsNothing();
    void qrReadsBack_data();
    void qrReadsBack();
    void layoutsReadBack();
    void paperAndFeeds();
    void alignmentAndSizes();
    void wrapsLongLines();
    void anyBytesGiveABoundedImage();
};

void TstTicketPreview::barcodesReadBack_data()
{
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("data");

    // The lambda captures kind, data and module by value for the build step; module defaults to 2
    // and each barcode is centred.
    auto barcode = [](BarcodeKind kind, const char* data, int module = 2) {
        return escpos([=](TicketJob& j) {
            j.AlinearTexto(Centre);
            j.ImprimirCodigoBarras(2, module, 80, kind, QString::fromLatin1(data));
        });
    };
    QTest::newRow("code 128") << barcode(BarcodeKind::Code128, "7501116206926") << "CODE-128"
                              << QByteArray("7501116206926");
    QTest::newRow("code 128 letters") << barcode(BarcodeKind::Code128, "PED-000123 x{y") << "CODE-128"
                                      << QByteArray("PED-000123 x{y");
    QTest::newRow("code 93") << barcode(BarcodeKind::Code93, "10482") << "CODE-93" << QByteArray("10482");
    QTest::newRow("code 93 module 1") << barcode(BarcodeKind::Code93, "123456", 1) << "CODE-93" << QByteArray("123456");
    QTest::newRow("code 93 full ascii") << barcode(BarcodeKind::Code93, "Ab-1.c") << "CODE-93" << QByteArray("Ab-1.c");
    QTest::newRow("code 39") << barcode(BarcodeKind::Code39, "AB-12") << "CODE-39" << QByteArray("AB-12");
    // The length is given explicitly: 6 command bytes and 12 digits make 18, and the preview must
    // add the check digit 6 that ZBar reads back.
    QTest::newRow("EAN-13 from 12 digits") << QByteArray("\x1B\x40\x1Dk\x43\x0C"
                                                         "750111620692",
                                                         18)
                                           << "EAN-13" << QByteArray("7501116206926");
    // 5 command bytes, 13 digits and the closing zero byte make 19; the explicit length keeps that
    // zero byte, which would otherwise end the string.
    QTest::newRow("EAN-13 function A") << QByteArray("\x1B\x40\x1Dk\x02"
                                                     "7501116206926\x00",
                                                     19)
                                       << "EAN-13" << QByteArray("7501116206926");
    // 6 command bytes and 7 digits make 13; ZBar reports the eighth, check digit 4, that the
    // preview must draw.
    QTest::newRow("EAN-8") << QByteArray("\x1B\x40\x1Dk\x44\x07"
                                         "9638507",
                                         13)
                           << "EAN-8" << QByteArray("96385074");
}

void TstTicketPreview::barcodesReadBack()
{
    QFETCH(QByteArray, job);
    QFETCH(QString, type);
    QFETCH(QByteArray, data);
    const QList<Symbol> symbols = decode(renderTicketPreview(job, 80));
    // Exactly one symbol must be found, so a duplicate or a stray second symbol fails the row.
    QCOMPARE(symbols.size(), 1);
    QCOMPARE(symbols.first().type, type);
    QCOMPARE(symbols.first().data, data);
}

void TstTicketPreview::code128WithoutCodeSetPrintsNothing()
{
    // The bytes as they were before the code set was sent: printers draw nothing.
    const QByteArray job = QByteArray("\x1B\x40\x1DH\x02\x1Dw\x02\x1Dh\x32\x1Dk\x49\x05"
                                      "12345\x00",
                                      20);
    const QImage image = renderTicketPreview(job, 80);
    QVERIFY(decode(image).isEmpty());
    // Both checks are needed: no symbol could still leave broken bars drawn, and a null ink box
    // shows that nothing at all was drawn.
    QVERIFY(inkBox(image).isNull());
    // A wrong EAN check digit is refused the same way.
    QVERIFY(inkBox(renderTicketPreview(QByteArray("\x1B\x40\x1Dk\x43\x0D"
                                                  "7501116206925",
                                                  19),
                                       80))
                .isNull());
}

void TstTicketPreview::qrReadsBack_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("short") << QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx");
    // The longer row holds far more bytes than the short one, so the preview must draw a larger QR
    // version.
    QTest::newRow("300 bytes") << QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=")
            + QString(234, QLatin1Char('7'));
}

void TstTicketPreview::qrReadsBack()
{
    QFETCH(QString, data);
    const QByteArray job = escpos([&](TicketJob& j) {
        j.AlinearTexto(Centre);
        j.ImprimirQR(0, data);
    });
    const QList<Symbol> symbols = decode(renderTicketPreview(job, 80));
    QCOMPARE(symbols.size(), 1);
    QCOMPARE(symbols.first().type, QStringLiteral("QR-Code"));
    // The data is compared as UTF-8, the encoding in which the symbol's bytes are expected.
    QCOMPARE(symbols.first().data, data.toUtf8());
}

void TstTicketPreview::layoutsReadBack()
{
    const QList<Symbol> order = decode(renderTicketPreview(caseJob(QStringLiteral("order_escpos")), 80));
    QCOMPARE(order.size(), 1);
    QCOMPARE(order.first().type, QStringLiteral("CODE-93"));
    QCOMPARE(order.first().data, QByteArray("10482"));

    QFile f(QStringLiteral(KORVEL_TEST_DATA "/cases/cfdi_invoice_escpos.json"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The expected QR text is read from the case file itself, so the check follows any change to
    // QRCodeMin in that file.
    const QByteArray qr =
        QJsonDocument::fromJson(f.readAll()).object().value("cfdi").toObject().value("QRCodeMin").toString().toUtf8();
    const QList<Symbol> invoice = decode(renderTicketPreview(caseJob(QStringLiteral("cfdi_invoice_escpos")), 80));
    QCOMPARE(invoice.size(), 2);
    QStringList types;
    for (const Symbol& s : invoice) {
        types << s.type;
        if (s.type == u"QR-Code")
            QCOMPARE(s.data, qr);
        else
            QCOMPARE(s.data, QByteArray("10482"));
    }
    // Sorting makes the comparison independent of the order in which ZBar reports the symbols.
    types.sort();
    QCOMPARE(types, (QStringList{"CODE-93", "QR-Code"}));

    // The label of the default template: its Code 128 barcode.
    const QList<Symbol> label = decode(renderTicketPreview(caseJob(QStringLiteral("label_test_escpos")), 58));
    QCOMPARE(label.size(), 1);
    QCOMPARE(label.first().data, QByteArray("7501116206926"));
}

void TstTicketPreview::paperAndFeeds()
{
    // Eight dots per millimetre: 80 mm gives 640 dots and 58 mm gives 464; an empty job still has
    // height 32, the margins alone.
    QCOMPARE(renderTicketPreview({}, 80).width(), 640);
    QCOMPARE(renderTicketPreview({}, 58).width(), 464);
    QCOMPARE(renderTicketPreview({}, 80).height(), 32);
    // Three lines at 48 dots, then a feed of 2 lines: 5 x 48 dots between the margins.
    const QByteArray job("\x1B\x40\x1B\x33\x30"
                         "A\nB\nC\n\x1B\x64\x02",
                         14);
    // 0x30 is 48 dots, the spacing set by "\x1B\x33\x30"; the 14 bytes include the two-line feed
    // at the end.
    QCOMPARE(renderTicketPreview(job, 80).height(), 32 + 5 * 48);
    // A line taller than the spacing takes its own height (double height 48 > 30).
    QCOMPARE(renderTicketPreview(QByteArray("\x1B\x40\x1D!\x01X\n", 7), 80).height(), 32 + 48);
}

void TstTicketPreview::alignmentAndSizes()
{
    // box prints one line through ImprimirLinea with the given size and alignment, and returns
    // where its ink lands on 80 mm paper.
    auto box = [](int alignment, int size, const char* text) {
        const QByteArray job =
            escpos([&](TicketJob& j) { j.ImprimirLinea(QString::fromLatin1(text), size, false, alignment); });
        return inkBox(renderTicketPreview(job, 80));
    };
    const QRect left = box(Left, Normal, "MMMM");
    const QRect centre = box(Centre, Normal, "MMMM");
    const QRect right = box(Right, Normal, "MMMM");
    // The printable area starts at x = 32 and is 576 dots wide, so 32 + 576 + 32 = 640; 12 dots of
    // tolerance allow for glyph side bearings.
    QVERIFY(left.left() < 32 + 12);
    // 320 is the middle of the 640-dot image; the centred text may be off by at most 6 dots.
    QVERIFY(qAbs(centre.center().x() - 320) <= 6);
    QVERIFY(right.right() > 32 + 576 - 12);
    // Centring must move the text without changing its width.
    QCOMPARE(centre.width(), left.width());

    // Font B is narrower, double height taller, the total size twice as wide.
    const QRect small = box(Left, Small, "MMMM");
    const QRect large = box(Left, Large, "MMMM");
    QVERIFY(small.width() < left.width());
    // Double height must give more than one and a half times the normal ink height.
    QVERIFY(large.height() > left.height() * 3 / 2);
    const QRect total =
        inkBox(renderTicketPreview(escpos([](TicketJob& j) { j.ImprimirTotal(QStringLiteral("MMMM"), 17); }), 80));
    QVERIFY(total.width() > left.width() * 3 / 2);
}

void TstTicketPreview::wrapsLongLines()
{
    // 60 characters of font A on 80 mm paper: 48 on the first line, 12 on the next.
    const QByteArray job = QByteArray("\x1B\x40\x1B\x33\x1E", 5) + QByteArray(60, 'W') + "\n";
    const QImage image = renderTicketPreview(job, 80);
    QCOMPARE(image.height(), 32 + 2 * 30);
    const QRect ink = inkBox(image);
    // More than 560 of the 576 printable dots shows that the first line is filled to the right
    // margin before it wraps.
    QVERIFY(ink.width() > 560);
}

void TstTicketPreview::anyBytesGiveABoundedImage()
{
    // A fixed seed makes every run produce the same bytes, so a failing round can be repeated.
    QRandomGenerator random(20240514);
    for (int round = 0; round < 8; ++round) {
        QByteArray job(64 * 1024, Qt::Uninitialized);
        for (char& c : job)
            c = char(random.bounded(256));
        // Odd rounds render on 58 mm paper and even rounds on 80 mm.
        const QImage image = renderTicketPreview(job, round % 2 ? 58 : 80);
        QVERIFY(!image.isNull());
        QVERIFY(image.height() <= kMaxPreviewHeight);
    }
    // Endless feeds stop at the height limit.
    QByteArray feeds("\x1B\x40", 2);
    // 5000 feeds of 255 lines each ask for 1,275,000 lines, so the height limit must stop the
    // image from growing.
    for (int i = 0; i < 5000; ++i)
        feeds += QByteArray("\x1B\x64\xFF", 3);
    QVERIFY(renderTicketPreview(feeds, 80).height() <= kMaxPreviewHeight);
    // Commands cut short at the end of the job.
    for (const char* tail : {"\x1D(k\xFF\xFF", "\x1Dk\x49\xFF", "\x1B", "\x1D", "\x1Dv0\x00\xFF\xFF\xFF\xFF"})
        QVERIFY(!renderTicketPreview(QByteArray(tail), 80).isNull());
}

QTEST_MAIN(TstTicketPreview)
#include "tst_ticketpreview.moc"
