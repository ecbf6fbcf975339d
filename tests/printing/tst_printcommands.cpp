// The print primitives byte by byte in the three command sets, the two
// ESC/POS details printers insist on (Code 128 code set, QR and barcode lengths counted in bytes),
// the code pages, and the texts of the two-column and alignment helpers.

#include "GoldenBytes.h"

#include "printing/commands/TextEncoding.h"
#include "printing/commands/TicketJob.h"

#include <QTest>

#include <functional>

using namespace korvel::printing;
using golden::hex;

using Build = std::function<void(TicketJob&)>;
// Lets a std::function that drives a TicketJob travel through a QTest data column, so each row
// supplies the calls that produce its bytes. The two enum declarations below do the same for the
// set and the code page.
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(CommandSet)
Q_DECLARE_METATYPE(CodePage)

class TstPrintCommands : public QObject {
    Q_OBJECT

private slots:
    void primitive_data();
    void primitive();
    void jobStartResetsWidthsUnlessCustom_data();
    void jobStartResetsWidthsUnlessCustom();
    void slcsPosition_data();
    void slcsPosition();
    void qrLengthCountsBytes_data();
    void qrLengthCountsBytes();
    void codePages_data();
    void codePages();
    void DosColumnas_data();
    void DosColumnas();
    void RellenarAlineacion_data();
    void RellenarAlineacion();
    void QuitarAcentos_data();
    void QuitarAcentos();
    void widthsStayInRange();
};

namespace {

// Runs one row's calls on a fresh module that has the command set's default widths, and returns
// only the bytes those calls appended. The job changes the module it was given, so state such as
// PosicionY is copied out only after build has run.
QByteArray run(CommandSet set, const Build& build, PrinterModule* out = nullptr)
{
    PrinterModule m;
    m.ComandoImpresora = set;
    m.setWidths(AnchosPorDefecto(set));
    // 49 is 0x31, the byte the line-spacing rows expect after 1B 33.
    m.LineSp = 49;
    TicketJob job(m);
    build(job);
    if (out)
        *out = m;
    return job.job().bytes;
}

QByteArray spaces(int n)
{
    return QByteArray(n, ' ');
}

} // namespace

void TstPrintCommands::primitive_data()
{
    QTest::addColumn<CommandSet>("set");
    QTest::addColumn<Build>("build");
    QTest::addColumn<QByteArray>("expected");

    // Short aliases keep each row on one line. Across the rows Small, Normal and Large select 1B
    // 21 01, 1B 21 02 and 1D 21 01, bold is 1B 45 01 or 00, and Left, Centre, Right become 1B 61
    // 30, 31, 32.
    const auto E = CommandSet::EscPos;
    const auto C = CommandSet::Cpcl;
    const auto S = CommandSet::Slcs;

    // ESC/POS
    QTest::newRow("escpos job start") << E << Build([](TicketJob& j) { j.IniciarTrabajo(); }) << hex("1B 40");
    // Ending an ESC/POS job adds no bytes, unlike CPCL and SLCS below.
    QTest::newRow("escpos job end sends nothing")
        << E << Build([](TicketJob& j) { j.TerminarTrabajo(); }) << QByteArray();
    QTest::newRow("escpos line spacing is LineSp")
        << E << Build([](TicketJob& j) { j.FijarEspacioLinea(); }) << hex("1B 33 31");
    QTest::newRow("escpos align left") << E << Build([](TicketJob& j) { j.AlinearTexto(Left); }) << hex("1B 61 30");
    QTest::newRow("escpos align centre") << E << Build([](TicketJob& j) { j.AlinearTexto(Centre); }) << hex("1B 61 31");
    QTest::newRow("escpos align right") << E << Build([](TicketJob& j) { j.AlinearTexto(Right); }) << hex("1B 61 32");
    QTest::newRow("escpos new line") << E << Build([](TicketJob& j) { j.NuevaLinea(); }) << hex("0A");
    // Printing the buffer is the same single line feed as NuevaLinea in ESC/POS.
    QTest::newRow("escpos print buffer") << E << Build([](TicketJob& j) { j.ImprimirBuffer(); }) << hex("0A");
    // The feed count travels as one byte, so 4 gives 04. widthsStayInRange shows 1000 capped at
    // FF.
    QTest::newRow("escpos feed 4") << E << Build([](TicketJob& j) { j.AvanzarLineas(4); }) << hex("1B 64 04");
    // ImprimirTexto folds á, ñ and ú to plain letters. Unlike ImprimirLinea, it ends without a
    // line feed.
    QTest::newRow("escpos small bold centre, folded")
        << E << Build([](TicketJob& j) { j.ImprimirTexto(QStringLiteral("Año Ñandú"), Small, true, Centre); })
        << hex("1B 21 01 1B 45 01 1B 61 31") + "Ano Nandu";
    QTest::newRow("escpos normal plain left")
        << E << Build([](TicketJob& j) { j.ImprimirTexto(QStringLiteral("x"), Normal, false, Left); })
        << hex("1B 21 02 1B 45 00 1B 61 30") + "x";
    QTest::newRow("escpos large right line")
        << E << Build([](TicketJob& j) { j.ImprimirLinea(QStringLiteral("TOTAL"), Large, true, Right); })
        << hex("1D 21 01 1B 45 01 1B 61 32") + "TOTAL" + hex("0A");
    // TextoSimple folds only the accented vowels and ñ: é becomes e, while ¿, ü and ° are sent as
    // their UTF-8 bytes.
    QTest::newRow("escpos simple text keeps other marks in UTF-8")
        << E << Build([](TicketJob& j) { j.TextoSimple(QStringLiteral("¿Qué ü°?")); })
        << QByteArray("\xC2\xBFQue \xC3\xBC\xC2\xB0?");
    // ESC and the newline are each replaced by a space, so text can neither start a printer
    // command nor break the line.
    QTest::newRow("escpos control characters are not sent")
        << E << Build([](TicketJob& j) { j.TextoSimple(QStringLiteral("a\x1B@b\nc")); }) << QByteArray("a @b c");
    // The rule is bold, centred, Normal size and as long as the normal width from
    // AnchosPorDefecto, which is 48 for ESC/POS.
    QTest::newRow("escpos dash rule is 48 wide") << E << Build([](TicketJob& j) { j.LineaGuiones(); })
                                                 << hex("1B 21 02 1B 45 01 1B 61 31") + QByteArray(48, '-') + hex("0A");
    // One line of X per size at that size's width: 64 small, 48 normal and 25 large.
    QTest::newRow("escpos width test") << E << Build([](TicketJob& j) { j.PruebaAnchos(); })
                                       << hex("1B 21 01 1B 45 01 1B 61 31") + QByteArray(64, 'X') + hex("0A")
            + hex("1B 21 02 1B 45 01 1B 61 31") + QByteArray(48, 'X') + hex("0A") + hex("1D 21 01 1B 45 01 1B 61 31")
            + QByteArray(25, 'X') + hex("0A");
    // Unlike the other text calls, the total keeps Ñ as C3 91. The size 17 shows up as 0x11 after
    // 1D 21, and 1D 21 00 follows the text.
    QTest::newRow("escpos total is not folded")
        << E << Build([](TicketJob& j) { j.ImprimirTotal(QStringLiteral("1,234.50 Ñ"), 17); })
        << hex("1D 21 11") + QByteArray("1,234.50 \xC3\x91") + hex("1D 21 00");
    QTest::newRow("escpos spacer sends nothing") << E << Build([](TicketJob& j) { j.Espaciador(); }) << QByteArray();
    // Height 50 becomes 0x32, and the length byte 05 counts the five digits of 10482. A 00 follows
    // the data.
    QTest::newRow("escpos code 93 with hri and module") << E << Build([](TicketJob& j) {
        j.ImprimirCodigoBarras(2, 2, 50, BarcodeKind::Code93, QStringLiteral("10482"));
    }) << hex("1D 48 02 1D 77 02 1D 68 32 1D 6B 48 05") + "10482" + hex("00");
    // With both of the first two arguments at -1, neither 1D 48 nor 1D 77 is sent; only height 80
    // (0x50) and the data go out.
    QTest::newRow("escpos barcode without hri and module") << E << Build([](TicketJob& j) {
        j.ImprimirCodigoBarras(-1, -1, 80, BarcodeKind::Code39, QStringLiteral("AB-1"));
    }) << hex("1D 68 50 1D 6B 45 04") + "AB-1" + hex("00");
    // With only the first argument at -1, both settings are still sent and that one goes out as 0.
    QTest::newRow("escpos barcode with only hri -1: both sent, hri out of range as 0")
        << E << Build([](TicketJob& j) { j.ImprimirCodigoBarras(-1, 2, 50, BarcodeKind::Code93, QStringLiteral("1")); })
        << hex("1D 48 00 1D 77 02 1D 68 32 1D 6B 48 01") + "1" + hex("00");
    // Code 128 starts with the code set B selector, counted in the length.
    QTest::newRow("escpos code 128 with {B") << E << Build([](TicketJob& j) {
        // Length 0x0F is 15: the two selector bytes {B plus the 13 digits.
        j.ImprimirCodigoBarras(0, 2, 50, BarcodeKind::Code128, QStringLiteral("7501116206926"));
    }) << hex("1D 48 00 1D 77 02 1D 68 32 1D 6B 49 0F") + "{B7501116206926" + hex("00");
    // A brace in the data is doubled, so A{1 becomes {BA{{1, which is six bytes with length 06.
    QTest::newRow("escpos code 128 brace doubled") << E << Build([](TicketJob& j) {
        j.ImprimirCodigoBarras(0, 2, 50, BarcodeKind::Code128, QStringLiteral("A{1"));
    }) << hex("1D 48 00 1D 77 02 1D 68 32 1D 6B 49 06") + "{BA{{1" + hex("00");
    // ñ is two UTF-8 bytes, so ñ1 has length 03, not 2.
    QTest::newRow("escpos barcode length counts bytes")
        << E << Build([](TicketJob& j) { j.ImprimirCodigoBarras(0, 2, 50, BarcodeKind::Code93, QStringLiteral("ñ1")); })
        << hex("1D 48 00 1D 77 02 1D 68 32 1D 6B 48 03")
            + "\xC3\xB1"
              "1"
            + hex("00");
    // 300 bytes do not fit the single length byte, so no bytes at all are emitted for the barcode.
    QTest::newRow("escpos barcode longer than a length byte is left out") << E << Build([](TicketJob& j) {
        j.ImprimirCodigoBarras(0, 2, 50, BarcodeKind::Code93, QString(300, QLatin1Char('1')));
    }) << QByteArray();
    // Leading and trailing whitespace, the newline included, is trimmed, leaving abc. The store
    // block's length 06 00 is the 3 data bytes plus 3, and the final 0A follows the print command.
    QTest::newRow("escpos qr, data trimmed")
        << E << Build([](TicketJob& j) { j.ImprimirQR(0, QStringLiteral("  abc \n")); })
        << hex("1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 05 1D 28 6B 03 00 31 45 31 1D 28 6B 06 00 31 50 30")
            + "abc" + hex("1D 28 6B 03 00 31 51 30 0A");

    // CPCL
    QTest::newRow("cpcl job start") << C << Build([](TicketJob& j) { j.IniciarTrabajo(); })
                                    << QByteArray("! U1 JOURNAL\r\n");
    QTest::newRow("cpcl job end") << C << Build([](TicketJob& j) { j.TerminarTrabajo(); })
                                  << QByteArray("! U1 END-PAGE\r\n");
    // Only Espaciador produces bytes here: a Small line of two spaces, padded with 46 spaces to
    // the 48-wide small line and ended with CR LF.
    QTest::newRow("cpcl sends no spacing, alignment or buffer print") << C << Build([](TicketJob& j) {
        j.FijarEspacioLinea();
        j.AlinearTexto(Right);
        j.ImprimirBuffer();
        j.Espaciador();
    }) << QByteArray("! U1 SETBOLD 0\r\n! U1 SETLP 7 0 13\r\n! U1 SETLF 6\r\n") + spaces(46) + "  \r\n";
    // NuevaLinea and each fed line give one CR LF apiece, three in all.
    QTest::newRow("cpcl new line and feeds") << C << Build([](TicketJob& j) {
        j.NuevaLinea();
        j.AvanzarLineas(2);
    }) << QByteArray("\r\n\r\n\r\n");
    // CPCL gets no alignment command, so centring is done with spaces: (48 - 3) / 2 = 22 spaces
    // before the folded Ano.
    QTest::newRow("cpcl normal bold centre")
        << C << Build([](TicketJob& j) { j.ImprimirTexto(QStringLiteral("Año"), Normal, true, Centre); })
        << QByteArray("! U1 SETBOLD 2\r\n! U1 SETLP 5 0 13\r\n! U1 SETLF 12\r\n") + spaces(22) + "Ano";
    // Right alignment pads to the small width: 48 - 2 = 46 spaces.
    QTest::newRow("cpcl small right") << C << Build([](TicketJob& j) {
        j.ImprimirTexto(QStringLiteral("ab"), Small, false, Right);
    }) << QByteArray("! U1 SETBOLD 0\r\n! U1 SETLP 7 0 13\r\n! U1 SETLF 6\r\n") + spaces(46) + "ab";
    // ImprimirLinea adds the CR LF that ImprimirTexto leaves out.
    QTest::newRow("cpcl large line") << C << Build([](TicketJob& j) {
        j.ImprimirLinea(QStringLiteral("T"), Large, false, Left);
    }) << QByteArray("! U1 SETBOLD 0\r\n! U1 SETLP 4 1 30\r\n! U1 SETLF 28\r\nT\r\n");
    // 30 characters exceed the large width of 25, so no padding is added and nothing is cut.
    QTest::newRow("cpcl text wider than the line is not padded")
        << C << Build([](TicketJob& j) { j.ImprimirTexto(QString(30, QLatin1Char('z')), Large, false, Centre); })
        << QByteArray("! U1 SETBOLD 0\r\n! U1 SETLP 4 1 30\r\n! U1 SETLF 28\r\n") + QByteArray(30, 'z');
    // In CPCL the simple text is plain ASCII: accents fold and ¿ becomes ?.
    QTest::newRow("cpcl simple text is ASCII")
        << C << Build([](TicketJob& j) { j.TextoSimple(QStringLiteral("¿Año?")); }) << QByteArray("?Ano?");
    // A leading space keeps text that starts with ! from being read as a CPCL command line.
    QTest::newRow("cpcl text never starts a command")
        << C << Build([](TicketJob& j) { j.TextoSimple(QStringLiteral("! U1 BEEP 1")); }) << QByteArray(" ! U1 BEEP 1");
    // The rule sends SETLF 24 before the bold Normal style lines.
    QTest::newRow("cpcl dash rule") << C << Build([](TicketJob& j) { j.LineaGuiones(); })
                                    << QByteArray(
                                           "! U1 SETLF 24\r\n! U1 SETBOLD 2\r\n! U1 SETLP 5 0 13\r\n! U1 SETLF 12\r\n")
            + QByteArray(48, '-') + "\r\n";
    // Each size's line gets the same SETLF 24 prefix. The widths here are 48, 48 and 25.
    QTest::newRow("cpcl width test") << C << Build([](TicketJob& j) { j.PruebaAnchos(); })
                                     << QByteArray(
                                            "! U1 SETLF 24\r\n! U1 SETBOLD 2\r\n! U1 SETLP 7 0 13\r\n! U1 SETLF 6\r\n")
            + QByteArray(48, 'X') + "\r\n" + "! U1 SETLF 24\r\n! U1 SETBOLD 2\r\n! U1 SETLP 5 0 13\r\n! U1 SETLF 12\r\n"
            + QByteArray(48, 'X') + "\r\n" + "! U1 SETLF 24\r\n! U1 SETBOLD 2\r\n! U1 SETLP 4 1 30\r\n! U1 SETLF 28\r\n"
            + QByteArray(25, 'X') + "\r\n";
    // Centred by padding: (25 - 8) / 2 = 8 spaces before the eight characters.
    QTest::newRow("cpcl total is a large bold centred line")
        << C << Build([](TicketJob& j) { j.ImprimirTotal(QStringLiteral("1,300.00"), 17); })
        << QByteArray("! U1 SETBOLD 2\r\n! U1 SETLP 4 1 30\r\n! U1 SETLF 28\r\n") + spaces(8) + "1,300.00\r\n";
    // Text left without a line end is closed with CR LF before the next command, so the total's
    // style lines and the QR block each start a fresh line. Here 9.00 gets (25 - 4) / 2 = 10
    // spaces.
    QTest::newRow("cpcl command after unfinished text starts its own line")
        << C << Build([](TicketJob& j) {
               j.TextoSimple(QStringLiteral("Total: "));
               j.ImprimirTotal(QStringLiteral("9.00"), 17);
               j.TextoSimple(QStringLiteral("x"));
               j.ImprimirQR(0, QStringLiteral("q"));
           })
        << QByteArray("Total: \r\n! U1 SETBOLD 2\r\n! U1 SETLP 4 1 30\r\n! U1 SETLF 28\r\n") + spaces(10) + "9.00\r\n"
            + "x\r\n! U1 CENTER\r\n! 0 200 200 400 1\r\nB QR 10 100 M 2 U 6\r\nMA,q\r\nENDQR\r\nFORM\r\nPRINT\r\n";
    // The height 50 is used both in SETLF and in the B command, and an empty CR LF line follows.
    QTest::newRow("cpcl code 93") << C << Build([](TicketJob& j) {
        j.ImprimirCodigoBarras(2, 2, 50, BarcodeKind::Code93, QStringLiteral("123"));
    }) << QByteArray("! U1 CENTER\r\n! U1 SETLF 50\r\n! U1 B 93 1 2 50 0 0 123\r\n\r\n");
    // Unlike ESC/POS, the CPCL data carries no {B selector.
    QTest::newRow("cpcl code 128 has no selector") << C << Build([](TicketJob& j) {
        j.ImprimirCodigoBarras(0, 2, 60, BarcodeKind::Code128, QStringLiteral("75"));
    }) << QByteArray("! U1 CENTER\r\n! U1 SETLF 60\r\n! U1 B 128 1 2 60 0 0 75\r\n\r\n");
    QTest::newRow("cpcl code 39") << C << Build([](TicketJob& j) {
        j.ImprimirCodigoBarras(0, 2, 50, BarcodeKind::Code39, QStringLiteral("A"));
    }) << QByteArray("! U1 CENTER\r\n! U1 SETLF 50\r\n! U1 B 39 1 2 50 0 0 A\r\n\r\n");
    // A QR size of 0 is sent as 6.
    QTest::newRow("cpcl qr size 0 is 6") << C << Build([](TicketJob& j) {
        j.ImprimirQR(0, QStringLiteral("abc"));
    }) << QByteArray("! U1 CENTER\r\n! 0 200 200 400 1\r\nB QR 10 100 M 2 U 6\r\nMA,abc\r\nENDQR\r\nFORM\r\nPRINT\r\n");
    // 40 is also sent as 6, while 32 in the next row is kept.
    QTest::newRow("cpcl qr size 40 is 6") << C << Build([](TicketJob& j) {
        j.ImprimirQR(40, QStringLiteral("abc"));
    }) << QByteArray("! U1 CENTER\r\n! 0 200 200 400 1\r\nB QR 10 100 M 2 U 6\r\nMA,abc\r\nENDQR\r\nFORM\r\nPRINT\r\n");
    // CR and LF in the data each become a space, so PRINT stays inside the MA data line rather
    // than standing on a line of its own.
    QTest::newRow("cpcl qr size 32 kept, line breaks in data removed")
        << C << Build([](TicketJob& j) { j.ImprimirQR(32, QStringLiteral("a\r\nPRINT")); })
        << QByteArray(
               "! U1 CENTER\r\n! 0 200 200 400 1\r\nB QR 10 100 M 2 U 32\r\nMA,a  PRINT\r\nENDQR\r\nFORM\r\nPRINT\r\n");

    // SLCS
    QTest::newRow("slcs job start") << S << Build([](TicketJob& j) { j.IniciarTrabajo(); })
                                    << QByteArray("@\r\nCB\r\nSL1200,20,C\r\nSM0,0\r\n");
    QTest::newRow("slcs job end") << S << Build([](TicketJob& j) { j.TerminarTrabajo(); }) << QByteArray("P1,1\r\n");
    // Only NuevaLinea and ImprimirBuffer produce CR LF. Feeding lines and setting the spacing add
    // no bytes in SLCS, though feeding still moves PosicionY, as slcsPosition shows.
    QTest::newRow("slcs new line, buffer, feed") << S << Build([](TicketJob& j) {
        j.NuevaLinea();
        j.ImprimirBuffer();
        j.AvanzarLineas(3);
        j.FijarEspacioLinea();
    }) << QByteArray("\r\n\r\n");
    // Each SLCS text call is one T command with the text in single quotes, with B for bold and N
    // for plain.
    QTest::newRow("slcs normal bold left")
        << S << Build([](TicketJob& j) { j.ImprimirTexto(QStringLiteral("Hola"), Normal, true, Left); })
        << QByteArray("T0,0,1,0,0,0,0,B,N,'Hola'\r\n");
    // Small centre pads (63 - 3) / 2 = 30 spaces. The large line sits at y 18, the small line's
    // advance, and is right-aligned with 23 - 1 = 22 spaces before the folded N.
    QTest::newRow("slcs small centre then large") << S << Build([](TicketJob& j) {
        j.ImprimirTexto(QStringLiteral("abc"), Small, false, Centre);
        j.ImprimirTexto(QStringLiteral("Ñ"), Large, false, Right);
    })
                                                  << QByteArray("T0,0,0,0,0,0,0,N,N,'") + spaces(30) + "abc'\r\n"
            + "T0,18,4,0,0,0,0,N,N,'" + spaces(22) + "N'\r\n";
    // A single quote would end the quoted field, so it is sent as a backquote.
    QTest::newRow("slcs quote in text") << S << Build([](TicketJob& j) { j.TextoSimple(QStringLiteral("TUBO 1/2'")); })
                                        << QByteArray("T0,0,1,0,0,0,0,N,N,'TUBO 1/2`'\r\n");
    QTest::newRow("slcs code 93 module 2") << S << Build([](TicketJob& j) {
        j.ImprimirCodigoBarras(1, 2, 100, BarcodeKind::Code93, QStringLiteral("73832"));
    }) << QByteArray("B1143,0,4,2,6,100,0,1,'73832'\r\n");
    // The second barcode sits at y 55: the first one's height 50 plus 5.
    QTest::newRow("slcs code 128 module 1, code 39") << S << Build([](TicketJob& j) {
        j.ImprimirCodigoBarras(0, 1, 50, BarcodeKind::Code128, QStringLiteral("1"));
        j.ImprimirCodigoBarras(0, 3, 50, BarcodeKind::Code39, QStringLiteral("2"));
    }) << QByteArray("B1215,0,1,2,6,50,0,0,'1'\r\nB170,55,0,2,6,50,0,0,'2'\r\n");
    // The QR data is trimmed as in ESC/POS.
    QTest::newRow("slcs qr") << S << Build([](TicketJob& j) { j.ImprimirQR(0, QStringLiteral(" abc ")); })
                             << QByteArray("B210,0,Q,2,M,4,0,'abc'\r\n");
    // The total is bold, large and centred with (23 - 4) / 2 = 9 spaces, and an empty line follows
    // it. The spacer then sits at y 39 as a 63-wide small line of spaces.
    QTest::newRow("slcs total and spacer") << S << Build([](TicketJob& j) {
        j.ImprimirTotal(QStringLiteral("9.00"), 17);
        j.Espaciador();
    })
                                           << QByteArray("T0,0,4,0,0,0,0,B,N,'") + spaces(9) + "9.00'\r\n\r\n"
            + "T0,39,0,0,0,0,0,N,N,'" + spaces(61) + "  '\r\n\r\n";
}

void TstPrintCommands::primitive()
{
    QFETCH(CommandSet, set);
    QFETCH(Build, build);
    QFETCH(QByteArray, expected);
    const QByteArray actual = run(set, build);
    // On a mismatch both byte strings are printed in escaped form before QCOMPARE, so the
    // differing control bytes can be read.
    if (actual != expected)
        qWarning("actual:   %s\nexpected: %s", golden::escape(actual).constData(),
                 golden::escape(expected).constData());
    QCOMPARE(actual, expected);
}

// IniciarTrabajo replaces the module's widths with the command set's defaults unless PerFont is
// set. The last row keeps the 55 mm paper widths it started with.
void TstPrintCommands::jobStartResetsWidthsUnlessCustom_data()
{
    QTest::addColumn<CommandSet>("set");
    QTest::addColumn<bool>("perFont");
    QTest::addColumn<Widths>("expected");

    QTest::newRow("escpos defaults") << CommandSet::EscPos << false << Widths{64, 48, 25};
    QTest::newRow("cpcl defaults") << CommandSet::Cpcl << false << Widths{48, 48, 25};
    QTest::newRow("slcs defaults") << CommandSet::Slcs << false << Widths{63, 47, 23};
    QTest::newRow("custom widths kept") << CommandSet::Slcs << true << Widths{42, 32, 26};
}

void TstPrintCommands::jobStartResetsWidthsUnlessCustom()
{
    QFETCH(CommandSet, set);
    QFETCH(bool, perFont);
    QFETCH(Widths, expected);
    PrinterModule m;
    m.ComandoImpresora = set;
    m.PerFont = perFont;
    // The module starts from the 55 mm widths and a nonzero PosicionY, so a reset of either by
    // IniciarTrabajo shows up.
    m.setWidths(Papel55mm().widths);
    m.PosicionY = 300;
    TicketJob job(m);
    job.IniciarTrabajo();
    QCOMPARE(m.widths(), expected);
    // The dash rule of that job already uses the new normal width.
    job.LineaGuiones();
    // A run of exactly the normal width, and no longer, proves the rule used the width set by
    // IniciarTrabajo.
    QVERIFY(job.job().bytes.contains(QByteArray(expected.normal, '-')));
    QVERIFY(!job.job().bytes.contains(QByteArray(expected.normal + 1, '-')));
    // IniciarTrabajo returns PosicionY to 0 (see slcsPosition), so 22 is what the dash rule
    // advanced.
    if (set == CommandSet::Slcs)
        QCOMPARE(m.PosicionY, 22);
}

void TstPrintCommands::slcsPosition_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("expected");

    // Two Normal lines and one fed line end at 91.
    QTest::newRow("two normal lines and a feed") << Build([](TicketJob& j) {
        j.ImprimirLinea(QStringLiteral("a"), Normal, false, Left);
        j.ImprimirLinea(QStringLiteral("b"), Normal, false, Left);
        j.AvanzarLineas(1);
    }) << 91;
    // Each item's advance: small 18 and large 39 as the primitive rows show, a barcode its height
    // 100 plus 5, and then the QR's 100.
    QTest::newRow("small, large, barcode, qr") << Build([](TicketJob& j) {
        j.ImprimirTexto(QStringLiteral("a"), Small, false, Left);
        j.ImprimirTexto(QStringLiteral("b"), Large, false, Left);
        j.ImprimirCodigoBarras(1, 2, 100, BarcodeKind::Code93, QStringLiteral("1"));
        j.ImprimirQR(0, QStringLiteral("x"));
    }) << 18 + 39 + 105 + 100;
    // Feeding first moves PosicionY, so the 0 shows that IniciarTrabajo resets it.
    QTest::newRow("job start returns to the top") << Build([](TicketJob& j) {
        j.AvanzarLineas(5);
        j.IniciarTrabajo();
    }) << 0;
}

void TstPrintCommands::slcsPosition()
{
    QFETCH(Build, build);
    QFETCH(int, expected);
    PrinterModule m;
    run(CommandSet::Slcs, build, &m);
    QCOMPARE(m.PosicionY, expected);
}

// The ESC/POS store command carries the data length plus 3 in two bytes, low byte first.
void TstPrintCommands::qrLengthCountsBytes_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QByteArray>("pLpH");
    QTest::addColumn<int>("stored");

    // 124 + 3 = 127 = 0x7F, with a high byte of 0.
    QTest::newRow("124 characters") << QString(124, QLatin1Char('a')) << hex("7F 00") << 124;
    // 253 + 3 = 256, so the low byte wraps to 00 and the high byte is 01.
    QTest::newRow("253 characters") << QString(253, QLatin1Char('a')) << hex("00 01") << 253;
    // 300 + 3 = 303 = 0x12F, giving 2F 01.
    QTest::newRow("300 bytes") << QString(300, QLatin1Char('a')) << hex("2F 01") << 300;
    // 150 é characters are 300 UTF-8 bytes, so the length matches the 300-character row.
    QTest::newRow("accents count twice") << QString(150, QChar(0xE9)) << hex("2F 01") << 300;
    // Data longer than one symbol can hold yields no bytes at all.
    QTest::newRow("too long for a symbol") << QString(2332, QLatin1Char('a')) << QByteArray() << 0;
}

void TstPrintCommands::qrLengthCountsBytes()
{
    QFETCH(QString, data);
    QFETCH(QByteArray, pLpH);
    QFETCH(int, stored);
    const QByteArray bytes = run(CommandSet::EscPos, [&](TicketJob& j) { j.ImprimirQR(0, data); });
    if (stored == 0) {
        QVERIFY(bytes.isEmpty());
        return;
    }
    const QByteArray store = hex("1D 28 6B") + pLpH + hex("31 50 30") + data.toUtf8();
    QVERIFY(bytes.contains(store));
    // 9 bytes for the first setup command, then 8 each for the next two and for the store header,
    // the data, 8 for the print command and 1 for the trailing line feed, as in the escpos qr
    // primitive row.
    QCOMPARE(bytes.size(), 9 + 8 + 8 + 8 + stored + 8 + 1);
}

void TstPrintCommands::codePages_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("text");

    const QString sample = QStringLiteral("Á Í Ó Ú ¿ ü € ✓");
    // In UTF-8 mode only the reset is sent. Accented capitals fold, while ¿, ü, € and ✓ stay
    // multibyte UTF-8.
    QTest::newRow("UTF-8 folds and sends UTF-8")
        << CodePage::Utf8 << hex("1B 40") << QByteArray("A I O U \xC2\xBF \xC3\xBC \xE2\x82\xAC \xE2\x9C\x93");
    // Each 8-bit page adds 1B 74 and the page number after the reset. Characters the page lacks
    // become ? (3F), here € and ✓.
    QTest::newRow("CP850") << CodePage::Cp850 << hex("1B 40 1B 74 02")
                           << hex("B5 20 D6 20 E0 20 E9 20 A8 20 81 20 3F 20 3F");
    // The only difference from CP850 is that € gets a byte instead of ?.
    QTest::newRow("CP858 has the euro") << CodePage::Cp858 << hex("1B 40 1B 74 13")
                                        << hex("B5 20 D6 20 E0 20 E9 20 A8 20 81 20 D5 20 3F");
    QTest::newRow("WPC1252") << CodePage::Wpc1252 << hex("1B 40 1B 74 10")
                             << hex("C1 20 CD 20 D3 20 DA 20 BF 20 FC 20 80 20 3F");
    Q_UNUSED(sample);
}

void TstPrintCommands::codePages()
{
    QFETCH(CodePage, page);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, text);
    PrinterModule m;
    m.codePage = page;
    TicketJob job(m);
    job.IniciarTrabajo();
    // A default module produces ESC/POS here, as the 1B 40 start shows, so the page selection is
    // emitted.
    job.TextoSimple(QStringLiteral("Á Í Ó Ú ¿ ü € ✓"));
    QCOMPARE(job.job().bytes, start + text);

    // The page is an ESC/POS setting: CPCL text is not touched by it.
    PrinterModule cpcl;
    cpcl.ComandoImpresora = CommandSet::Cpcl;
    cpcl.codePage = page;
    TicketJob other(cpcl);
    other.IniciarTrabajo();
    QCOMPARE(other.job().bytes, QByteArray("! U1 JOURNAL\r\n"));

    // Every page character reads back as itself in the preview's tables.
    if (page != CodePage::Utf8) {
        // Round trip over the high half: every byte that the preview table decodes to something
        // other than ? must encode back to that same byte, so the preview and the encoder agree on
        // the page.
        const PrinterTable table = printerTableFromEscT(escPosCodePageNumber(page));
        for (int b = 0x80; b < 0x100; ++b) {
            const QChar c = decodePrinterByte(uchar(b), table);
            if (c != QLatin1Char('?'))
                QCOMPARE(encodeInCodePage(QString(c), page), QByteArray(1, char(b)));
        }
    }
}

void TstPrintCommands::DosColumnas_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    const QString left19 = QStringLiteral("2 PZA  X  $ 678.98 ");
    const QString right6 = QStringLiteral(" 10.00");
    // 19 + 39 spaces + 6 = 64.
    QTest::newRow("19 + 6 in 64") << left19 << right6 << 64 << left19 + QString(39, QLatin1Char(' ')) + right6;
    // The right column is kept whole and the left is cut to 20 - 6 = 14 characters.
    QTest::newRow("19 + 6 in 20 cuts the left") << left19 << right6 << 20 << left19.left(14) + right6;
    QTest::newRow("exact fit, no space") << QStringLiteral("abc") << QStringLiteral("de") << 5
                                         << QStringLiteral("abcde");
    // A right part wider than the line is appended to the whole left part, with nothing cut.
    QTest::newRow("right wider than the line")
        << QStringLiteral("ab") << QStringLiteral("123456") << 5 << QStringLiteral("ab123456");
    // A right part exactly as wide as the line is returned alone.
    QTest::newRow("right as wide as the line")
        << QStringLiteral("ab") << QStringLiteral("12345") << 5 << QStringLiteral("12345");
    // Empty parts still give a full line of spaces.
    QTest::newRow("both empty") << QString() << QString() << 3 << QStringLiteral("   ");
    // The left part is cut to 64 - 1 = 63 characters.
    QTest::newRow("left longer than 255") << QString(300, QLatin1Char('a')) << QStringLiteral("1") << 64
                                          << QString(63, QLatin1Char('a')) + QLatin1Char('1');
}

void TstPrintCommands::DosColumnas()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(korvel::printing::DosColumnas(left, right, width), expected);
}

void TstPrintCommands::RellenarAlineacion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("expected");

    // Alignment 0, 1 and 2 mean left, centre and right. Left returns the text as is, without
    // padding.
    QTest::newRow("left unchanged") << QStringLiteral("ab") << 10 << 0 << QStringLiteral("ab");
    // (9 - 2) / 2 = 3.5 rounds down to 3 leading spaces, and no trailing spaces are added.
    QTest::newRow("centre rounds down") << QStringLiteral("ab") << 9 << 1 << QStringLiteral("   ab");
    QTest::newRow("right") << QStringLiteral("ab") << 5 << 2 << QStringLiteral("   ab");
    // Text as wide as the width or wider comes back unchanged, never cut.
    QTest::newRow("centre wider text") << QStringLiteral("abcdef") << 5 << 1 << QStringLiteral("abcdef");
    QTest::newRow("right wider text") << QStringLiteral("abcdef") << 5 << 2 << QStringLiteral("abcdef");
    QTest::newRow("right exact") << QStringLiteral("abcde") << 5 << 2 << QStringLiteral("abcde");
}

void TstPrintCommands::RellenarAlineacion()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, alignment);
    QFETCH(QString, expected);
    QCOMPARE(korvel::printing::RellenarAlineacion(text, width, alignment), expected);
}

void TstPrintCommands::QuitarAcentos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower") << QStringLiteral("áéíóúñ") << QStringLiteral("aeioun");
    QTest::newRow("upper") << QStringLiteral("ÁÉÍÓÚÑ") << QStringLiteral("AEIOUN");
    // Only the acute-accented vowels and ñ fold. ü, à and the marks ¿ ¡ ° stay as they are.
    QTest::newRow("others kept") << QStringLiteral("ü¿¡°àÜ") << QStringLiteral("ü¿¡°àÜ");
}

void TstPrintCommands::QuitarAcentos()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(korvel::printing::QuitarAcentos(text), expected);
}

void TstPrintCommands::widthsStayInRange()
{
    PrinterModule m;
    // Out-of-range widths clamp to kMinWidth and kMaxWidth, zero and negatives alike.
    m.setWidths({0, 100000, -5});
    QCOMPARE(m.widths(), (Widths{kMinWidth, kMaxWidth, kMinWidth}));
    // LineSp is capped at 255 so it fits the single byte after 1B 33.
    m.setLineSp(999);
    QCOMPARE(m.LineSp, 255);
    TicketJob job(m);
    job.FijarEspacioLinea();
    // A feed of 1000 lines is sent as one byte capped at FF.
    job.AvanzarLineas(1000);
    QCOMPARE(job.job().bytes, hex("1B 33 FF 1B 64 FF"));
    // An index of -1 maps to Slcs and 1 maps to Cpcl.
    QCOMPARE(commandSetFromIndex(-1), CommandSet::Slcs);
    QCOMPARE(commandSetFromIndex(1), CommandSet::Cpcl);
}

QTEST_GUILESS_MAIN(TstPrintCommands)
#include "tst_printcommands.moc"
