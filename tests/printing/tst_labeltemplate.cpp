// The label template interpreter: token matching by containment in the
// table's order, literal lines, the default template byte by byte, prices in
// the device's number format, and the two command sets labels print in.

#include "GoldenBytes.h"

#include "printing/commands/LabelTemplate.h"

#include "shell/settings/Settings.h"

#include <QTest>

using namespace korvel::printing;
using golden::hex;

class TstLabelTemplate : public QObject {
    Q_OBJECT

private slots:
    void defaultTemplateEscPos();
    void line_data();
    void line();
    void cpclLabel();
    void prices_data();
    void prices();
    void lineBreaks();
    void beginSelectsCodePageAgain();
    void tokenLists();
};

namespace {

// Fixed label input; its number, barcode, price 628.89, unit and name are what the expected bytes
// contain.
const LabelData kData{QStringLiteral("73832"), QStringLiteral("7501116206926"), 628.89, QStringLiteral("Pieza"),
                      QStringLiteral("ACEITE")};
const QLocale kMexico(QLocale::Spanish, QLocale::Mexico);

// Renders a template through a fresh printer module with the given command set and returns the job
// bytes. Each ESC/POS result begins with the job start and label spacing, which the rows add as a
// prefix.
QByteArray runTemplate(const QString& text, CommandSet set = CommandSet::EscPos, const LabelData& data = kData,
                       const QLocale& locale = kMexico)
{
    PrinterModule m;
    m.ComandoImpresora = set;
    TicketJob job(m);
    ImprimirPlantilla(job, text, data, locale);
    return job.job().bytes;
}

} // namespace

void TstLabelTemplate::defaultTemplateEscPos()
{
    const QByteArray expected = hex("1B 40 1B 33 35")              // job start, label line spacing
        + hex("1B 61 31") + hex("1B 45 01") + "ACEITE" + hex("0A") // [CENTER] [BOLD] [NAME] [PRINT]
        + hex("1D 21 22") + "628.89"                               // [FONTBIG] [PRICE]
        + hex("1B 21 01") + " X Pieza"                             // [FONTSMALL] [XUnidad]
        + hex("1D 21 00") + hex("1B 61 31")                        // [FONTRESET] [CENTER]
        + hex("1D 48 00 1D 77 02 1D 68 32 1D 6B 49 0F") + "{B7501116206926" + hex("00") // [BARCODE]
        + hex("1B 21 01") + "7501116206926  -  73832"                         // [FONTSMALL] [TEXTBARCODENUMBER]
        + hex("1B 64 01")                                                     // [LINESPACE]
        + hex("1B 21 02 1B 45 01 1B 61 31") + QByteArray(48, '-') + hex("0A") // [PrintLine]
        + hex("1B 64 01 1B 64 01");                                           // [LINESPACE] [LINESPACE]
    QCOMPARE(runTemplate(PlantillaBC()), expected);
    // The same text the settings keep as the default of "Codigo".
    QCOMPARE(PlantillaBC(), QString(korvel::Settings::DefaultCodigo));
    // Line count of the default template, so a change to it also shows here.
    QCOMPARE(templateLines(PlantillaBC()).size(), 17);
}

void TstLabelTemplate::line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("expected");

    // A line holding a token sends only that token's output, so the words around it vanish.
    // Matching ignores case, as price, number and BarcodeH80 show.
    QTest::newRow("a word before a token is lost") << QStringLiteral("Precio: [price]") << QByteArray("628.89");
    // Both tokens are on the line, but only the one earlier in the matching table, BOLD, is sent.
    QTest::newRow("first token in table order decides") << QStringLiteral("[BOLD] [NAME]") << hex("1B 45 01");
    QTest::newRow("literal line keeps its spaces") << QStringLiteral("  Oferta  ") << QByteArray("  Oferta  ");
    QTest::newRow("empty line sends nothing") << QString() << QByteArray();
    QTest::newRow("blank line is literal") << QStringLiteral("   ") << QByteArray("   ");
    QTest::newRow("misspelled token is text") << QStringLiteral("[PRICE") << QByteArray("[PRICE");
    // The two lines join with no line feed between them; only tokens such as PRINT or LINESPACE
    // send one.
    QTest::newRow("price then unit on one line")
        << QStringLiteral("[PRICE]\n[XUNIDAD]") << QByteArray("628.89 X Pieza");
    QTest::newRow("dollar price") << QStringLiteral("[$PRICE]") << QByteArray("$ 628.89");
    QTest::newRow("unit") << QStringLiteral("[UNIDAD]") << QByteArray("Pieza");
    QTest::newRow("number") << QStringLiteral(" [number] ") << QByteArray("73832");
    QTest::newRow("barcode text") << QStringLiteral("[TEXTBARCODE]") << QByteArray("7501116206926");
    // BARCODEH60 also contains BARCODE, yet the byte after 1D 68 follows the suffix: 3C is 60, 50
    // is 80 and 64 is 100, against 32, which is 50, for plain BARCODE.
    QTest::newRow("H60 is not taken for BARCODE")
        << QStringLiteral("[BARCODEH60]")
        << hex("1D 48 00 1D 77 02 1D 68 3C 1D 6B 49 0F") + "{B7501116206926" + hex("00");
    QTest::newRow("H80") << QStringLiteral("[BarcodeH80]")
                         << hex("1D 48 00 1D 77 02 1D 68 50 1D 6B 49 0F") + "{B7501116206926" + hex("00");
    QTest::newRow("H100") << QStringLiteral("[BARCODEH100]")
                          << hex("1D 48 00 1D 77 02 1D 68 64 1D 6B 49 0F") + "{B7501116206926" + hex("00");
    // The byte after 1D 6B 49 is the data length: 07 is 2 for {B plus 5 digits, and 0F is 2 plus
    // 13 for the full barcode.
    QTest::newRow("barcode of the number")
        << QStringLiteral("[BARCODENUMBER]") << hex("1D 48 00 1D 77 02 1D 68 32 1D 6B 49 07") + "{B73832" + hex("00");
    QTest::newRow("begin") << QStringLiteral("[BEGIN]") << hex("1B 40");
    QTest::newRow("left") << QStringLiteral("[LEFT]") << hex("1B 61 30");
    QTest::newRow("right") << QStringLiteral("[RIGHT]") << hex("1B 61 32");
    QTest::newRow("font normal") << QStringLiteral("[FONTNORMAL]") << hex("1B 21 02");
    QTest::newRow("font large") << QStringLiteral("[FONTLARGE]") << hex("1D 21 01");
    QTest::newRow("font extra big") << QStringLiteral("[FONTEXTRABIG]") << hex("1D 21 33");
    QTest::newRow("normal weight") << QStringLiteral("[NORMAL]") << hex("1B 45 00");
    // Literal text has accents folded to plain ASCII.
    QTest::newRow("accents folded in literal text") << QStringLiteral("Año") << QByteArray("Ano");
}

void TstLabelTemplate::line()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, expected);
    QCOMPARE(runTemplate(line), hex("1B 40 1B 33 35") + expected);
}

void TstLabelTemplate::cpclLabel()
{
    // CPCL: its own job start and end, no label spacing, ASCII literal text,
    // the formatting tokens still send their ESC/POS bytes, and a command
    // after them starts its own line.
    const QByteArray bytes =
        runTemplate(QStringLiteral("[CENTER]\n¿Año?\n[NAME]\n[FONTBIG]\n[BARCODE]"), CommandSet::Cpcl);
    // Literal text and field values run together with no separator; only the CPCL commands bring
    // CR LF.
    QCOMPARE(bytes,
             QByteArray("! U1 JOURNAL\r\n") + hex("1B 61 31") + "?Ano?" + "ACEITE" + hex("1D 21 22")
                 + "\r\n! U1 CENTER\r\n! U1 SETLF 50\r\n! U1 B 128 1 2 50 0 0 7501116206926\r\n\r\n"
                 + "! U1 END-PAGE\r\n");
}

void TstLabelTemplate::prices_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("dollar");

    // The grouping and decimal separators come from the locale, and the dollar sign goes after a
    // minus sign.
    QTest::newRow("thousands es_MX") << 1234.5 << "es_MX" << QByteArray("1,234.50") << QByteArray("$ 1,234.50");
    QTest::newRow("thousands de_DE") << 1234.5 << "de_DE" << QByteArray("1.234,50") << QByteArray("$ 1.234,50");
    QTest::newRow("zero") << 0.0 << "es_MX" << QByteArray("0.00") << QByteArray("$ 0.00");
    QTest::newRow("negative sign before the dollar") << -5.0 << "es_MX" << QByteArray("-5.00") << QByteArray("-$ 5.00");
}

void TstLabelTemplate::prices()
{
    QFETCH(double, price);
    QFETCH(QString, locale);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, dollar);
    LabelData data = kData;
    data.price = price;
    const QByteArray prefix = hex("1B 40 1B 33 35");
    QCOMPARE(runTemplate(QStringLiteral("[PRICE]"), CommandSet::EscPos, data, QLocale(locale)), prefix + plain);
    QCOMPARE(runTemplate(QStringLiteral("[$PRICE]"), CommandSet::EscPos, data, QLocale(locale)), prefix + dollar);
}

void TstLabelTemplate::lineBreaks()
{
    // CR LF, a lone CR and LF all split lines. A trailing break adds no empty line, but an inner
    // empty line is kept.
    QCOMPARE(templateLines(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(templateLines(QStringLiteral("a\n\nb\n")), (QStringList{"a", "", "b"}));
    QCOMPARE(runTemplate(QStringLiteral("[NUMBER]\r\n[UNIDAD]\r[NAME]\n")), hex("1B 40 1B 33 35") + "73832PiezaACEITE");
}

void TstLabelTemplate::beginSelectsCodePageAgain()
{
    PrinterModule m;
    m.codePage = CodePage::Cp850;
    TicketJob job(m);
    ImprimirPlantilla(job, QStringLiteral("[BEGIN]\nÁ"), kData, kMexico);
    // With CP850 set, each ESC @ is followed by ESC t 02, including the one [BEGIN] sends. Á then
    // goes out as a single code-page byte instead of being folded.
    QCOMPARE(job.job().bytes, hex("1B 40 1B 74 02 1B 33 35 1B 40 1B 74 02 B5"));
}

void TstLabelTemplate::tokenLists()
{
    const QStringList picker = templateTokens();
    const QStringList matching = templateTokensInMatchingOrder();
    // Both lists hold the same 28 tokens. Only the last four differ in order: the matching order
    // puts the two unit tokens ahead of the two prices.
    QCOMPARE(picker.size(), 28);
    QCOMPARE(matching.size(), 28);
    QCOMPARE(picker.first(), QStringLiteral("[BEGIN]"));
    QCOMPARE(picker.last(), QStringLiteral("[XUNIDAD]"));
    // Same tokens; the units are matched before the prices.
    QStringList a = picker, b = matching;
    a.sort();
    b.sort();
    QCOMPARE(a, b);
    QCOMPARE(matching.mid(24), (QStringList{"[UNIDAD]", "[XUNIDAD]", "[PRICE]", "[$PRICE]"}));
    QCOMPARE(matching.mid(0, 24), picker.mid(0, 24));
}

QTEST_GUILESS_MAIN(TstLabelTemplate)
#include "tst_labeltemplate.moc"
