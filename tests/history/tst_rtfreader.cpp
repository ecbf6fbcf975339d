// The technical sheet reader: RTF fixtures shown through a QTextDocument
// (what a RichText view does with the HTML), malformed input, deep nesting
// and the size limits.

#include "history/RtfReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace korvel;
using namespace Qt::StringLiterals;

namespace {

// Renders the HTML through QTextDocument, as a rich-text view would, so tests compare what a
// reader sees rather than the markup.
QString plainText(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// A file missing from the test data directory gives an empty array, which fixtures() rejects with
// QVERIFY.
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(KORVEL_TEST_DATA "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Checks "word=attributes" on the document: b, i, u, s (strike), plain (none
// of those), Npt, #rrggbb, and the paragraph's center, right or justify.
QString checkFormat(QTextDocument& doc, const QString& check)
{
    // The word is everything before the first '='. doc.find returns its first occurrence, so a
    // word that repeats is checked where it first appears.
    const QString word = check.section(u'=', 0, 0);
    const QTextCursor found = doc.find(word);
    if (found.isNull())
        return word + QStringLiteral(" not found");
    const QTextCharFormat f = found.charFormat();
    // The alignment comes from the paragraph that holds the word, not from the character format.
    const Qt::Alignment align = found.blockFormat().alignment();
    for (const QString& a : check.section(u'=', 1).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = true;
        if (a == u"b")
            ok = f.fontWeight() >= QFont::DemiBold;
        else if (a == u"i")
            ok = f.fontItalic();
        else if (a == u"u")
            ok = f.fontUnderline();
        else if (a == u"s")
            ok = f.fontStrikeOut();
        else if (a == u"plain")
            ok = f.fontWeight() < QFont::DemiBold && !f.fontItalic() && !f.fontUnderline() && !f.fontStrikeOut();
        else if (a.endsWith(u"pt"))
            ok = qFuzzyCompare(f.fontPointSize(), a.chopped(2).toDouble());
        else if (a.startsWith(u'#'))
            ok = f.foreground().color().name() == a;
        else if (a == u"center")
            ok = align & Qt::AlignHCenter;
        else if (a == u"right")
            ok = align & Qt::AlignRight;
        else if (a == u"justify")
            ok = align & Qt::AlignJustify;
        // The first attribute that fails ends the check with a message naming it; an unrecognised
        // attribute leaves ok true.
        if (!ok)
            return word + QStringLiteral(" is not ") + a;
    }
    // An empty string means every attribute matched.
    return QString();
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void malformed_data();
    void malformed();
    void deepNestingIsSkipped();
    void limits();
    void technicalSheet_data();
    void technicalSheet();
};

void TestRtfReader::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("formats");

    // The expected text is the whole document as plain text, paragraphs joined by '\n'; the format
    // list only spot-checks single words.
    QTest::newRow("sheet of the demo catalogue")
        << "sheet.rtf"
        << u"Ficha técnica\nLLAVE AJUSTABLE CROMADA 8\"\nClave: TRU-15542\nMarca: Truper\n"
           u"Impuestos: IVA 16%, impuesto ecológico 3%\nAcero forjado; mango de vinil {antiderrapante}\n\n"
           u"Características:\n• Calidad garantizada por el fabricante.\n• Empaque original, listo para exhibición."_s
        << QStringList{"Ficha=b 14pt #003399", "LLAVE=b 11pt", "Clave=plain 10pt", "Acero=i 10pt",
                       u"Características=plain"_s};
    QTest::newRow("written by a word processor")
        << "wordpad.rtf"
        << u"Taladro Percutor\nPotencia: 750 W, velocidad variable.\n·    Mandril de 13 mm\n"
           u"·    Incluye estuche y 2 brocas\nGarantía: 1 año"_s
        << QStringList{"Taladro=b 16pt center", "Potencia=plain 11pt", "750=#ff0000", "velocidad=plain", "variable=u",
                       "brocas=#00b050",        u"Garantía=i right"_s};
    // Characters that cannot be shown come out as U+FFFD, while the emoji outside the basic plane
    // comes out whole.
    QTest::newRow("unicode and its fallbacks")
        << "unicode.rtf"
        << u"Precio en € y en €\nCafé, sin respaldo\nChino 大 y 学\nEmoji 😀 fin\nSola \uFFFD alta, \uFFFD baja\n"
           u"Grupo ñd\nNegativo \uFFFD ok"_s
        << QStringList{};
    // Formatting set inside a group ends with the group ("negrita normal" is plain again), nested
    // groups add up ("las tres" is bold, italic and underlined), and "<b>no es html</b>" stays
    // literal text, so text is escaped before it becomes HTML.
    QTest::newRow("groups, unknown words, destinations, escapes")
        << "nested.rtf"
        << u"normal negrita ambas las tres negrita normal\nuno dos tercero tachado\ndesconocida palabra visible\n"
           u" tras imagen\n objeto\nbinario sigue\nllaves { } barra \\ tilde fin guion-suavemente\n"
           u"  dos  espacios\n<b>no es html</b> & \"comillas\""_s
        << QStringList{"normal=plain", "negrita=b", "ambas=b i", "las tres=b i u", "negrita normal=plain",
                       "uno=b",        "dos=plain", "tercero=i", "tachado=s",      "no es html=plain"};
    QTest::newRow("paragraph layout, sizes and symbols")
        << "layout.rtf"
        << u"centrado\nderecha\njustificado\nprimera\nsegunda    tabulada\ngrande normal enorme\n‘simple’ “doble” — –"_s
        << QStringList{"centrado=center", "derecha=right", "justificado=justify", "grande=24pt", "enorme=200pt"};
}

void TestRtfReader::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QStringList, formats);
    const QByteArray rtf = fixture(file);
    // Fails here when the fixture file could not be read.
    QVERIFY(!rtf.isEmpty());
    const QString html = rtfToHtml(rtf);
    QTextDocument doc;
    doc.setHtml(html);
    QCOMPARE(doc.toPlainText(), text);
    for (const QString& check : formats) {
        const QString problem = checkFormat(doc, check);
        // On failure prints both the failing attribute and the HTML, to show where the format went
        // missing.
        QVERIFY2(problem.isEmpty(), qPrintable(problem + QStringLiteral("\n") + html));
    }
    // The same document arriving as text from the service reads the same.
    QCOMPARE(technicalSheetHtml(QString::fromLatin1(rtf)), html);
}

void TestRtfReader::malformed_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("text");
    // Groups never closed still give their text.
    QTest::newRow("unclosed groups") << "{\\rtf1 abierto {\\b negrita"
                                     << "abierto negrita";
    // Closing braces before the document are ignored.
    QTest::newRow("closing braces first") << "}}}{\\rtf1 texto}"
                                          << "texto";
    // Text after the outermost group has closed is dropped.
    QTest::newRow("text after the document") << "{\\rtf1 dentro}fuera"
                                             << "dentro";
    // A truncated escape is dropped, but the text before it is kept.
    QTest::newRow("backslash at the end") << "{\\rtf1 fin\\"
                                          << "fin";
    QTest::newRow("hex escape at the end") << "{\\rtf1 a\\'"
                                           << "a";
    QTest::newRow("hex escape of one digit") << "{\\rtf1 a\\'4}"
                                             << "a";
    // "\'" followed by non-hex characters leaves those characters as ordinary text.
    QTest::newRow("hex escape without digits") << "{\\rtf1 a\\'zz}"
                                               << "azz";
    // The space ends the control word, so nothing separates "a" from "b".
    QTest::newRow("\\u without a number") << "{\\rtf1 a\\u b}"
                                          << "ab";
    QTest::newRow("numbers beyond any range") << "{\\rtf1 \\u99999999999 x\\fs99999999999999 y\\uc99999 z}"
                                              << "yz";
    // A \bin length past the end consumes the rest of the input.
    QTest::newRow("binary longer than the input") << "{\\rtf1 a\\bin999999 bcd}"
                                                  << "a";
    // A negative \bin length reads no binary data, so "b" stays.
    QTest::newRow("negative binary length") << "{\\rtf1 a\\bin-5 b}"
                                            << "ab";
    QTest::newRow("nul and control characters") << QStringLiteral("{\\rtf1 a\\u0 b\x01"
                                                                  "c}")
                                                << "ac";
    // The thousand-letter control word is skipped whole, and the text after its delimiting space
    // remains.
    QTest::newRow("a control word of a thousand letters") << "{\\rtf1 \\" + QString(1000, u'b') + " x}"
                                                          << "x";
    // An empty "\*" group contributes nothing; the space after it is text.
    QTest::newRow("a star without a word") << "{\\rtf1 a{\\*} b}"
                                           << "a b";
    // \cf5 pointing past an empty colour table does not stop the text.
    QTest::newRow("colour table without entries") << "{\\rtf1{\\colortbl}\\cf5 a}"
                                                  << "a";
    // Backslash followed by a newline acts as a paragraph break.
    QTest::newRow("escaped line break ends a paragraph") << "{\\rtf1 uno\\\ndos}"
                                                         << "uno\ndos";
    QTest::newRow("text before the document") << "  previo {\\rtf1 dentro}"
                                              << "dentro";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestRtfReader::malformed()
{
    QFETCH(QString, rtf);
    QFETCH(QString, text);
    // Goes through the QStringView overload, unlike fixtures(), which passes bytes.
    QCOMPARE(plainText(rtfToHtml(QStringView(rtf))), text);
}

void TestRtfReader::deepNestingIsSkipped()
{
    // 200 groups: text at depth 100 shows, at depth 150 it is skipped.
    QString rtf = QStringLiteral("{\\rtf1 ");
    // "{\rtf1" is depth 1, so the loop opens depths 2 to 200; the text shown at 100 and hidden at
    // 150 puts the nesting limit between the two.
    for (int depth = 2; depth <= 200; ++depth)
        rtf += depth == 100 ? QStringLiteral("{cien")
            : depth == 150  ? QStringLiteral("{cientocincuenta")
                            : QStringLiteral("{");
    // 200 closing braces close all 199 inner groups and the document itself, so "despues" falls
    // after the document and is dropped.
    rtf += QString(200, u'}') + QStringLiteral("despues");
    QCOMPARE(plainText(rtfToHtml(QStringView(rtf))), "cien");

    // A million braces neither exhaust memory nor take long.
    const QString deep = QStringLiteral("{\\rtf1 ") + QString(1000000, u'{') + QStringLiteral("x")
        + QString(1000000, u'}') + QStringLiteral("}");
    QElapsedTimer timer;
    timer.start();
    // Text at a depth of a million is not shown, and with nothing else in the document the result
    // is empty.
    QCOMPARE(rtfToHtml(QStringView(deep)), QString());
    QVERIFY(timer.elapsed() < 5000);
}

void TestRtfReader::limits()
{
    // 100,000 copies of two formatted groups and a paragraph break, far beyond the
    // 10,000-character output cap.
    const QString many = QStringLiteral("{\\rtf1 ") + QStringLiteral("{\\b x}{\\i y}\\par ").repeated(100000) + u'}';
    RtfLimits limits;
    limits.maxOutput = 10000;
    const QString html = rtfToHtml(QStringView(many), limits);
    // The output may run up to 1,024 characters beyond maxOutput.
    QVERIFY2(html.size() <= limits.maxOutput + 1024, qPrintable(QString::number(html.size())));
    // Truncated output still begins with whole formatted paragraphs.
    QVERIFY(plainText(html).startsWith(QStringLiteral("xy\nxy\n")));

    limits = RtfLimits();
    // The first 14 characters are exactly "{\rtf1 primero" (1 + 5 + 1 + 7), so "segundo" lies
    // outside what is read.
    limits.maxInput = 14;
    QCOMPARE(plainText(rtfToHtml(QStringView(u"{\\rtf1 primero segundo}"), limits)), "primero");
    // A negative maxInput yields no HTML at all.
    limits.maxInput = -1;
    QCOMPARE(rtfToHtml(QStringView(u"{\\rtf1 nada}"), limits), QString());
}

void TestRtfReader::technicalSheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("text");
    // Blank space before "{\rtf" still counts as RTF.
    QTest::newRow("RTF after blank space") << "\r\n  {\\rtf1 {\\b Hola}}"
                                           << "Hola";
    // Text that is not RTF is escaped and laid out line by line: markup stays literal and the
    // trailing newline is dropped.
    QTest::newRow("plain text, escaped, line by line") << "Línea 1\n<i>Línea</i> & 2\n"
                                                       << u"Línea 1\n<i>Línea</i> & 2"_s;
    QTest::newRow("blank") << " \n "
                           << "";
}

void TestRtfReader::technicalSheet()
{
    QFETCH(QString, sheet);
    QFETCH(QString, text);
    QCOMPARE(plainText(technicalSheetHtml(sheet)), text);
    // For every row, isRtf agrees with whether the sheet contains "{\rtf".
    QCOMPARE(isRtf(sheet), sheet.contains(u"{\\rtf"));
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
